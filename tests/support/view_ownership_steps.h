#pragma once
// Which view owns a sheet point, the section labels of a page and the positions a view's geometry
// holds on the sheet: steps the tests check alone.

#include "drawing/view_ownership.h"

namespace cad {

// The name labels of the section views, in page order.
std::vector<ViewLabelEntity> section_view_labels(std::span<const DrawingView> views);

std::optional<ViewId> view_at_sheet_point(const DrawingSheetPage& page, double x, double y, double tolerance);

// The positions of the sheet geometry that `view` owns, taken from the owner map. The map has no
// order of its own, so neither has the result: callers that need one sort it.
std::vector<SheetPosition> view_geometry_positions(SheetOwners&& owners, ViewId view);

}  // namespace cad
