/*
 * Scans a sheet's geometry for its right end or its nearest edge, and scales dash patterns for the
 * canvas. Both scans keep a running best that only a strictly better candidate replaces.
 */
#include "drawing/drawing_sheet_queries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_pens.h"
#include "drawing/view_components.h"

namespace cad {

double sheet_max_x(const DrawingSheet& sheet, double start) {
    double best = start;
    for (const Layer& layer : sheet.layers)
        for (const DrawingEntity& entity : layer.entities)
            for (const Point2& p : primitive_outline_points(entity)) {
                if (std::isnan(p.x)) continue;
                // A NaN best compares false with every number, so without its own test it would
                // never be replaced.
                if (std::isnan(best) || p.x > best) best = p.x;
            }
    return best;
}

std::vector<float> canvas_dash_lengths(std::span<const double> pattern_mm, double points_per_mm) {
    constexpr float kShortest = 1.5f;
    std::vector<float> out;
    out.reserve(pattern_mm.size());
    for (double mm : pattern_mm) {
        // At 0.5 points per millimetre the pattern 3, 1.5 becomes 1.5 and 0.75, and the second is
        // raised to 1.5.
        const float length = static_cast<float>(mm * points_per_mm);
        // A NaN fails the comparison and stays NaN; the painter draws such a pattern solid.
        out.push_back(length < kShortest ? kShortest : length);
    }
    return out;
}

std::optional<SheetEdgeHit> nearest_visible_sheet_edge(std::span<const DrawingView> views, Point2 point,
                                                       double tolerance) {
    std::optional<SheetEdgeHit> best;
    for (const DrawingView& view : views)
        for (std::size_t i = 0; i < view.edges.size(); ++i) {
            const ViewEdge& edge = view.edges[i];
            // A lone point is no edge to snap to.
            if (!edge.visible || edge.points.size() < 2) continue;
            const auto hit = closest_point_on_polyline(edge.points, point);
            // The negated form also skips an edge whose distance is NaN.
            if (!hit || !(hit->distance <= tolerance)) continue;
            // The index counts hidden edges too, so it can be used directly on view.edges.
            if (!best || hit->distance < best->distance) best = SheetEdgeHit{hit->point, view.id, i, hit->distance};
        }
    return best;
}

}  // namespace cad
