/*
 * Finds the candidate nearest to the pointer by folding over a list with a running best that is
 * passed in and returned. For 3D points, the list search validates and normalises the ray, then
 * applies the single-point step to each candidate. For drawing edges, one function searches a
 * polyline and another compares its result with the best so far.
 */
#include "pick_search.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

double distance2d(const SheetPoint& a, const SheetPoint& b) { return norm(a - b); }

}  // namespace

PointCandidate pick_point_near_ray(const RaySearch& search, const PointCandidate& best, const Vec3& p) {
    if (!finite(p)) return best;
    const double t = dot(p - search.origin, search.direction);
    if (t < 0) return best;
    // In perspective a pixel shrinks to nothing at the eye, so this check also prevents a division
    // by zero below.
    const double pixel = camera_view_height_at(search.camera, p, search.viewport_height);
    if (!std::isfinite(pixel) || pixel <= 1e-9) return best;
    const double distance = norm(p - (search.origin + t * search.direction)) / pixel;
    if (distance > search.tolerance) return best;
    return best.distance > distance ? PointCandidate{p, distance} : best;
}

std::optional<PointCandidate> nearest_point_near_ray(const Vec3& origin, const Vec3& direction, double tolerance,
                                                     std::span<const Vec3> candidates, const Camera& camera,
                                                     double viewport_height) {
    if (!finite(origin) || !finite(direction)) return std::nullopt;
    const double length2 = dot(direction, direction);
    if (!(length2 > 1e-18)) return std::nullopt;
    if (!std::isfinite(tolerance) || tolerance < 0) return std::nullopt;
    const RaySearch search{origin, direction * (1.0 / std::sqrt(length2)), camera, viewport_height, tolerance};
    const PointCandidate none{{0, 0, 0}, std::numeric_limits<double>::infinity()};
    PointCandidate best = none;
    for (const Vec3& p : candidates) best = pick_point_near_ray(search, best, p);
    // An accepted point has a distance within the finite tolerance, so an infinite one means that
    // nothing was found.
    if (best == none) return std::nullopt;
    return best;
}

std::optional<EdgeCandidate> nearest_point_on_view_edge(const SheetSearch& search, const ViewEdgePoints& edge) {
    if (!edge.visible || edge.points.size() < 2) return std::nullopt;
    const SheetPoint& q = search.query;
    SheetPoint best = edge.points[0];
    double best_distance = distance2d(best, q);
    for (std::size_t k = 1; k < edge.points.size(); ++k) {
        const SheetPoint& a = edge.points[k - 1];
        const SheetPoint& b = edge.points[k];
        const Vec2 v = b - a;
        const double length2 = dot(v, v);
        // The clamp keeps the foot within the segment: for (10, 0) to (10, 10) and query (11, 6),
        // t = 60 / 100 and the foot is (10, 6). A segment of almost no length uses its first
        // point.
        const double t = length2 > 1e-18 ? std::clamp(dot(q - a, v) / length2, 0.0, 1.0) : 0.0;
        const SheetPoint c = a + t * v;
        const double distance = distance2d(c, q);
        if (best_distance > distance) best = c;
        best_distance = std::min(best_distance, distance);
    }
    // A NaN first vertex makes best_distance NaN, which no later segment beats, so the edge is
    // refused here.
    if (!finite(best)) return std::nullopt;
    if (search.tolerance >= best_distance) return EdgeCandidate{best, best_distance};
    return std::nullopt;
}

EdgeCandidate nearer_view_edge_point(const SheetSearch& search, const EdgeCandidate& best, const ViewEdgePoints& edge) {
    const std::optional<EdgeCandidate> found = nearest_point_on_view_edge(search, edge);
    // A plain < would never replace a best whose distance is NaN.
    if (found && std::strong_order(found->distance, best.distance) == std::strong_ordering::less) return *found;
    return best;
}

}  // namespace cad
