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

// The class a hole's kind shows as: 0 through, 1 blind, 2 counterbore, 3 countersink, 4 tapped,
// 5 slot; an up-to-next hole is classed by the form it is built as.
std::uint8_t hole_kind_class(const HoleKind& kind);
// The kind re-shaped for an end choice (0 Blind, 1 Through All, 2 Up to Next), keeping its own
// depth when it has one, else taking `depth_mm`. A tapped hole, and a slot offered Up to Next,
// come back unchanged.
HoleKind hole_kind_with_end(const HoleKind& kind, std::uint8_t end, double depth_mm);

struct AppState;

// Opens the page of a new Fillet (radius 3 mm) or Chamfer (1 mm) on the selected edges that the
// last rebuild holds, grown along their tangent chains when tangent propagation is on; with no
// such edge the status line says "No valid edges selected".
void fillet_chamfer_from_selection(AppState& state, std::span<const SelectionItem> edges, bool chamfer);

}  // namespace cad::ui
