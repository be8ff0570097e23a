/*
 * Thin steps over the drawing library's ownership and label functions, each returning its result
 * by value.
 */
#include "support/view_ownership_steps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"

namespace cad {

std::vector<ViewLabelEntity> section_view_labels(std::span<const DrawingView> views) {
    std::vector<ViewLabelEntity> out;
    for (const auto& v : views)
        if (auto label = section_label_entity(v)) out.push_back(std::move(*label));
    return out;
}

std::optional<ViewId> view_at_sheet_point(const DrawingSheetPage& page, double x, double y, double t) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // The point is passed as both corners of a query box of no size, with t as the tolerance.
    return smallest_containing_view_box(view_boxes_from_edges(page.views), {x, y}, {x, y}, t);
}

std::vector<SheetPosition> view_geometry_positions(SheetOwners&& owners, ViewId view) {
    std::vector<SheetPosition> out = view_entry_keys(owners, view);
    // The map arrives by rvalue reference, so this empties the caller's own map; the keys are
    // taken first.
    owners.clear();
    return out;
}

}  // namespace cad
