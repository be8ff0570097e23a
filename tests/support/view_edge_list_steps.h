#pragma once
// List steps of the view edges that the tests check alone: the segment lists that cover a box and
// the boxes of section views.

#include "drawing/view_edge_lists.h"

namespace cad {

// The segment lists whose box contains `query` (edges included); NaN anywhere gives nothing.
std::vector<std::span<const SheetSegment>> covering_segment_lists(std::span<const BoxedSegments> entries,
                                                                  const SheetBox& query);

// The boxes whose view is a section view of the page: one with a section definition, or named
// "SECTION..." (case as written). A box of a view not on the page is dropped.
std::vector<ViewBox> section_view_boxes(std::span<const ViewBox> boxes, std::span<const DrawingView> views);

}  // namespace cad
