#include "sketch/angle_dimension_arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

double wrap(double a) {
    a = std::fmod(a, kFullTurn);
    return a < 0.0 ? a + kFullTurn : a;
}

// The distance between two angles, the shorter way round.
double angle_distance(double a, double b) {
    const double d = wrap(a - b);
    return std::min(d, wrap(kFullTurn - d));
}

Vec2 direction(double angle) { return {std::cos(angle), std::sin(angle)}; }

}  // namespace

std::optional<AngleDimensionArc> angle_dimension_arc(Vec2 start1, Vec2 end1, Vec2 start2, Vec2 end2, double angle,
                                                     Vec2 label) {
    const Vec2 d1 = end1 - start1;
    const Vec2 d2 = end2 - start2;
    const double l1 = norm(d1);
    const double l2 = norm(d2);
    if (!(l1 >= 1e-12) || !(l2 >= 1e-12)) return std::nullopt;
    const Vec2 u1 = d1 * (1.0 / l1);
    const Vec2 u2 = d2 * (1.0 / l2);
    const double c = u1[0] * u2[1] - u1[1] * u2[0];
    if (!(std::abs(c) >= 1e-9)) return std::nullopt;
    const Vec2 r = start2 - start1;
    const Vec2 centre = start1 + u1 * ((r[0] * u2[1] - r[1] * u2[0]) / c);
    const Vec2 w = label - centre;
    const double radius = norm(w);
    if (!(radius >= 1e-9) || !std::isfinite(radius)) return std::nullopt;

    const double a1 = wrap(std::atan2(u1[1], u1[0]));
    const double a2 = wrap(std::atan2(u2[1], u2[0]));
    const double b = wrap(std::atan2(w[1], w[0]));
    // NaN compares false both ways; it is drawn as no angle at all.
    const double sweep = std::clamp(std::isnan(angle) ? 0.0 : angle, 0.0, std::numbers::pi);
    const double h = sweep * 0.5;
    const double base = wrap(a2 - a1) <= std::numbers::pi ? a1 : a2;
    // The arc opens from the base line's side or from the opposite one, whichever holds the label.
    const double flipped = base + std::numbers::pi;
    const double start = wrap(angle_distance(flipped + h, b) < angle_distance(base + h, b) ? flipped : base);

    AngleDimensionArc arc;
    arc.centre = centre;
    arc.radius = radius;
    arc.start_angle = start;
    arc.sweep = sweep;
    arc.start_direction = direction(start);
    arc.end_direction = direction(start + sweep);
    arc.text_point = centre + direction(start + h) * radius;
    return arc;
}

}  // namespace cad
