/*
 * Measures views in model units, scales the boxes to paper and compares them in pairs. The pair
 * check takes the metrics as input, so it sees the cutting-line room already added to the full
 * boxes. The nudge stands apart and works on the boxes it is given.
 */
#include "support/view_paper_metrics.h"

#include <algorithm>

#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_bounds.h"
#include "drawing/view_placement.h"

namespace cad {

namespace {

SheetBox scaled(const SheetBox& box, double s) {
    return {{box.min.x * s, box.min.y * s}, {box.max.x * s, box.max.y * s}};
}

}  // namespace

Point2 nudge_box_position(Point2 corner, Point2 size, std::span<const SheetBox> obstacles, Point2 step,
                          std::uint32_t steps) {
    auto box_at = [&](Point2 c) { return SheetBox{c, {c.x + size.x, c.y + size.y}}; };
    if (!sheet_box_collides_any(box_at(corner), obstacles)) return corner;
    // Each try is counted from the original corner: x = 10 with a step of 5 tries 15, then 20.
    // With zero steps the loop is skipped and the colliding corner comes back.
    for (std::uint32_t k = 1; k <= steps; ++k) {
        const Point2 c{corner.x + k * step.x, corner.y + k * step.y};
        if (!sheet_box_collides_any(box_at(c), obstacles)) return c;
    }
    return corner;
}

std::vector<ViewMetrics> paper_view_metrics(const DrawingSheetPage& page) {
    const double s = effective_paper_scale(page);
    std::vector<ViewMetrics> metrics;
    for (const DrawingView& view : page.views) {
        const auto model = view_extents(view);
        if (!model) continue;
        const auto full = sheet_geometry_bounds(view, page.views, page.dimensions, s);
        if (!full) continue;
        metrics.push_back({scaled(*model, s), scaled(*full, s), view.id});
    }
    // A second pass, because a cutting line widens its parent's box and the parent may come later
    // in the page than the section view.
    for (const DrawingView& view : page.views) {
        if (!view.section) continue;
        const auto line = section_cutting_line(page, view.id, view.name, *view.section);
        if (!line) continue;
        const auto target = std::ranges::find(metrics, line->parent, &ViewMetrics::view);
        if (target == metrics.end()) continue;
        auto widen = [&](Point2 p) {
            const Point2 q{p.x * s, p.y * s};
            // The margin is added after scaling, so it stays 5 mm on paper: at scale 0.5, x = 100
            // becomes 50 and covers 45 to 55.
            grow_sheet_box(target->full_box, SheetBox{{q.x - 5, q.y - 5}, {q.x + 5, q.y + 5}});
        };
        for (const Point2& p : line->points) widen(p);
        for (const auto& [a, b] : line->thick_segments) {
            widen(a);
            widen(b);
        }
        widen(line->start);
        widen(line->end);
    }
    return metrics;
}

std::vector<std::pair<ViewId, ViewId>> overlapping_view_pairs(std::span<const ViewMetrics> metrics) {
    std::vector<std::pair<ViewId, ViewId>> pairs;
    for (std::size_t i = 0; i < metrics.size(); ++i)
        for (std::size_t j = i + 1; j < metrics.size(); ++j)
            if (sheet_boxes_collide(metrics[i].full_box, metrics[j].full_box))
                pairs.emplace_back(std::min(metrics[i].view, metrics[j].view),
                                   std::max(metrics[i].view, metrics[j].view));
    return pairs;
}

}  // namespace cad
