#pragma once
// The standard views of the model the tab shows (drawing/standard_view_sheets.h projects and lays
// them out): whether the tab's assembly is shown exploded, the cosmetic threads of its rebuilt
// part, and the views laid out at the active sheet's scale. UI thread.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "drawing/standard_view_sheets.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct DocumentSession;

// Whether the tab edits an assembly shown exploded with a component moved.
bool any_component_exploded(const DocumentSession& session);

// The cosmetic threads of the tab's rebuilt part as marks (cosmetic_thread_marks of its rings).
std::vector<CylinderMark> cosmetic_thread_marks(const DocumentSession& session);

// The shapes projected and laid out on the 2 x 2 grid of drawing mode at the active sheet scale,
// with thread marks (not for an assembly) and view labels.
std::expected<SheetViewLayers, std::string> layout_sheet_views(ConstDrawingContext context,
                                                               std::span<const ShapeHandle> shapes,
                                                               std::span<const CylinderMark> threads);

}  // namespace cad::ui
