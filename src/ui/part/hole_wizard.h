#pragma once
// The Hole Wizard's pages in the left panel: the type page that edits the `HoleWizardState` of
// the application state (standard, size, type, end condition, dimensions, summary), the step
// header, the face page (stage 1), the positions page over the open positions sketch (stage 2)
// and the block of the hole draft's page (stage 3), whose `kind` and `wizard` follow the state
// every frame. Also the rows an existing hole's edit page draws through the same type page, and
// the pure rules of changing the hole type and the end condition. UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_hole.h"
#include "ui/part/hole_wizard_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// ---- the rules behind the type page

// End choices: 0 Blind, 1 Through All, 2 Up to Next.
std::uint8_t hole_end_choice(const HoleWizardState& state);
// The end-condition class of the hole type: plain 0, counterbore 1, countersink 2, tapped 3, slot 4.
std::uint8_t hole_end_class(const HoleWizardState& state);
// Applies a picked end condition (not for tapped holes), carrying the depth across.
void apply_hole_end_condition(HoleWizardState& state, std::uint8_t choice);
// The type row's index of the current type: "Hole" 0 (types 0 and 1), then 1 to 4.
std::uint8_t hole_type_row_index(const HoleWizardState& state);
// Changes the type to the row's label (0 "Hole" .. 4 "Slot"), keeping the end condition and the
// depth where the new type can hold them; false when the label is the current one.
bool change_hole_type(HoleWizardState& state, std::uint8_t row_index);
// "{size label}  |  {diameter}{suffix}  |  {end}".
std::string hole_summary(const HoleWizardState& state, UnitSystem units);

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
void hole_wizard_step_header(UiContext& ctx, PartContext state);
// Stage 1: waiting for the planar face.
void hole_face_selection_page(UiContext& ctx, PartContext state);
// Stage 2: the positions sketch is open.
void hole_positions_page(UiContext& ctx, AppState& state, const SketchId& sketch);
// Stage 3: the hole draft; `hole` takes the state's kind and wizard. "Edit Positions" sets
// `positions` to the positions sketch, which the page then goes back to (return_to_hole_positions).
void hole_draft_block(UiContext& ctx, PartContext state, Hole& hole, std::optional<SketchId>& positions);

// The rows of an existing hole's edit page: the type page over a state made from the hole, written
// back (kind and wizard) when it changed. True on a change.
bool hole_edit_rows(UiContext& ctx, DocumentSession& state, Hole& hole);

// The draft a finished positions sketch opens with.
Hole hole_from_wizard(const HoleWizardState& state, const SketchId& sketch);

}  // namespace cad::ui
