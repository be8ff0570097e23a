#pragma once
// The root model view of a view and the offset of a view's anchor, which the tests place views by.

#include "drawing/view_placement.h"

namespace cad {

const DrawingView* root_model_view(std::span<const DrawingView> views, ViewId id);

// The first point of the view's first edge less the first finite point of the first re-projected
// polyline with two finite points.
std::optional<Point2> view_anchor_offset(const DrawingView& view, std::span<const HlrPolyline> polylines);

}  // namespace cad
