#pragma once
// The unfolded sheet the viewport shows in place of the folded part while Flat Pattern is on.
//
// The unfold is not cheap and recomputes on every call, so the display is built once per applied
// rebuild: when the user turns Flat Pattern on, and again the first frame after a newer rebuild
// was applied while it stays on. Frames in between draw the kept mesh.

#include <expected>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_mesh.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

// The refusal of every flattening while the part is not cleanly rebuilt.
inline constexpr std::string_view kFlatteningRefusal =
    "Finish the feature edit and rebuild the sheet body before flattening or exporting";

// Part mode, a sheet-metal body, a rebuilt body, no rebuild pending or in flight, no failed active
// feature, no rebuild errors or messages, no feature page or feature edit open.
bool flattening_precondition(ConstPartContext context);

// The unfold of the part's sheet body from its last applied rebuild, asking nothing first: the
// callers have checked the state they need (the part's flattening, a drawing's flat-pattern view).
std::expected<FlatPattern, CadError> unfold_last_rebuild(const DocumentSession& session);

// The unfolded flat pattern of the part's sheet body from its last applied rebuild, or the
// refusal above while the precondition does not hold.
std::expected<FlatPattern, CadError> build_flat_pattern(ConstPartContext context);

// The dash pattern bend lines are drawn with: that of the "BEND" layer's pen (empty, one piece,
// were the layer to have no pen); the display mesh dashes them with it.
std::span<const double> bend_line_pattern();

// Builds the display from the part as of its last applied rebuild. A failure turns Flat Pattern
// off, empties the mesh and sets the status line to "Flat pattern: {error}".
void build_flat_pattern_display(PartContext context);

// The Flat Pattern command: nothing unless the precondition holds; then turns the display off
// (releasing the mesh) or on (building it; while it stays on, pending sheet-metal picks end).
void toggle_flat_pattern(PartContext context);

// Releases the built mesh and keeps Flat Pattern as it is: a change that asks for a rebuild
// makes the display stale, and the first frame after that rebuild builds it again.
void drop_flat_pattern_display(DocumentSession& session);

// Once per frame: rebuilds the display when it is shown and a newer rebuild was applied than the
// one it shows, or switches it off when that rebuild left the part unready for an unfold. Cheap
// otherwise.
void refresh_flat_pattern_display(PartContext context);

}  // namespace cad::ui
