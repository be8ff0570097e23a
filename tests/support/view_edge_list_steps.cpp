/*
 * Two filters that keep the order of their input. The first returns spans over existing segments
 * rather than copies, so those segments must outlive the result.
 */
#include "support/view_edge_list_steps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>
#include "drawing/drawing_layout.h"

namespace cad {

std::vector<std::span<const SheetSegment>> covering_segment_lists(std::span<const BoxedSegments> entries,
                                                                  const SheetBox& query) {
    std::vector<std::span<const SheetSegment>> out;
    // A comparison with NaN is false, so a NaN in either box fails the test.
    for (const BoxedSegments& entry : entries)
        if (entry.box.min.x <= query.min.x && entry.box.min.y <= query.min.y && entry.box.max.x >= query.max.x &&
            entry.box.max.y >= query.max.y)
            out.emplace_back(entry.segments);
    return out;
}

std::vector<ViewBox> section_view_boxes(std::span<const ViewBox> boxes, std::span<const DrawingView> views) {
    std::vector<ViewBox> out;
    for (const ViewBox& box : boxes) {
        const DrawingView* view = find_view(views, box.view);
        // The name prefix also accepts a view that has no section definition.
        if (view && (view->section || view->name.starts_with("SECTION"))) out.push_back(box);
    }
    return out;
}

}  // namespace cad
