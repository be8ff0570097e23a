#pragma once
// Changing a page's paper scale while keeping its paper layout: every view keeps its place on the
// paper and its model size, and whatever is placed on paper (free sheet geometry, dimension
// offsets, annotation positions, the BOM origin) keeps its paper position and distance. Works on
// one page in place and either succeeds completely or fails before changing anything.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "drawing/view_ownership.h"

namespace cad {

struct ViewEdgeBox {
    ViewId view = 0;
    SheetBox box;
};

// The box of the view's edge points whose two coordinates are finite; nothing without one.
std::optional<ViewEdgeBox> view_edge_box(const DrawingView& view);

// "sheet rescale: scales must be finite and positive" when either scale is not.
std::expected<void, std::string> rescale_sheet(DrawingSheetPage& page, double new_scale);

}  // namespace cad
