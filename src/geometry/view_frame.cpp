/*
 * Builds an orthonormal frame for a view and cuts out of a silhouette the stretches that no
 * visible line covers. Positions on the silhouette are handled as lengths along it: nearest_length
 * turns a point into a length and point_at_length turns it back. Both read the table from
 * polyline_lengths, which must be made from the same points. hidden_silhouette_pieces turns
 * visible lines into covered length intervals, sweeps them for gaps and cuts each gap out as a
 * polyline.
 */
#include "geometry/view_frame.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <utility>

namespace cad {

namespace {

bool all_finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

double dist2(const Vec2& a, const Vec2& b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

// The nearest point of segment (a, b) to x: its parameter and distance.
struct SegmentHit {
    double t;
    double distance;
};

SegmentHit nearest_on_segment(const Vec2& x, const Vec2& a, const Vec2& b) {
    const double ex = b[0] - a[0];
    const double ey = b[1] - a[1];
    const double len2 = ex * ex + ey * ey;
    double t = 0.0;
    // Clamping keeps the hit on the segment: from (0,0) to (10,0), the point (13,4) gives 1.3, cut
    // to 1, and a distance of 5. A segment of almost no length keeps t = 0, its start.
    if (len2 > 1e-24) t = std::clamp(((x[0] - a[0]) * ex + (x[1] - a[1]) * ey) / len2, 0.0, 1.0);
    const Vec2 p{a[0] + t * ex, a[1] + t * ey};
    return {t, dist2(p, x)};
}

}  // namespace

std::optional<ViewBasis> orthonormal_view_frame(const HlrView& view) {
    if (!all_finite(view.origin) || !all_finite(view.x_direction) || !all_finite(view.view_direction)) {
        return std::nullopt;
    }
    const double e = norm(view.view_direction);
    // The test is negated so that NaN fails it as well; finite components can still overflow in
    // the norm.
    if (!(e >= 1e-12) || !std::isfinite(e)) return std::nullopt;
    const Vec3 normal = view.view_direction * (1.0 / e);
    const double g = dot(view.x_direction, normal);
    // Taking away the part along the normal leaves an x axis at right angles to it. When the two
    // directions are parallel nothing usable remains, and the squared length h falls below its
    // limit.
    const Vec3 w = view.x_direction - normal * g;
    const double h = dot(w, w);
    if (!std::isfinite(h) || h < 1e-18) return std::nullopt;
    const Vec3 x_axis = w * (1.0 / std::sqrt(h));
    // The order of the cross product fixes the handedness: x (1,0,0) with normal (0,0,1) gives a
    // second axis of (0,-1,0).
    return ViewBasis{x_axis, cross(x_axis, normal), normal};
}

std::vector<double> polyline_lengths(std::span<const Vec2> points) {
    std::vector<double> lengths;
    if (points.empty()) return lengths;
    lengths.reserve(points.size());
    lengths.push_back(0.0);
    // Running sums: (0,0), (3,4), (3,10) give 0, 5, 11.
    for (std::size_t i = 1; i < points.size(); ++i) lengths.push_back(lengths.back() + dist2(points[i], points[i - 1]));
    return lengths;
}

double distance_to_polyline(const Vec2& x, std::span<const Vec2> polyline) {
    // Stays infinite for fewer than two points, so nothing lies within such a polyline.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        best = std::min(best, nearest_on_segment(x, polyline[i], polyline[i + 1]).distance);
    }
    return best;
}

bool polyline_lies_within(std::span<const Vec2> p, std::span<const Vec2> q, double tol) {
    auto within = [&](const Vec2& x) {
        const double d = distance_to_polyline(x, q);
        return !std::isnan(d) && d <= tol;
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!within(p[i])) return false;
        // Midpoints catch a segment that cuts a corner: (0,0) to (10,10) has both ends on the path
        // (0,0), (10,0), (10,10), but its middle is 5 away.
        if (i + 1 < p.size() && !within(Vec2{(p[i][0] + p[i + 1][0]) / 2, (p[i][1] + p[i + 1][1]) / 2})) return false;
    }
    return true;
}

double nearest_length(const Vec2& x, std::span<const Vec2> s, std::span<const double> lengths) {
    double best = std::numeric_limits<double>::infinity();
    double at = 0.0;
    for (std::size_t k = 0; k + 1 < s.size(); ++k) {
        const SegmentHit hit = nearest_on_segment(x, s[k], s[k + 1]);
        // On an exact tie the earlier segment wins, so the joint of a closed loop maps to length
        // 0, not to the total.
        if (hit.distance < best) {
            best = hit.distance;
            at = lengths[k] + hit.t * dist2(s[k + 1], s[k]);
        }
    }
    return at;
}

Vec2 point_at_length(std::span<const Vec2> s, std::span<const double> lengths, double at) {
    if (s.empty()) return {0, 0};
    if (s.size() == 1) return s[0];
    // A length past the end finds no segment below and falls back to the last one, where the clamp
    // yields the end point.
    std::size_t k = s.size() - 2;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (at <= lengths[i + 1]) {
            k = i;
            break;
        }
    }
    const double span = lengths[k + 1] - lengths[k];
    const double t = span <= 1e-24 ? 0.0 : std::clamp((at - lengths[k]) / span, 0.0, 1.0);
    return {s[k][0] + t * (s[k + 1][0] - s[k][0]), s[k][1] + t * (s[k + 1][1] - s[k][1])};
}

std::vector<Vec2> uncovered_pieces(std::span<const Vec2> s, std::span<const double> lengths, double a, double b) {
    std::vector<Vec2> out{point_at_length(s, lengths, a)};
    for (std::size_t j = 0; j < s.size(); ++j) {
        // Strict comparisons keep a vertex lying exactly at a or b from appearing twice, since the
        // cut points are added separately.
        if (a < lengths[j] && lengths[j] < b) out.push_back(s[j]);
    }
    out.push_back(point_at_length(s, lengths, b));
    return out;
}

std::vector<HlrPolyline> hidden_silhouette_pieces(std::span<const Vec2> s, std::span<const HlrPolyline> visible) {
    std::vector<HlrPolyline> out;
    if (s.size() < 2) return out;
    const std::vector<double> lengths = polyline_lengths(s);
    const double total = lengths.back();
    if (!(total > kHlrTolerance) || !std::isfinite(total)) return out;
    const bool closed = dist2(s.front(), s.back()) <= kHlrTolerance;

    std::vector<std::pair<double, double>> covered;
    for (const HlrPolyline& v : visible) {
        // A visible line counts only when it follows the silhouette along its whole course; one
        // that leaves it covers nothing.
        if (v.points.size() < 2 || !polyline_lies_within(v.points, s, kHlrTolerance)) continue;
        double previous = nearest_length(v.points[0], s, lengths);
        for (std::size_t i = 1; i < v.points.size(); ++i) {
            const double current = nearest_length(v.points[i], s, lengths);
            const double lo = std::min(previous, current);
            const double hi = std::max(previous, current);
            // On a loop of length 100, a step from 95 to 5 spans 90, more than half, so it is read
            // as the short way round: 95 to 100 and 0 to 5.
            if (closed && hi - lo > total / 2) {
                // The covered run crosses the start of the closed loop.
                covered.emplace_back(hi, total);
                covered.emplace_back(0.0, lo);
            } else {
                covered.emplace_back(lo, hi);
            }
            previous = current;
        }
    }
    // The sweep below relies on ascending starts.
    std::stable_sort(covered.begin(), covered.end(),
                     [](const auto& a, const auto& b) { return std::strong_order(a.first, b.first) < 0; });
    std::vector<std::pair<double, double>> gaps;
    double reached = 0.0;
    for (const auto& [start, end] : covered) {
        if (start > reached + kHlrTolerance) gaps.emplace_back(reached, start);
        // The maximum keeps an interval nested in an earlier one from pulling the mark back: 0-4,
        // 1-2 and 6-10 of 12 leave the gaps 4-6 and 10-12.
        reached = std::max(reached, end);
    }
    if (total > reached + kHlrTolerance) gaps.emplace_back(reached, total);
    for (const auto& [a, b] : gaps) {
        if (b - a > 2 * kHlrTolerance) out.push_back(HlrPolyline{uncovered_pieces(s, lengths, a, b), true});
    }
    return out;
}

}  // namespace cad
