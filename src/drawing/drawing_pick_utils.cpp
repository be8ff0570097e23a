/*
 * Measures how near a sheet point is to something that can be picked. Each distance function
 * reduces its target to a chain of segments, a box or a single anchor, measures a straight
 * distance and returns a hit only within its reach. Label boxes come from laying the dimension out
 * anew on each call, so they follow the views passed in. Edges are looked up by view id and index;
 * a reference that finds nothing gives an empty result, or a message from far_edge_endpoint.
 */
#include "drawing/drawing_pick_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/unicode.h"
#include "drawing/dimension_render.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"

namespace cad {

using namespace sheet2d;

namespace {

// Centre annotations are picked by a fixed reach, whatever the sheet scale.
constexpr double kAnchorPickRadius = 4.0;
// Dimension labels shrink with the sheet scale, and so does their reach.
constexpr double kLabelPickReach = 4.0;

// On each axis the larger of the two overshoots and 0 is the gap to the box, so a point inside
// gets 0 on both. For a box from (0, 0) to (10, 5) and a query at (13, 9) the gaps are 3 and 4,
// the distance 5.
double distance_to_box(Point2 q, Point2 lo, Point2 hi) {
    const double dx = std::max({lo.x - q.x, 0.0, q.x - hi.x});
    const double dy = std::max({lo.y - q.y, 0.0, q.y - hi.y});
    return std::hypot(dx, dy);
}

// The midpoint of an edge's first and last point, when the view and the edge exist and it has
// a point.
std::optional<Point2> edge_ends_midpoint(std::span<const DrawingView> views, const DrawingEdgeRef& ref) {
    const DrawingView* view = find_view(views, ref.view);
    if (!view || ref.edge >= view->edges.size()) return std::nullopt;
    const auto& points = view->edges[ref.edge].points;
    if (points.empty()) return std::nullopt;
    // For a closed edge whose ends coincide this is that shared point, not the middle of the
    // shape; an edge of one point gives the point itself.
    return midpoint(points.front(), points.back());
}

std::optional<Point2> annotation_anchor(std::span<const DrawingView> views, const DrawingAnnotation& annotation) {
    if (const auto* line = std::get_if<drawing_annotation::Centerline>(&annotation)) {
        const auto a = edge_ends_midpoint(views, line->first);
        const auto b = edge_ends_midpoint(views, line->second);
        // Both edges are needed: with one gone there is no middle to measure from.
        if (!a || !b) return std::nullopt;
        return midpoint(*a, *b);
    }
    if (const auto* mark = std::get_if<drawing_annotation::CenterMark>(&annotation)) {
        const auto circle = circle_of_edge(views, mark->edge.view, mark->edge.edge);
        if (!circle) return std::nullopt;
        return circle->center;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PolylineHit> nearest_point_on_polyline(Point2 query, double tolerance, std::uint64_t id,
                                                     std::span<const Point2> points) {
    if (points.empty()) return std::nullopt;
    Point2 best = points.front();
    // Starting from the first point also serves a polyline of one point, for which the loop does
    // not run.
    double best_distance = length(query - best);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Point2 a = points[k - 1];
        const Point2 d = points[k] - a;
        const double d2 = dot(d, d);
        // The foot of the perpendicular as a fraction of the segment, clamped to stay between its
        // ends. From (0, 0) to (10, 0) a query at (4, 3) gives 40 / 100 = 0.4, foot (4, 0),
        // distance 3. A squared length this small is not divided by.
        const double t = d2 > 1e-18 ? std::clamp(dot(query - a, d) / d2, 0.0, 1.0) : 0.0;
        const Point2 foot = a + d * t;
        const double distance = length(query - foot);
        // Strictly nearer only: on a tie the earlier point stays.
        if (distance < best_distance) {
            best = foot;
            best_distance = distance;
        }
    }
    // The negated comparison also turns a NaN distance or tolerance into no hit.
    if (!(best_distance <= tolerance)) return std::nullopt;
    return PolylineHit{best, id, best_distance};
}

std::optional<DrawingHit> dimension_label_distance(std::span<const DrawingView> views, double sheet_scale, Point2 query,
                                                   std::size_t index, const Dimension& dimension) {
    const double s = require_paper_scale(sheet_scale);
    const auto rendered = render_dimension(views, dimension, s);
    if (!rendered) return std::nullopt;
    double nearest = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const DrawingEntity& entity : rendered->second) {
        const auto* text = std::get_if<drawing_entity::Text>(&entity);
        // Only texts with content count; a click on the dimension's lines is not a label hit.
        if (!text || text->value.empty()) continue;
        const Point2 lo = text->position;
        // Text height is in paper millimetres, so it is divided by the scale: 3.5 at scale 0.5
        // makes a box 7 high.
        const Point2 hi{lo.x + estimate_text_width(s, text->value, text->height), lo.y + text->height / s};
        nearest = std::min(nearest, distance_to_box(query, lo, hi));
        any = true;
    }
    // At scale 0.5 the reach is 4 / 0.5 = 8.
    if (!any || !(nearest <= kLabelPickReach / s)) return std::nullopt;
    return DrawingHit{nearest, index};
}

std::optional<DrawingHit> annotation_anchor_distance(std::span<const DrawingView> views, Point2 query,
                                                     std::size_t index, const DrawingAnnotation& annotation) {
    const auto anchor = annotation_anchor(views, annotation);
    if (!anchor) return std::nullopt;
    const double distance = length(query - *anchor);
    if (!(distance <= kAnchorPickRadius)) return std::nullopt;
    return DrawingHit{distance, index};
}

std::expected<EdgePoint, std::string> far_edge_endpoint(std::span<const DrawingView> views, Point2 reference,
                                                        ViewId view, std::uint64_t edge) {
    const DrawingView* v = find_view(views, view);
    // The size test also keeps size() - 1 below from wrapping round on an edge without points.
    if (!v || edge >= v->edges.size() || v->edges[edge].points.size() < 2)
        return std::unexpected("Dimension: edge no longer exists");
    const EdgePoint first{view, edge, 0};
    const EdgePoint last{view, edge, v->edges[edge].points.size() - 1};
    // The last point is resolved first, so its error is the one reported when both ends fail.
    const auto last_at = resolve_picked_point(views, last);
    if (!last_at) return std::unexpected(last_at.error());
    const auto first_at = resolve_picked_point(views, first);
    if (!first_at) return std::unexpected(first_at.error());
    // With ends at (0, 0) and (10, 0) and the reference at (2, 0), the first is 2 away and the
    // last 8, so the last is returned.
    return length(*first_at - reference) < length(*last_at - reference) ? last : first;
}

std::optional<std::string> view_label_upper(std::span<const DrawingView> views, ViewId view) {
    const DrawingView* v = find_view(views, view);
    if (!v) return std::nullopt;
    return ascii_upper(v->name);
}

}  // namespace cad
