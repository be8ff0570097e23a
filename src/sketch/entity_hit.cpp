/*
 * Measures how far a point lies from sketch geometry and turns that geometry into sample points,
 * branching on the entity kind. Points, lines, circles and arcs are measured directly, ellipses,
 * conics and splines against a polyline, and texts against their laid-out segments.
 * nearest_sketch_curve joins the parts: entity_within_reach discards far entities cheaply and
 * sketch_entity_distance measures the rest. That bound may let too much through, but an entity it
 * wrongly discards can no longer be found. The sampling functions differ in density and in what
 * they take for splines and texts, so they are not interchangeable.
 */
#include "sketch/entity_hit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <type_traits>
#include <utility>

#include "geometry/contour.h"
#include "sketch/intersect.h"
#include "sketch/profile_extract.h"
#include "sketch/text_layout.h"

namespace cad {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kDistanceSegments = 64;
constexpr std::size_t kSampleSegments = 16;
constexpr double kTau = 2 * std::numbers::pi;
constexpr int kCircleSamples = 32;
constexpr int kCurveSamples = 16;

using sketch::layout_sketch_text;

double segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The clamp keeps the nearest point on the segment: for p (5,3) and a segment from (0,0) to
    // (4,0), 20 / 16 = 1.25 becomes 1 and the distance is taken to the end (4,0), about 3.16. The
    // floor on the divisor avoids 0 / 0 for a zero-length segment, where t is 0 and the distance
    // is that to a.
    const double t = std::clamp(dot(p - a, ab) / std::max(dot(ab, ab), 1e-18), 0.0, 1.0);
    return norm(a + t * ab - p);
}

// The least segment distance along consecutive points; a NaN never replaces a value found before.
double polyline_distance(Vec2 p, const std::vector<Vec2>& points, bool closed) {
    // With no segment to measure the distance is infinite, so the entity loses every "less than"
    // comparison.
    if (points.size() < 2) return kInf;
    double best = kInf;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double d = segment_distance(p, points[i], points[i + 1]);
        if (d < best) best = d;
    }
    // If the last point already repeats the first, this segment has zero length and leaves the
    // result unchanged.
    if (closed) {
        const double d = segment_distance(p, points.back(), points.front());
        if (d < best) best = d;
    }
    return best;
}

std::vector<Vec2> spline_samples(const std::vector<Vec2>& control, std::size_t per_span) {
    if (control.size() < 2) return {};
    // The density is per span between neighbouring control points: 5 points at 64 per span ask for
    // 64 * 4 + 1 = 257 samples, so long splines keep their resolution.
    return sketch::spline_polyline(control, per_span * (control.size() - 1) + 1);
}

// Tests p against the axis-aligned box of the corners, grown by `reach` on each side. If p holds a
// NaN the comparisons on that axis are false, so that axis never puts the point outside.
bool outside_box(Vec2 p, std::initializer_list<Vec2> corners, double reach) {
    double lo_x = kInf, lo_y = kInf, hi_x = -kInf, hi_y = -kInf;
    for (const Vec2& c : corners) {
        lo_x = std::min(lo_x, c[0]);
        lo_y = std::min(lo_y, c[1]);
        hi_x = std::max(hi_x, c[0]);
        hi_y = std::max(hi_y, c[1]);
    }
    return p[0] < lo_x - reach || p[0] > hi_x + reach || p[1] < lo_y - reach || p[1] > hi_y + reach;
}

Vec2 on_circle(const Vec2& center, double r, double a) {
    return {center[0] + r * std::cos(a), center[1] + r * std::sin(a)};
}

}  // namespace

double sketch_entity_distance(const sketch::EntityGeo& geo, double x, double y) {
    const Vec2 p{x, y};
    return std::visit(
        [&](const auto& g) -> double {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Point>) {
                return norm(p - g.pos);
            } else if constexpr (std::is_same_v<T, sketch::Line>) {
                return segment_distance(p, g.start, g.end);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                // The distance is to the outline, not to the disc: the center of a circle of
                // radius 5 is 5 away from it.
                return std::abs(norm(p - g.center) - g.radius);
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                // Within the arc's angles the nearest point lies radially from p; elsewhere it is
                // the nearer end. The radius comes from the start point alone.
                if (sketch::arc_contains_angle(p, g.center, g.start, g.end))
                    return std::abs(norm(p - g.center) - norm(g.start - g.center));
                return std::min(norm(p - g.start), norm(p - g.end));
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                return polyline_distance(p, ellipse_polyline(g.center, g.major_axis, g.minor_radius, kDistanceSegments),
                                         true);
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                return polyline_distance(p, conic_polyline(g.start, g.control, g.end, g.weight, kDistanceSegments),
                                         false);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                return polyline_distance(p, spline_samples(g.control, kDistanceSegments), false);
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                // A text without segments keeps the infinite distance and is never the nearest.
                double best = kInf;
                for (const auto& [a, b] : layout_sketch_text(g.position, g.height, g.text)) {
                    const double d = segment_distance(p, a, b);
                    if (d < best) best = d;
                }
                return best;
            } else {
                // The condition depends on T, so it fails only when a kind without a branch of its
                // own reaches it, and then at compile time.
                static_assert(sizeof(T) == 0, "every entity kind measures its distance");
            }
        },
        geo);
}

// False means that p lies outside a bound around the entity grown by `reach`. True promises
// nothing: for a line from (0,0) to (10,10) and a reach of 1, the point (1,9) is inside the box
// but about 5.7 from the line. Callers still have to measure.
bool entity_within_reach(const sketch::EntityGeo& geo, Vec2 p, double reach) {
    return std::visit(
        [&](const auto& g) -> bool {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Line>) {
                return !outside_box(p, {g.start, g.end}, reach);
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                // A circle with the larger radius holds the ellipse whatever its rotation; the
                // absolute value covers a negative minor radius.
                const double r = std::max(norm(g.major_axis), std::abs(g.minor_radius));
                // Written as a negated "greater than" so that a NaN gives true and leaves the
                // decision to the measured distance.
                return !(norm(p - g.center) > r + reach);
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                // A positive weight keeps the curve inside the hull of its three points.
                return !(g.weight > 0.0) || !outside_box(p, {g.start, g.control, g.end}, reach);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                // The curve's basis weights sum to one with absolute values summing to at most
                // 1.25, so it stays within 1.25 times the control points' spread about their mean.
                if (g.control.empty()) return false;
                Vec2 c{0.0, 0.0};
                for (const Vec2& q : g.control) c = c + q;
                c = c * (1.0 / static_cast<double>(g.control.size()));
                double spread = 0.0;
                for (const Vec2& q : g.control) spread = std::max(spread, norm(q - c));
                // For control points (0,0) and (4,0) the mean is (2,0) and the spread 2, so with a
                // reach of 1 points up to 3.5 from the mean are let through.
                return !(norm(p - c) > 1.25 * spread + reach);
            } else {
                // Points, circles and arcs measure as cheaply as any bound; texts have none.
                return true;
            }
        },
        geo);
}

std::vector<Vec2> entity_sample_points(const sketch::EntityGeo& geo) {
    return std::visit(
        [&](const auto& g) -> std::vector<Vec2> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Point>) {
                return {g.pos};
            } else if constexpr (std::is_same_v<T, sketch::Line>) {
                return {g.start, g.end};
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                const double r = g.radius;
                return {g.center + Vec2{r, 0}, g.center - Vec2{r, 0}, g.center + Vec2{0, r}, g.center - Vec2{0, r}};
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                const auto [a0, a1] = sketch::arc_angle_range(g.center, g.start, g.end);
                const double r = norm(g.start - g.center);
                // The middle angle adds a point that shows how far the arc bulges: a range of 0 to
                // π/2 with radius 2 puts it about (1.41, 1.41) from the center.
                const double mid = 0.5 * (a0 + a1);
                return {g.start, g.end, g.center + Vec2{r * std::cos(mid), r * std::sin(mid)}};
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                return ellipse_polyline(g.center, g.major_axis, g.minor_radius, kSampleSegments);
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                return conic_polyline(g.start, g.control, g.end, g.weight, kSampleSegments);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                return spline_samples(g.control, kSampleSegments);
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                std::vector<Vec2> out;
                for (const auto& [a, b] : layout_sketch_text(g.position, g.height, g.text)) {
                    out.push_back(a);
                    out.push_back(b);
                }
                return out;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind gives its sample points");
            }
        },
        geo);
}

std::optional<SketchEntityId> nearest_sketch_curve(const sketch::Sketch& sketch, Vec2 p, double tolerance) {
    std::optional<SketchEntityId> best;
    // Starts at the tolerance and shrinks with each hit, which also tightens the reach test for
    // later entities. Both limits are strict: an entity exactly at the tolerance is no hit, and of
    // two equally near ones the first in map order stays.
    double best_distance = tolerance;
    for (const auto& [id, entity] : sketch.entities) {
        // Points are left out because one lying on a curve can measure as near as the curve and
        // take the hit from it.
        if (std::holds_alternative<sketch::Point>(entity.geo)) continue;
        if (!entity_within_reach(entity.geo, p, best_distance)) continue;
        const double d = sketch_entity_distance(entity.geo, p[0], p[1]);
        if (d < best_distance) {
            best_distance = d;
            best = id;
        }
    }
    return best;
}

std::vector<Vec2> entity_outline_points(const sketch::EntityGeo& geo) {
    constexpr double kTurn = 2 * std::numbers::pi;
    std::vector<Vec2> out;
    if (const auto* c = std::get_if<sketch::Circle>(&geo)) {
        out.reserve(32);
        // Stops at 31, since k = 32 would repeat the first point; the outline is left open for the
        // caller to close.
        for (int k = 0; k < 32; ++k) out.push_back(on_circle(c->center, c->radius, kTurn * k / 32));
        return out;
    }
    if (const auto* a = std::get_if<sketch::Arc>(&geo)) {
        const auto [a0, a1] = sketch::arc_angle_range(a->center, a->start, a->end);
        const double r = norm(a->start - a->center);
        out.reserve(33);
        // Runs through 32, unlike the circle, so that both ends of the arc are included: 33 points
        // for 32 equal steps.
        for (int k = 0; k <= 32; ++k) out.push_back(on_circle(a->center, r, a0 + (a1 - a0) * k / 32));
        return out;
    }
    // The other kinds use their ordinary sample points, so a line is just its two ends.
    return entity_sample_points(geo);
}

// Gives one typical length for each kind, with nothing for a point. Circles and arcs give the
// radius, not the diameter, and a conic gives its chord without regard to the control point.
std::optional<double> entity_size(const sketch::EntityGeo& geo) {
    return std::visit(
        [](const auto& g) -> std::optional<double> {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Point>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, sketch::Line>) {
                return norm(g.start - g.end);
            } else if constexpr (std::is_same_v<T, sketch::Circle>) {
                return g.radius;
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                return norm(g.start - g.center);
            } else if constexpr (std::is_same_v<T, sketch::Ellipse>) {
                const double major = norm(g.major_axis);
                // The smaller radius stands for the ellipse: a major axis of (6,0) with a minor
                // radius of 2 gives 2.
                const double smaller = std::min(major, g.minor_radius);
                return std::isnan(smaller) ? major : smaller;
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                return norm(g.end - g.start);
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                double far = 0.0;
                // Measuring from the first control point to the farthest, not to the last, keeps a
                // spline that returns to its start from having size 0. With no control points the
                // loop never calls front() and the size is 0.
                for (const Vec2& p : g.control) far = std::max(far, norm(p - g.control.front()));
                return far;
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                return g.height;
            } else {
                static_assert(sizeof(T) == 0, "every entity kind has its size");
            }
        },
        geo);
}

// Appends to `out` without clearing it, so one vector can gather several entities. A spline gives
// its control points rather than points computed along the curve, and a text only its position.
void sketch_entity_samples(const sketch::EntityGeo& geo, std::vector<Vec2>& out) {
    using namespace sketch;
    auto along = [&](auto&& point_at, int n) {
        // Both ends are included, so n steps give n + 1 points.
        for (int i = 0; i <= n; ++i) out.push_back(point_at(static_cast<double>(i) / n));
    };
    std::visit(
        [&](const auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, Text>) {
                out.push_back(g.position);
            } else if constexpr (std::is_same_v<T, Spline>) {
                out.insert(out.end(), g.control.begin(), g.control.end());
            } else if constexpr (std::is_same_v<T, Point>) {
                out.push_back(g.pos);
            } else if constexpr (std::is_same_v<T, Line>) {
                out.push_back(g.start);
                out.push_back(g.end);
            } else if constexpr (std::is_same_v<T, Circle>) {
                for (int i = 0; i < kCircleSamples; ++i) {
                    const double a = kTau * i / kCircleSamples;
                    out.push_back({g.center[0] + g.radius * std::cos(a), g.center[1] + g.radius * std::sin(a)});
                }
            } else if constexpr (std::is_same_v<T, Arc>) {
                const Vec2 s = g.start - g.center;
                const Vec2 e = g.end - g.center;
                const double r = std::hypot(s[0], s[1]);
                const double a0 = std::atan2(s[1], s[0]);
                // The difference of two atan2 angles can be negative, and the loop below adds full
                // turns until the sweep runs counterclockwise. A start at 90° and an end at 0°
                // give -90°, which becomes 270°. Equal angles give 0, which becomes a full circle.
                double sweep = std::atan2(e[1], e[0]) - a0;
                while (sweep <= 0) sweep += kTau;
                along(
                    [&](double t) {
                        return Vec2{g.center[0] + r * std::cos(a0 + t * sweep),
                                    g.center[1] + r * std::sin(a0 + t * sweep)};
                    },
                    kCurveSamples);
            } else if constexpr (std::is_same_v<T, Ellipse>) {
                const double major = std::hypot(g.major_axis[0], g.major_axis[1]);
                // A zero major axis has no direction, so the x axis stands in for it and the
                // division by zero is avoided.
                const Vec2 u = major > 0 ? g.major_axis * (1.0 / major) : Vec2{1, 0};
                const Vec2 v{-u[1], u[0]};
                for (int i = 0; i < kCircleSamples; ++i) {
                    const double a = kTau * i / kCircleSamples;
                    out.push_back(g.center + u * (major * std::cos(a)) + v * (g.minor_radius * std::sin(a)));
                }
            } else if constexpr (std::is_same_v<T, Conic>) {
                along(
                    [&](double t) {
                        // These are the weights of a rational quadratic Bézier curve, and dividing
                        // by their sum makes them add up to one. For start (0,0), control (2,4),
                        // end (4,0) and weight 3, t = 0.5 gives 0.25, 1.5 and 0.25 with sum 2, so
                        // the point is (2,3); weight 1 would give (2,2). At t = 0 and t = 1 the
                        // middle term vanishes and the ends come out.
                        const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t) * g.weight, c = t * t;
                        return (g.start * a + g.control * b + g.end * c) * (1.0 / (a + b + c));
                    },
                    kCurveSamples);
            } else {
                static_assert(sizeof(T) == 0, "every entity kind contributes samples");
            }
        },
        geo);
}

}  // namespace cad
