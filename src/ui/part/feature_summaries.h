#pragma once
// One-line descriptions the feature pages show for what a feature is attached to: a revolve's
// axis in its sketch, and how a reference plane is defined (pure functions, any thread); and the
// quick Fillet or Chamfer made from the edges selected in the viewport (UI thread).

#include <cstdint>
#include <span>
#include <string>

#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/feature_hole.h"
#include "document/feature_refs.h"
#include "ui/state/plane_summary.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

// "Axis: sketch X axis (horizontal through origin)", "Axis: vertical line at x = 5 mm", ...;
// lengths in the display unit, up to 6 decimals.
std::string revolve_axis_description(Vec2 origin, Vec2 direction, UnitSystem units);

struct PartContext;

// Opens the page of a new Fillet (radius 3 mm) or Chamfer (1 mm) on the selected edges that the
// last rebuild holds, grown along their tangent chains when tangent propagation is on; with no
// such edge the status line says "No valid edges selected".
void fillet_chamfer_from_selection(PartContext state, std::span<const SelectionItem> edges, bool chamfer);

}  // namespace cad::ui
