#pragma once
// The frame of a drawing view and the 2D polyline work done around a hidden-line projection
// (arc lengths, coverage, the hidden parts of silhouettes). No kernel here: pure functions, safe
// on any thread, usable by the drawing code without the kernel library.

#include <optional>
#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// How far apart two projected curves may lie and still count as the same line (mm).
inline constexpr double kHlrTolerance = 0.06;

// The view's unit axes: normal along view_direction, x_axis the x direction made perpendicular
// to it, y_axis = x_axis × normal. None when a number is not finite, the view direction is
// (nearly) zero, or the x direction has no part across the view direction.
std::optional<ViewBasis> orthonormal_view_frame(const HlrView& view);

// Cumulative arc lengths: L[0] = 0, L[i] = L[i-1] + |P[i] - P[i-1]|.
std::vector<double> polyline_lengths(std::span<const Vec2> points);

// Distance from x to the polyline (infinite for fewer than two points).
double distance_to_polyline(const Vec2& x, std::span<const Vec2> polyline);

// Every vertex of `p` and every midpoint of its segments lies within `tol` of `q`.
bool polyline_lies_within(std::span<const Vec2> p, std::span<const Vec2> q, double tol);

// The arc length on `s` of its point nearest to x; 0 when s has fewer than two points.
double nearest_length(const Vec2& x, std::span<const Vec2> s, std::span<const double> lengths);

// The point of `s` at arc length `at` (clamped to the polyline's ends).
Vec2 point_at_length(std::span<const Vec2> s, std::span<const double> lengths, double at);

// The part of `s` between arc lengths a and b: its two end points and the vertices between.
std::vector<Vec2> uncovered_pieces(std::span<const Vec2> s, std::span<const double> lengths, double a, double b);

// The hidden parts of a face's own silhouette `s`: the runs not covered by any of the visible
// silhouettes lying along it, longer than twice the tolerance, each as a hidden polyline.
std::vector<HlrPolyline> hidden_silhouette_pieces(std::span<const Vec2> s, std::span<const HlrPolyline> visible);

}  // namespace cad
