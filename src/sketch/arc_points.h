#pragma once
// Circles and arcs as point sequences, and the sides of the rectangle and polygon previews.
// Every generator turns each step number of its range into one point on a circle from that
// step's own angle (no accumulated rotation), so the ends of a full-range arc sit exactly on
// its end angles; each appends to the caller's list, which should have room reserved.
// Painting, hit testing and the sheet geometry of views call these; pure functions, any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// The point at `angle` (radians) on the circle.
Vec2 circle_point(const Vec2& centre, double radius, double angle);

// Steps first..=last (none when last < first) at start + k * sweep / n.
void append_arc_steps(std::vector<Vec2>& out, const Vec2& centre, double radius, double start, double sweep,
                      std::size_t n, std::size_t first, std::size_t last);
// 33 points round the circle, the last one repeating the first.
void circle_points_32(std::vector<Vec2>& out, double cx, double cy, double radius);
// 32 points round the circle, none repeated.
void circle_points_open_32(std::vector<Vec2>& out, const Vec2& centre, double radius);

// The four sides of the rectangle two points span, from (min x, min y) anticlockwise; a NaN
// coordinate of one point gives way to the other's.
std::array<sketch::Line, 4> rectangle_preview_sides(const Vec2& a, const Vec2& b);
// One side per vertex (at least three), vertex j at start + j * 2pi / sides.
std::vector<sketch::Line> polygon_preview_sides(const Vec2& centre, double radius, double start_angle,
                                                std::int32_t sides);

// The counter-clockwise arc with ends a and b through c; none when two points (nearly) coincide
// or the three are collinear.
std::optional<sketch::Arc> three_point_arc(Vec2 a, Vec2 b, Vec2 c);

}  // namespace cad
