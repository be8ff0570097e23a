/*
 * Turns clicks on a sheet into picks and measurements by plain searches and box arithmetic. The
 * lookups walk their lists in order and hold at most one answer, empty when nothing qualifies. The
 * two dimension functions first resolve the picked edges against the views and pass on the error
 * text if that fails; only then do they place the label.
 */
#include "drawing/sheet_tool_picks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_pick_utils.h"

namespace cad {

// The other fields keep their defaults until the dimension is measured.
Dimension unmeasured_dimension(DimensionKind kind, double offset) {
    Dimension d;
    d.kind = std::move(kind);
    d.offset = offset;
    return d;
}

std::optional<ViewId> first_view_within(std::span<const DrawingView> views, double reach, Point2 point) {
    const double x = point.x, y = point.y;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // List order decides where grown boxes overlap. With a box from x 0 to 10 and a reach of 2, x
    // = 11.5 still counts as inside.
    for (const DrawingView& view : views) {
        const auto box = view_extents(view);
        if (!box) continue;
        if (x >= box->min.x - reach && x <= box->max.x + reach && y >= box->min.y - reach && y <= box->max.y + reach)
            return view.id;
    }
    return std::nullopt;
}

std::expected<Dimension, std::string> angular_dimension_at(std::span<const DrawingView> views, const EdgePoint& first,
                                                           const EdgePoint& second, Point2 label) {
    const auto vertex = edge_lines_intersection(views, first, second);
    if (!vertex) return std::unexpected(vertex.error());
    // A straight distance, so the offset is never negative, whichever side the label is on.
    return unmeasured_dimension(dimension_kind::Angular{first, second},
                                std::hypot(label.x - vertex->x, label.y - vertex->y));
}

std::expected<DimensionSetLabel, std::string> dimension_set_label(std::span<const DrawingView> views,
                                                                  const EdgePoint& origin,
                                                                  std::span<const EdgePoint> targets, Point2 label) {
    const auto start = resolve_picked_point(views, origin);
    if (!start) return std::unexpected(start.error());
    // The box starts as the origin alone; without targets it stays a point and the set comes out
    // horizontal.
    Point2 lo = *start, hi = *start;
    for (const EdgePoint& target : targets) {
        const auto p = resolve_picked_point(views, target);
        if (!p) return std::unexpected(p.error());
        lo = {std::min(lo.x, p->x), std::min(lo.y, p->y)};
        hi = {std::max(hi.x, p->x), std::max(hi.y, p->y)};
    }
    const double x = label.x, y = label.y;
    const Point2 extent{hi.x - lo.x, hi.y - lo.y};
    bool vertical = false;
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y)) {
        vertical = false;
    } else if (extent.x <= 1e-9 && extent.y > 1e-9) {
        vertical = true;
    } else if (extent.y <= 1e-9) {
        vertical = false;
    } else {
        // How far the label lies outside the box on each axis, 0 when within its span. For a box
        // 40 wide and 20 high from (0, 0), a label at (50, 25) gives dx = 10 and dy = 5, so
        // vertical. A label inside gives 0 and 0, and the tie goes to the longer side, here
        // horizontal.
        const double dx = std::max({lo.x - x, x - hi.x, 0.0});
        const double dy = std::max({lo.y - y, y - hi.y, 0.0});
        vertical = dx > dy || (dx == dy && extent.x < extent.y);
    }
    // Signed: a label left of or below the origin gives a negative offset.
    return DimensionSetLabel{vertical, vertical ? x - start->x : y - start->y};
}

std::optional<std::size_t> gdt_symbol_near(std::span<const DrawingAnnotation> annotations, Point2 point,
                                           double radius) {
    std::optional<std::size_t> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const auto p = gdt_symbol_position(annotations[i]);
        if (!p) continue;
        const double distance = std::hypot(p->x - point.x, p->y - point.y);
        // The strict comparison keeps the earlier symbol on a tie, and a NaN distance fails both
        // tests.
        if (distance <= radius && distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<Point2> nearest_visible_edge_point(std::span<const DrawingView> views, Point2 point, double radius) {
    std::optional<Point2> best;
    // Shared by all views, so the nearest hit wins across the sheet and not per view.
    double best_distance = std::numeric_limits<double>::infinity();
    for (const DrawingView& view : views)
        for (std::size_t e = 0; e < view.edges.size(); ++e) {
            const ViewEdge& edge = view.edges[e];
            if (!edge.visible) continue;
            const auto hit = nearest_point_on_polyline(point, radius, e, edge.points);
            if (hit && hit->distance < best_distance) {
                best = hit->point;
                best_distance = hit->distance;
            }
        }
    return best;
}

}  // namespace cad
