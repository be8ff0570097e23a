/*
 * Resolves references to view edges into sheet points and tells whether a polyline is straight, an
 * arc or a full circle. Views and edges are looked up again on each call, so a reference to
 * something that has gone gives an error text and not an old position. Midpoints, directions and
 * the choice of the nearer end rest on resolve_edge_ends, and the circle tests rest on the fit
 * through three points. snap_to_view_feature uses the same shape tests to offer a centre, an end
 * or a midpoint near the pointer.
 */
#include "drawing/drawing_edge_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad_core/variant.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/hidden_cleanup.h"
#include "drawing/view_components.h"

namespace cad {

using namespace sheet2d;

namespace {

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The edge's points when the view and the edge exist.
const std::vector<Point2>* edge_points(std::span<const DrawingView> views, ViewId view, std::uint64_t edge) {
    const DrawingView* v = find_view(views, view);
    if (!v || edge >= v->edges.size()) return nullptr;
    return &v->edges[edge].points;
}

constexpr const char* kEdgeGone = "Dimension: edge no longer exists";

// Both ends of an edge of at least two points.
struct EdgeEnds {
    Point2 first;
    Point2 last;
    // Kept so that nearer_edge_end can name the last end without looking the edge up again.
    std::uint64_t last_index = 0;
};

std::expected<EdgeEnds, std::string> resolve_edge_ends(std::span<const DrawingView> views, ViewId view,
                                                       std::uint64_t edge) {
    const auto* points = edge_points(views, view, edge);
    if (!points || points->size() < 2) return std::unexpected(kEdgeGone);
    const std::uint64_t last_index = points->size() - 1;
    auto first = resolve_picked_point(views, {view, edge, 0});
    if (!first) return std::unexpected(first.error());
    auto last = resolve_picked_point(views, {view, edge, last_index});
    if (!last) return std::unexpected(last.error());
    return EdgeEnds{*first, *last, last_index};
}

// Whether the edge surely offers nothing within `radius` of `point`: every end and midpoint
// lies in the box of its points, and a centre is that of the circle through three of them. It
// spares the per-point tests of every edge far from the pointer; anything not finite is left to
// them.
bool out_of_reach(std::span<const Point2> points, Point2 point, double radius) {
    // Reads the first point unchecked, so the caller has to rule out an empty edge beforehand.
    Point2 lo = points[0], hi = points[0];
    for (const Point2& q : points) {
        if (!finite(q)) return false;
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Zero while the point lies within the box's range on that axis, else the distance to the
    // nearer side: a box from 0 to 10 and a point at 13 give 3.
    const double dx = std::max({lo.x - point.x, 0.0, point.x - hi.x});
    const double dy = std::max({lo.y - point.y, 0.0, point.y - hi.y});
    // Written as a negated comparison so that a distance that is not a number leaves the edge in
    // play.
    if (!(dx * dx + dy * dy > radius * radius)) return false;
    const std::size_t n = points.size();
    // tessellated_circle takes no fewer than eight points, so a shorter edge has no centre to
    // offer and the box decides alone.
    if (n < 8) return true;
    // The centre of a flat arc can lie far outside the box of its points, so it needs its own
    // test. The three points are the ones circle_through_points uses, which makes this the same
    // centre the full test would find.
    const auto circle = cad::circle_through_points(points[0], points[n / 3], points[2 * n / 3]);
    return !circle || !(length(point - circle->center) <= radius);
}

}  // namespace

// Accepts arcs as well as closed circles, because only the distance from the centre is tested and
// not how far round the points go.
std::optional<ResolvedCircle> tessellated_circle(std::span<const Point2> points) {
    if (points.size() < 8) return std::nullopt;
    const auto circle = circle_through_points(points);
    if (!circle) return std::nullopt;
    // One percent of the radius plus a small floor: at radius 10 each point may be off by about
    // 0.1.
    const double tolerance = 0.01 * circle->radius + 1e-7;
    const bool round = std::ranges::all_of(
        points, [&](Point2 p) { return std::abs(length(p - circle->center) - circle->radius) <= tolerance; });
    if (!round) return std::nullopt;
    return *circle;
}

std::expected<Point2, std::string> resolve_picked_point(std::span<const DrawingView> views, const EdgePoint& point) {
    // The centre mark is not an index into the points, so it has to be handled before the range
    // checks.
    if (point.point == kEdgeCentre) return resolve_edge_point(views, point);
    const DrawingView* view = find_view(views, point.view);
    if (!view) return std::unexpected("Dimension: view no longer exists");
    if (point.edge >= view->edges.size()) return std::unexpected(kEdgeGone);
    const auto& points = view->edges[point.edge].points;
    if (point.point >= points.size()) return std::unexpected("Dimension: endpoint no longer exists");
    return points[point.point];
}

std::expected<Point2, std::string> resolve_attachment_point(std::span<const DrawingView> views,
                                                            const EdgeAttachment& attachment) {
    return std::visit(Overloaded{
                          [&](const edge_attachment::Point& a) { return resolve_picked_point(views, a.point); },
                          [&](const edge_attachment::Midpoint& a) -> std::expected<Point2, std::string> {
                              // This is the middle between the two ends, not halfway along the
                              // polyline; on a bent edge it can lie off the edge.
                              auto ends = resolve_edge_ends(views, a.view, a.edge);
                              if (!ends) return std::unexpected(ends.error());
                              return midpoint(ends->first, ends->last);
                          },
                          [&](const edge_attachment::Centre& a) {
                              return resolve_picked_point(views, {a.view, a.edge, kEdgeCentre});
                          },
                      },
                      attachment);
}

std::expected<Point2, std::string> edge_direction(std::span<const DrawingView> views, ViewId view, std::uint64_t edge) {
    auto ends = resolve_edge_ends(views, view, edge);
    if (!ends) return std::unexpected(ends.error());
    const Point2 d = ends->last - ends->first;
    const double l = length(d);
    // Refuses a closed polyline, whose ends coincide, and coordinates that are not finite, and so
    // protects the division below.
    if (!(std::isfinite(l) && l > 0)) return std::unexpected("Dimension: edge has zero length");
    return d * (1 / l);
}

std::expected<EdgePoint, std::string> nearer_edge_end(std::span<const DrawingView> views, ViewId view,
                                                      std::uint64_t edge, Point2 reference, Point2 direction) {
    auto ends = resolve_edge_ends(views, view, edge);
    if (!ends) return std::unexpected(ends.error());
    // Only the part of the distance along the given direction counts, and its sign does not. Ends
    // at x = 0 and x = 10 with the reference at x = 7 and direction (1, 0) give 7 and 3, so the
    // last end is chosen; a tie goes to the first.
    const double first = std::abs(dot(ends->first - reference, direction));
    const double last = std::abs(dot(ends->last - reference, direction));
    return EdgePoint{view, edge, first > last ? ends->last_index : 0};
}

std::expected<ResolvedCircle, std::string> circle_through_points(std::span<const Point2> points) {
    const std::size_t n = points.size();
    // From three points on, the indices 0, n / 3 and 2n / 3 taken below are distinct. They are
    // spread out so that the fit rests on points well apart: 12 points use 0, 4 and 8.
    if (n < 3) return std::unexpected("Radius: circular edge needs at least three points");
    // Looks at every point and not just the three used for the fit, so a bad coordinate anywhere
    // refuses the edge.
    if (!std::ranges::all_of(points, finite))
        return std::unexpected("Radius: circular edge contains invalid coordinates");
    // The drawing model's three-point circle refuses exactly the collinear triples (twice the
    // cross product below 1e-9).
    auto circle = cad::circle_through_points(points[0], points[n / 3], points[2 * n / 3]);
    if (!circle) return std::unexpected("Radius: circular edge points are collinear");
    if (!finite(circle->center) || !std::isfinite(circle->radius) || circle->radius <= 1e-6)
        return std::unexpected("Radius: circular edge fit is invalid");
    return *circle;
}

std::expected<ResolvedCircle, std::string> circle_of_edge(std::span<const DrawingView> views, ViewId view,
                                                          std::uint64_t edge) {
    const DrawingView* v = find_view(views, view);
    if (!v) return std::unexpected("Radius: view no longer exists");
    if (edge >= v->edges.size()) return std::unexpected("Radius: edge no longer exists");
    return circle_through_points(v->edges[edge].points);
}

bool edge_is_full_circle(std::span<const DrawingView> views, ViewId view, std::uint64_t edge) {
    const auto circle = circle_of_edge(views, view, edge);
    if (!circle) return false;
    // The same one percent as in tessellated_circle, but a point outside it is left out here
    // instead of failing the whole edge.
    const double tolerance = std::max(0.01 * circle->radius, 1e-6);
    std::vector<double> angles;
    for (const Point2& p : *edge_points(views, view, edge)) {
        const Point2 d = p - circle->center;
        if (std::abs(length(d) - circle->radius) <= tolerance) angles.push_back(std::atan2(d.y, d.x));
    }
    if (angles.size() <= 2) return false;
    std::ranges::sort(angles);
    // An edge counts as closed when no stretch of more than 45° is without a point.
    constexpr double kWidestGap = std::numbers::pi / 4;
    for (std::size_t k = 0; k + 1 < angles.size(); ++k)
        if (angles[k + 1] - angles[k] > kWidestGap) return false;
    // The last gap runs from the largest angle across the ±180° seam to the smallest. Points from
    // 0° to 180° leave 360 + 0 - 180 = 180°, so a half circle is not full; points every 30° all
    // the way round leave 30°.
    return 2 * std::numbers::pi + angles.front() - angles.back() <= kWidestGap;
}

bool polyline_is_straight(std::span<const Point2> points) {
    if (points.empty()) return false;
    const Point2 a = points.front();
    const Point2 b = points.back();
    const double l = length(b - a);
    // Closed polylines fail here, as their ends coincide, whatever lies between.
    if (!(std::isfinite(l) && l > 1e-9)) return false;
    // Half a percent of the length between the ends: 0.5 for a line of 100. The floor takes over
    // below a length of 0.0002.
    const double tolerance = std::max(0.005 * l, 1e-6);
    // Measured to the segment and not to the endless line, so a point that runs past either end by
    // more than the tolerance also fails.
    return std::ranges::all_of(points, [&](Point2 p) { return point_segment_distance(p, a, b) <= tolerance; });
}

bool polyline_is_circle(std::span<const Point2> points) { return tessellated_circle(points).has_value(); }

std::vector<Point2> primitive_outline_points(const DrawingEntity& entity) {
    // Two opposite corners are enough to span the box. An arc gets the box of its whole circle,
    // which may be larger than the arc itself.
    const auto square = [](Point2 c, double r) { return std::vector<Point2>{{c.x - r, c.y - r}, {c.x + r, c.y + r}}; };
    return std::visit(Overloaded{
                          [](const drawing_entity::Line& l) {
                              return std::vector<Point2>{l.start, l.end};
                          },
                          [](const drawing_entity::Polyline& p) { return p.points; },
                          [](const drawing_entity::Text& t) {
                              const Point2 o = t.position;
                              const double w = text_run_width(t.value, t.height);
                              const double h = t.height;
                              return std::vector<Point2>{o, {o.x + w, o.y}, {o.x + w, o.y + h}, {o.x, o.y + h}};
                          },
                          [&](const drawing_entity::Arc& a) { return square(a.center, a.radius); },
                          [&](const drawing_entity::Circle& c) { return square(c.center, c.radius); },
                      },
                      entity);
}

ViewSnap snap_to_view_feature(std::span<const DrawingView> views, ViewId view_id, Point2 point, double radius) {
    // With no feature in reach the caller gets the pointer position back unchanged.
    const ViewSnap nothing{point, ViewSnapKind::None};
    const DrawingView* view = find_view(views, view_id);
    if (!view || view->edges.empty()) return nothing;

    // Distances within this band of each other are ties, settled by kind and then by order.
    constexpr double kBand = 0.01;
    struct Best {
        ViewSnap snap;
        double distance = 0;
    };
    std::optional<Best> best;
    const auto in_reach = [&](Point2 candidate, double distance) {
        return finite(candidate) && std::isfinite(distance) && distance <= radius;
    };
    const auto tied_with_best = [&](double distance) { return std::abs(distance - best->distance) <= kBand; };

    for (const ViewEdge& edge : view->edges) {
        const std::vector<Point2>& points = edge.points;
        // The size test has to come first, because out_of_reach reads the first point.
        if (points.size() < 2 || out_of_reach(points, point, radius)) continue;
        if (const auto circle = tessellated_circle(points)) {
            const Point2 centre = circle->center;
            // A circle is reached by its rim or its centre, whichever is nearer, but the snap
            // point is the centre either way. A pointer on the rim of a circle of radius 10 has
            // distance 0 and snaps to a point 10 away.
            const double distance =
                std::min(length(point - centre), closest_point_on_polyline(points, point)->distance);
            // In a tie a centre replaces an end or a midpoint, while of two centres the earlier
            // one stays.
            if (in_reach(centre, distance) && (!best || distance < best->distance - kBand ||
                                               (best->snap.kind != ViewSnapKind::Centre && tied_with_best(distance))))
                best = Best{{centre, ViewSnapKind::Centre}, distance};
            // The ends of an arc are therefore not offered, only its centre.
            continue;
        }
        for (const Point2 end : {points.front(), points.back()}) {
            const double distance = length(point - end);
            // In a tie an end replaces a midpoint, but not a centre or an end found earlier.
            if (in_reach(end, distance) && (!best || distance < best->distance - kBand ||
                                            (best->snap.kind == ViewSnapKind::Midpoint && tied_with_best(distance))))
                best = Best{{end, ViewSnapKind::End}, distance};
        }
        if (polyline_is_straight(points)) {
            const Point2 middle = midpoint(points.front(), points.back());
            const double distance = length(point - middle);
            // A midpoint never wins a tie: with an end at 0.500, a midpoint at 0.495 loses and one
            // at 0.480 wins.
            if (in_reach(middle, distance) && (!best || distance < best->distance - kBand))
                best = Best{{middle, ViewSnapKind::Midpoint}, distance};
        }
    }
    return best ? best->snap : nothing;
}

}  // namespace cad
