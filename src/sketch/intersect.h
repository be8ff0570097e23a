#pragma once
// Exact plane-geometry helpers for sketch tools and sketch mode: angles about a centre,
// counter-clockwise arc ranges and circle/segment intersections. Pure functions on bare
// coordinates (millimetres, radians counter-clockwise from +X); tolerances are absolute.

#include <optional>
#include <utility>
#include <vector>

#include "cad_core/vec.h"

namespace cad::sketch {

inline constexpr double kTwoPi = 6.283185307179586;

// Angle of point about centre in [0, 2pi).
double point_angle(Vec2 point, Vec2 centre);
// Angle of point about centre raised by whole turns until it is not below start - 1e-9.
double unwrapped_angle(Vec2 point, Vec2 centre, double start);
// (start angle, end angle) of the counter-clockwise arc; equal directions give a full turn.
std::pair<double, double> arc_angle_range(Vec2 centre, Vec2 start_point, Vec2 end_point);
// Whether the direction of point from centre lies within the counter-clockwise arc.
bool arc_contains_angle(Vec2 point, Vec2 centre, Vec2 start_point, Vec2 end_point);
// 0, 1 (tangency) or 2 points; with two, the first lies left of the direction c1 -> c2.
std::vector<Vec2> circle_circle_intersections(Vec2 c1, double r1, Vec2 c2, double r2);
// 0, 1 or 2 points, by increasing distance from the segment's start.
std::vector<Vec2> segment_circle_intersections(Vec2 start, Vec2 end, Vec2 centre, double radius);
// The crossing point of segments ab and cd; none for parallel segments, overlapping or not.
std::optional<Vec2> segment_segment_intersection(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// Those of p and q lying strictly inside segment ab, for a segment pq already known parallel
// to ab; sorted by x then y.
std::vector<Vec2> point_on_segment_parameter(Vec2 a, Vec2 b, Vec2 p, Vec2 q);

}  // namespace cad::sketch
