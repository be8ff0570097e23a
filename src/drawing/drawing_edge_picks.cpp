#include "drawing/drawing_edge_picks.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_layout.h"

namespace cad {

using namespace sheet2d;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The box test only spares work: this slack keeps a rounding difference between the box's
// distance and a point's from ever rejecting an edge the exact test would take.
constexpr double kBoxSlack = 1e-9;

struct EdgeBox {
    double min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;

    bool finite() const {
        return std::isfinite(min_x) && std::isfinite(min_y) && std::isfinite(max_x) && std::isfinite(max_y);
    }
    // Whether every point of the box lies farther than `reach` from (x, y); false when a number
    // involved is not one, so that doubt leaves the edge to the exact tests.
    bool beyond(double x, double y, double reach) const {
        const double dx = std::max({min_x - x, 0.0, x - max_x});
        const double dy = std::max({min_y - y, 0.0, y - max_y});
        return dx * dx + dy * dy > reach * reach && reach >= 0;
    }
};

// The box of the points with NaN coordinates left out (a comparison with NaN never takes it); a
// box that never took a value stays infinite and so fails the finiteness test.
EdgeBox box_of(std::span<const Point2> points) {
    EdgeBox b;
    for (const Point2& p : points) {
        b.min_x = p.x < b.min_x ? p.x : b.min_x;
        b.min_y = p.y < b.min_y ? p.y : b.min_y;
        b.max_x = p.x > b.max_x ? p.x : b.max_x;
        b.max_y = p.y > b.max_y ? p.y : b.max_y;
    }
    return b;
}

// The smallest distance from the point to the polyline's segments; a segment of no length counts
// as its start point, and a single point is no polyline at all.
double distance_to_polyline(std::span<const Point2> points, Point2 q) {
    double best = kInf;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point2 a = points[k - 1];
        const Point2 d = points[k] - a;
        const double d2 = dot(d, d);
        const double t = d2 > 1e-18 ? std::clamp(dot(q - a, d) / d2, 0.0, 1.0) : 0.0;
        const double distance = length(q - (a + d * t));
        if (distance < best) best = distance;
    }
    return best;
}

// The edges that take part in a pick: visible, at least two points, a finite box. `visit` gets
// the view, the edge's index, its points and its box.
template <class Visit>
void for_each_pickable_edge(std::span<const DrawingView> views, Visit&& visit) {
    for (const DrawingView& view : views) {
        for (std::size_t e = 0; e < view.edges.size(); ++e) {
            const ViewEdge& edge = view.edges[e];
            if (!edge.visible || edge.points.size() < 2) continue;
            const EdgeBox box = box_of(edge.points);
            if (!box.finite()) continue;
            visit(view, static_cast<std::uint64_t>(e), std::span<const Point2>(edge.points), box);
        }
    }
}

SheetEdgeCandidate candidate(EdgePickKind kind, const DrawingView& view, std::uint64_t edge, std::uint64_t point,
                             double target, double edge_distance, const EdgeBox& box) {
    return {kind, view.id, edge, point, target, edge_distance, box.min_x, box.min_y, box.max_x, box.max_y};
}

// Keeps the candidates whose value is within the tie band of the smallest; NaN takes no part in
// the smallest, and when every value is NaN there is nothing to narrow by.
template <class Value>
void keep_nearest(std::vector<const SheetEdgeCandidate*>& list, Value&& value) {
    double smallest = kInf;
    bool any = false;
    for (const SheetEdgeCandidate* c : list) {
        const double v = value(*c);
        if (std::isnan(v)) continue;
        if (!any || v < smallest) smallest = v;
        any = true;
    }
    if (!any) return;
    const double limit = smallest + kEdgePickTieBand;
    std::erase_if(list, [&](const SheetEdgeCandidate* c) { return !(value(*c) <= limit); });
}

}  // namespace

std::optional<EdgePick> choose_edge_candidate(std::span<const SheetEdgeCandidate> candidates) {
    if (candidates.empty()) return std::nullopt;
    std::vector<const SheetEdgeCandidate*> list;
    list.reserve(candidates.size());
    for (const SheetEdgeCandidate& c : candidates) list.push_back(&c);

    keep_nearest(list, [](const SheetEdgeCandidate& c) { return c.target_distance; });
    keep_nearest(list, [](const SheetEdgeCandidate& c) { return c.edge_distance; });
    keep_nearest(list, [](const SheetEdgeCandidate& c) { return c.box_max_y; });
    if (!list.empty()) {
        const ViewId lowest = (*std::ranges::min_element(list, {}, &SheetEdgeCandidate::view))->view;
        std::erase_if(list, [&](const SheetEdgeCandidate* c) { return c->view != lowest; });
    }
    keep_nearest(list, [](const SheetEdgeCandidate& c) { return c.box_min_y; });
    keep_nearest(list, [](const SheetEdgeCandidate& c) { return c.box_min_x; });
    keep_nearest(list, [](const SheetEdgeCandidate& c) { return c.box_max_x; });
    // Every step keeps at least the candidate that set its smallest value, unless all values
    // were NaN, in which case it kept them all: the list cannot run empty.
    const SheetEdgeCandidate* best = nullptr;
    for (const SheetEdgeCandidate* c : list) {
        if (!best) {
            best = c;
            continue;
        }
        const auto order = std::strong_order(c->target_distance, best->target_distance);
        if (order < 0 || (order == 0 && (c->edge < best->edge || (c->edge == best->edge && c->point < best->point))))
            best = c;
    }
    return EdgePick{best->kind, best->view, best->edge, best->point};
}

std::optional<EdgePick> pick_straight_edge(std::span<const DrawingView> views, double x, double y, double radius) {
    const Point2 q{x, y};
    std::vector<SheetEdgeCandidate> candidates;
    for_each_pickable_edge(
        views, [&](const DrawingView& view, std::uint64_t e, std::span<const Point2> points, const EdgeBox& box) {
            // The polyline never comes nearer than its box: most edges of a sheet end here.
            if (box.beyond(x, y, radius + kBoxSlack)) return;
            if (points.size() > 7 && polyline_is_circle(points)) return;
            if (!polyline_is_straight(points)) return;
            const double t = distance_to_polyline(points, q);
            if (t <= radius) candidates.push_back(candidate(EdgePickKind::Edge, view, e, 0, t, t, box));
        });
    return choose_edge_candidate(candidates);
}

std::optional<EdgePick> pick_edge(std::span<const DrawingView> views, double x, double y, double radius) {
    const Point2 q{x, y};
    std::vector<SheetEdgeCandidate> candidates;
    for_each_pickable_edge(
        views, [&](const DrawingView& view, std::uint64_t e, std::span<const Point2> points, const EdgeBox& box) {
            // Ends and polyline both lie in the box.
            if (box.beyond(x, y, radius + kBoxSlack)) return;
            const double along = distance_to_polyline(points, q);
            if (points.size() > 7 && polyline_is_circle(points) && along <= radius) {
                candidates.push_back(candidate(EdgePickKind::Circle, view, e, 0, along, along, box));
                return;
            }
            const std::uint64_t last = points.size() - 1;
            if (const double f = length(q - points.front()); f <= radius)
                candidates.push_back(candidate(EdgePickKind::Edge, view, e, 0, f, along, box));
            if (const double l = length(q - points.back()); l <= radius)
                candidates.push_back(candidate(EdgePickKind::Edge, view, e, last, l, along, box));
        });
    return choose_edge_candidate(candidates);
}

std::optional<std::string> check_centerline_pair(std::span<const DrawingView> views, const ViewEdgeRef& first,
                                                 const ViewEdgeRef& second) {
    if (first.view == second.view && first.edge == second.edge) return "Centerline: choose a different edge";
    if (first.view != second.view) return "Centerline: choose the second edge in the same view";
    const auto points_of = [&](const ViewEdgeRef& ref) -> const std::vector<Point2>* {
        const DrawingView* view = find_view(views, ref.view);
        if (!view || ref.edge >= view->edges.size()) return nullptr;
        const auto& points = view->edges[ref.edge].points;
        return points.size() < 2 ? nullptr : &points;
    };
    const auto* a = points_of(first);
    const auto* b = points_of(second);
    if (!a || !b) return "Centerline: edge geometry unavailable";
    const Point2 da = a->back() - a->front();
    const Point2 db = b->back() - b->front();
    if (!(dot(da, da) >= 1e-18) || !(dot(db, db) >= 1e-18)) return "Centerline: edge has zero length";
    const double cosine = dot(da, db) / (length(da) * length(db));
    if (!(std::abs(cosine) >= 0.999999)) return "Centerline: edges must be parallel";
    return std::nullopt;
}

}  // namespace cad
