/*
 * Tests an axis line against a sketch's closed profile and words an axis for display. The straddle
 * test builds the profile, flattens its curves into sample points and takes each point's signed
 * distance from the line; points on both sides beyond a tolerance mean the line runs through. Only
 * the positions count, so the order of the points and the contour they came from play no part. The
 * description needs no sketch: it works from the axis origin and direction alone.
 */
#include "document/profile_axis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "cad_core/format.h"
#include "document/document.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

constexpr double kTwoPi = 2 * std::numbers::pi;

// Appends 17 points from start to end counter-clockwise, both ends included. The radius comes from
// the start point, and the end point only gives the final angle.
void sample_arc(const CurveSeg::Arc& arc, std::vector<Vec2>& out) {
    const double radius = norm(arc.start - arc.center);
    const double start = std::atan2(arc.start[1] - arc.center[1], arc.start[0] - arc.center[0]);
    double sweep = std::fmod(std::atan2(arc.end[1] - arc.center[1], arc.end[0] - arc.center[0]) - start, kTwoPi);
    // fmod keeps the sign of its dividend, so a negative difference is turned into the
    // counter-clockwise one: from 170 to -170 degrees gives -340, which becomes a sweep of 20.
    if (sweep < 0) sweep += kTwoPi;
    // Coinciding ends mean a full turn, not an empty arc.
    if (!(sweep > 1e-12)) sweep = kTwoPi;
    for (int i = 0; i <= 16; ++i) {
        const double a = start + i * sweep / 16;
        out.push_back({arc.center[0] + radius * std::cos(a), arc.center[1] + radius * std::sin(a)});
    }
}

// The profile as one flat list of points, contour by contour and segment by segment.
std::vector<Vec2> profile_samples(const Profile& profile) {
    std::vector<Vec2> points;
    for (const Contour& contour : profile.contours) {
        for (const CurveSeg& seg : contour.segments) {
            std::visit(
                [&](const auto& s) {
                    using T = std::decay_t<decltype(s)>;
                    if constexpr (std::is_same_v<T, CurveSeg::Spline>) {
                        points.insert(points.end(), s.points.begin(), s.points.end());
                    } else if constexpr (std::is_same_v<T, CurveSeg::Line>) {
                        points.push_back(s.start);
                        points.push_back(s.end);
                        points.push_back((s.start + s.end) * 0.5);
                    } else if constexpr (std::is_same_v<T, CurveSeg::Arc>) {
                        sample_arc(s, points);
                    } else if constexpr (std::is_same_v<T, CurveSeg::Circle>) {
                        // The angle stops one step short of a full turn because that point would
                        // repeat the first.
                        for (int i = 0; i < 32; ++i) {
                            const double a = i * kTwoPi / 32;
                            points.push_back(
                                {s.center[0] + s.radius * std::cos(a), s.center[1] + s.radius * std::sin(a)});
                        }
                    } else if constexpr (std::is_same_v<T, CurveSeg::Ellipse>) {
                        const auto e = ellipse_polyline(s.center, s.major_axis, s.minor_radius, 32);
                        points.insert(points.end(), e.begin(), e.end());
                    } else if constexpr (std::is_same_v<T, CurveSeg::Conic>) {
                        const auto c = conic_polyline(s.start, s.control, s.end, s.weight, 16);
                        points.insert(points.end(), c.begin(), c.end());
                    } else {
                        // The condition depends on T, so it fails only when this branch is
                        // instantiated: a new segment kind does not compile until it is sampled
                        // here.
                        static_assert(sizeof(T) == 0, "every segment kind is sampled");
                    }
                },
                seg.geo);
        }
    }
    return points;
}

}  // namespace

bool profile_straddles_axis(const sketch::Sketch& sketch, double x, double y, double dx, double dy) {
    const auto profile = sketch::sketch_profile(sketch, Plane::xy());
    if (!profile) return false;
    const double length = std::hypot(dx, dy);
    // Runs before the division by length below; a zero direction has no normal.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(length) || !(length > 1e-12)) return false;
    const std::vector<Vec2> points = profile_samples(*profile);
    if (points.empty()) return false;
    // Starting at 1 keeps the tolerance at 1e-6 or more for tiny profiles.
    double largest = 1.0;
    for (const Vec2& p : points) largest = std::max({largest, std::abs(p[0]), std::abs(p[1])});
    const double tolerance = largest * 1e-6;
    // Unit length makes s a true distance, comparable with the tolerance. For an axis through the
    // origin along (0, 2) the normal is (-1, 0): a rectangle from x = 0 to x = 10 gives s from -10
    // to 0, so only `below` is set and the axis passes as an edge.
    const Vec2 normal{-dy / length, dx / length};
    bool below = false;
    bool above = false;
    for (const Vec2& p : points) {
        const double s = (p[0] - x) * normal[0] + (p[1] - y) * normal[1];
        below = below || s < -tolerance;
        above = above || s > tolerance;
    }
    return below && above;
}

bool sketch_has_closed_profile(const Document& document, const SketchId& sketch) {
    const auto found = document.sketches.find(sketch);
    if (found == document.sketches.end()) return false;
    const auto profile = sketch::sketch_profile(found->second.sketch, Plane::xy());
    return profile && !profile->contours.empty();
}

namespace {

// Takes millimetres, whatever unit is displayed.
std::string length_text(double mm, UnitSystem units) {
    return format_length_in_unit_precise(mm, units) + std::string(unit_suffix(units));
}

}  // namespace

std::string revolve_axis_description(Vec2 origin, Vec2 direction, UnitSystem units) {
    const double length = std::hypot(direction[0], direction[1]);
    // Written as a negated comparison so that a NaN length also lands here.
    if (!(length > 1e-9) || !std::isfinite(length))
        return fmt::format("Axis: undefined direction at ({}, {})", length_text(origin[0], units),
                           length_text(origin[1], units));
    const double dx = direction[0] / length, dy = direction[1] / length;
    if (std::abs(dy) < 1e-9) {
        // Where the origin sits along the line does not matter: (7, 0) with direction (1, 0) is
        // still the X axis.
        if (std::abs(origin[1]) <= 1e-9) return "Axis: sketch X axis (horizontal through origin)";
        return fmt::format("Axis: horizontal line at y = {}", length_text(origin[1], units));
    }
    if (std::abs(dx) < 1e-9) {
        if (std::abs(origin[0]) <= 1e-9) return "Axis: sketch Y axis (vertical through origin)";
        return fmt::format("Axis: vertical line at x = {}", length_text(origin[0], units));
    }
    // A line has no sense of direction: fold the angle into [0, 180) degrees.
    double angle = std::atan2(dy, dx);
    // Opposite directions must read the same: (-1, -1) gives -135 degrees, folded to 45, as for
    // (1, 1).
    if (angle < 0) angle += std::numbers::pi;
    if (angle >= std::numbers::pi) angle -= std::numbers::pi;
    return fmt::format("Axis: through ({}, {}) at {} from sketch X", length_text(origin[0], units),
                       length_text(origin[1], units), format_degrees_trimmed(angle, 6));
}

}  // namespace cad
