/*
 * Two lookups used in placing views: one climbs from a view through its parents, the other
 * compares a view's first drawn point with fresh polylines. Both report failure through an empty
 * result.
 */
#include "support/view_placement_steps.h"

#include <algorithm>
#include <cmath>

#include "drawing/drawing_layout.h"

namespace cad {

const DrawingView* root_model_view(std::span<const DrawingView> views, ViewId id) {
    ViewId current = id;
    // The bound ends the climb when parents form a loop; a chain without one visits at most
    // views.size() views.
    for (std::size_t step = 0; step <= views.size(); ++step) {
        const DrawingView* v = find_view(views, current);
        if (!v) return nullptr;
        if (v->model_view) return v;
        if (v->projected) current = v->projected->parent;
        else if (v->auxiliary) current = v->auxiliary->parent;
        else return nullptr;
    }
    return nullptr;
}

std::optional<Point2> view_anchor_offset(const DrawingView& view, std::span<const HlrPolyline> polylines) {
    std::optional<Vec2> q;
    for (const HlrPolyline& line : polylines) {
        if (line.points.size() < 2) continue;
        const auto finite_count = std::ranges::count_if(
            line.points, [](const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); });
        if (finite_count < 2) continue;
        q = *std::ranges::find_if(line.points,
                                  [](const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); });
        break;
    }
    if (!q || view.edges.empty() || view.edges.front().points.empty()) return std::nullopt;
    const Point2 first = view.edges.front().points.front();
    const Point2 offset{first.x - (*q)[0], first.y - (*q)[1]};
    // The edge point was not checked before, so a NaN or infinity in it is caught here. An edge
    // point (12, 7) and a polyline point (2, 3) give (10, 4).
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return std::nullopt;
    return offset;
}

}  // namespace cad
