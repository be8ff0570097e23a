#pragma once
// The quick Fillet or Chamfer made from the edges selected in the viewport. The one-line
// descriptions of a revolve's axis and of a plane's definition are the document's
// (document/profile_axis.h, document/plane_summary.h). UI thread.

#include <span>

#include "ui/state/selection_item.h"

namespace cad::ui {

struct PartContext;

// Opens the page of a new Fillet (radius 3 mm) or Chamfer (1 mm) on the selected edges that the
// last rebuild holds, grown along their tangent chains when tangent propagation is on; with no
// such edge the status line says "No valid edges selected".
void fillet_chamfer_from_selection(PartContext context, std::span<const SelectionItem> edges, bool chamfer);

}  // namespace cad::ui
