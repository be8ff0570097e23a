/*
 * Breaks sheet entities, view edges and point lists into simpler lists for the code that draws and
 * measures a page. Entities pass through polyline_from_edge, which the layer and run functions
 * share, so a kind of entity without segments drops out of both in the same way. The hidden-edge
 * functions and point_list_boxes hand back spans into the caller's data instead of copies. Those
 * spans hold only while the views or lists they came from stay alive and unchanged.
 */
#include "drawing/view_edge_lists.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "drawing/drawing_layout.h"

namespace cad {

namespace {

// Appends spans onto the edges' own points, so the view must outlive `out` and keep its edges as
// they are.
void append_hidden(const DrawingView& view, std::vector<std::span<const Point2>>& out) {
    for (const ViewEdge& edge : view.edges)
        if (!edge.visible) out.emplace_back(edge.points);
}

}  // namespace

std::vector<SheetSegment> point_pairs(std::span<const Point2> points) {
    std::vector<SheetSegment> out;
    // Also keeps the unsigned size() - 1 below from wrapping round when the list is empty.
    if (points.size() < 2) return out;
    out.reserve(points.size() - 1);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) out.push_back({points[k], points[k + 1]});
    return out;
}

std::vector<SheetSegment> polyline_from_edge(const DrawingEntity& entity) {
    if (const auto* line = std::get_if<drawing_entity::Line>(&entity)) return {{line->start, line->end}};
    const auto* poly = std::get_if<drawing_entity::Polyline>(&entity);
    if (!poly) return {};
    std::vector<SheetSegment> out = point_pairs(poly->points);
    // Closed A, B, C gives AB, BC and CA. With two points the closing piece would only retrace the
    // first one.
    if (poly->closed && poly->points.size() > 2) out.push_back({poly->points.back(), poly->points.front()});
    return out;
}

std::vector<SheetSegment> visible_layer_segments(std::span<const Layer> layers) {
    std::vector<SheetSegment> out;
    for (const Layer& layer : layers) {
        if (layer.name != "VISIBLE") continue;
        for (const DrawingEntity& entity : layer.entities) {
            const std::vector<SheetSegment> segments = polyline_from_edge(entity);
            out.insert(out.end(), segments.begin(), segments.end());
        }
    }
    return out;
}

std::vector<SegmentRun> entity_segment_runs(std::span<const DrawingEntity> entities) {
    std::vector<SegmentRun> out;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        SegmentRun run{polyline_from_edge(entities[i]), i, 0.0};
        // The index comes from the loop and not from `out`: a circle followed by a line gives one
        // run, with index 1.
        if (run.segments.empty()) continue;
        for (const SheetSegment& s : run.segments) run.length += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
        out.push_back(std::move(run));
    }
    return out;
}

std::vector<std::span<const Point2>> hidden_point_lists_of_shaded_views(std::span<const ViewShading> shadings,
                                                                        std::span<const DrawingView> views) {
    std::vector<std::span<const Point2>> out;
    for (const ViewShading& shading : shadings) {
        if (!shading.shaded) continue;
        // Two shaded entries for the same view add its hidden edges twice.
        if (const DrawingView* view = find_view(views, shading.view)) append_hidden(*view, out);
    }
    return out;
}

std::vector<std::span<const Point2>> hidden_point_lists_of_section_views(std::span<const DrawingView> views) {
    std::vector<std::span<const Point2>> out;
    for (const DrawingView& view : views)
        if (view.section) append_hidden(view, out);
    return out;
}

std::vector<PointListBox> point_list_boxes(std::span<const std::vector<Point2>> lists) {
    std::vector<PointListBox> out;
    for (const std::vector<Point2>& list : lists) {
        if (list.empty()) continue;
        PointListBox box{list, {INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
        // fmin/fmax return the other operand when one is NaN, so NaN never becomes a bound.
        for (const Point2& p : list) {
            box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y)};
            box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y)};
        }
        out.push_back(box);
    }
    return out;
}

std::vector<ViewBox> view_boxes_from_edges(std::span<const DrawingView> views) {
    std::vector<ViewBox> boxes;
    for (const DrawingView& view : views)
        if (const std::optional<SheetBox> box = view_extents(view)) boxes.push_back({view.id, box->min, box->max});
    return boxes;
}

std::vector<Point2> circle_sample_points(Point2 centre, double r, std::size_t n, std::size_t first, std::size_t last) {
    std::vector<Point2> out;
    // Without this, last - first + 1 would wrap round to a huge reserve.
    if (last < first) return out;
    out.reserve(last - first + 1);
    const double count = static_cast<double>(n);
    for (std::size_t i = first; i <= last; ++i) {
        // With n = 8, i = 2 gives a quarter turn, a point r above the centre. Index n lands on the
        // start point again, up to rounding.
        const double angle = static_cast<double>(i) * 6.283185307179586 / count;
        out.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
        if (i == last) break;  // last may be the largest index
    }
    return out;
}

std::vector<HlrPolyline> lists_off_lines(std::span<const HlrPolyline> lists, Vec2 n, std::span<const double> offsets) {
    std::vector<HlrPolyline> kept;
    for (const HlrPolyline& line : lists) {
        bool on_line = false;
        if (line.points.size() >= 2)
            for (const double c : offsets) {
                // All points must lie on the same line; points spread over two offsets do not
                // count. With n = (1, 0) and c = 5, (5, 0) to (5, 3) is dropped, while (5, 0) to
                // (6, 0) is kept because its second point is off by 1. The tolerance is a true
                // distance only for an n of unit length.
                on_line = std::ranges::all_of(
                    line.points, [&](const Vec2& q) { return std::abs(q[0] * n[0] + q[1] * n[1] - c) < 1e-6; });
                if (on_line) break;
            }
        if (!on_line) kept.push_back(line);
    }
    return kept;
}

}  // namespace cad
