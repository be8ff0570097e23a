#pragma once
// The Hole Wizard's pages in the left panel: the type page that edits the `HoleWizardState` of
// the application state (standard, size, type, end condition, dimensions, summary), the step
// header, the face page (stage 1), the positions page over the open positions sketch (stage 2)
// and the block of the hole draft's page (stage 3), whose `kind` and `wizard` follow the state
// every frame. Also the rows an existing hole's edit page draws through the same type page. The
// rules behind the type page are the hole's own (features/hole_sizes.h). UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_hole.h"
#include "features/hole_sizes.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// ---- widgets and pages

// "End condition" under `id_salt`: "Blind", "Through All", "Up to Next" for the classes 0 to 2,
// the first two for slots, nothing for tapped holes. The choice picked this frame.
std::optional<std::uint8_t> hole_end_condition_combo(UiContext& ctx, std::string_view id_salt, std::uint8_t hole_class,
                                                     std::uint8_t current);

// The standard rows over the state; when the standard, a size index, the fit or the series
// changed (or, with `custom`, any size was picked) the dimensions are refilled. True when they were.
bool hole_standard_rows(UiContext& ctx, HoleWizardState& state, bool custom);
// The type page; true when it changed the state. With `custom` the size box reads "Custom" and a
// size pick applies the standard even when it is the current size.
bool hole_wizard_page(UiContext& ctx, HoleWizardState& state, UnitSystem units, bool custom = false);
// The "1  Type" / "2  Positions" tabs over the state's step, in the theme's colours.
void hole_wizard_step_header(UiContext& ctx, PartContext context);
// Stage 1: waiting for the planar face.
void hole_face_selection_page(UiContext& ctx, PartContext context);
// Stage 2: the positions sketch is open.
void hole_positions_page(UiContext& ctx, AppState& app, const SketchId& sketch);
// Stage 3: the hole draft; `hole` takes the state's kind and wizard. "Edit Positions" sets
// `positions` to the positions sketch, which the page then goes back to (return_to_hole_positions).
void hole_draft_block(UiContext& ctx, PartContext context, Hole& hole, std::optional<SketchId>& positions);

// The rows of an existing hole's edit page: the type page over a state made from the hole, written
// back (kind and wizard) when it changed. True on a change.
bool hole_edit_rows(UiContext& ctx, DocumentSession& session, Hole& hole);

}  // namespace cad::ui
