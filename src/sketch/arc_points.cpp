/*
 * Computes circle and arc points from step numbers, preview outlines as sketch lines, and the arc
 * through three points. The circle samplers and the polygon share circle_point, the samplers
 * through append_arc_steps; nothing is kept between calls, and results go to the caller's list or
 * a returned value.
 */
#include "sketch/arc_points.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sketch/intersect.h"

namespace cad {

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

// The smaller of two values where a NaN gives way to the other one.
double min_number(double a, double b) { return std::fmin(a, b); }
double max_number(double a, double b) { return std::fmax(a, b); }

}  // namespace

Vec2 circle_point(const Vec2& centre, double radius, double angle) {
    return {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle)};
}

void append_arc_steps(std::vector<Vec2>& out, const Vec2& centre, double radius, double start, double sweep,
                      std::size_t n, std::size_t first, std::size_t last) {
    const double count = static_cast<double>(n);
    // With n = 32 over a full turn, step 8 lies at 8 * 2pi / 32 = pi / 2, straight above the
    // centre.
    for (std::size_t k = first; k <= last && last >= first; ++k)
        out.push_back(circle_point(centre, radius, start + static_cast<double>(k) * sweep / count));
}

void circle_points_32(std::vector<Vec2>& out, double cx, double cy, double radius) {
    append_arc_steps(out, {cx, cy}, radius, 0.0, kTurn, 32, 0, 32);
}

void circle_points_open_32(std::vector<Vec2>& out, const Vec2& centre, double radius) {
    append_arc_steps(out, centre, radius, 0.0, kTurn, 32, 0, 31);
}

std::array<sketch::Line, 4> rectangle_preview_sides(const Vec2& a, const Vec2& b) {
    const double x0 = min_number(a[0], b[0]), x1 = max_number(a[0], b[0]);
    const double y0 = min_number(a[1], b[1]), y1 = max_number(a[1], b[1]);
    const std::array<Vec2, 4> corners{Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
    std::array<sketch::Line, 4> sides;
    for (std::size_t k = 0; k < 4; ++k) sides[k] = sketch::Line{corners[k], corners[(k + 1) % 4]};
    return sides;
}

std::vector<sketch::Line> polygon_preview_sides(const Vec2& centre, double radius, double start_angle,
                                                std::int32_t sides) {
    // Raised to three before the cast: a count of -1 would otherwise turn into a huge unsigned
    // number.
    const std::size_t m = static_cast<std::size_t>(std::max(sides, 3));
    std::vector<sketch::Line> out;
    out.reserve(m);
    auto vertex = [&](std::size_t j) {
        return circle_point(centre, radius, start_angle + static_cast<double>(j) * kTurn / static_cast<double>(m));
    };
    for (std::size_t j = 0; j < m; ++j) out.push_back(sketch::Line{vertex(j), vertex(j + 1)});
    return out;
}

// Finds the circumcentre from the perpendicular-bisector equations. For a = (1, 0), b = (-1, 0), c
// = (0, 1), d is -4, the centre (0, 0) and the radius 1.
std::optional<sketch::Arc> three_point_arc(Vec2 a, Vec2 b, Vec2 c) {
    if (norm(a - b) <= 1e-7 || norm(b - c) <= 1e-7 || norm(a - c) <= 1e-7) return std::nullopt;
    const double d = 2.0 * (a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]));
    // d is four times the triangle's signed area, so it nears zero for collinear points; the
    // negated test refuses NaN as well.
    if (!(std::abs(d) >= 1e-9)) return std::nullopt;
    const double aa = dot(a, a), bb = dot(b, b), cc = dot(c, c);
    const Vec2 centre{(aa * (b[1] - c[1]) + bb * (c[1] - a[1]) + cc * (a[1] - b[1])) / d,
                      (aa * (c[0] - b[0]) + bb * (a[0] - c[0]) + cc * (b[0] - a[0])) / d};
    if (!std::isfinite(centre[0]) || !std::isfinite(centre[1])) return std::nullopt;
    const double r = norm(a - centre);
    if (!std::isfinite(r) || r <= 1e-7) return std::nullopt;
    // One circle gives two arcs between a and b; swapping the ends picks the one that passes c.
    if (sketch::arc_contains_angle(c, centre, a, b)) return sketch::Arc{centre, a, b};
    return sketch::Arc{centre, b, a};
}

}  // namespace cad
