#pragma once
// The "Flat Pattern" view of a drawing made from the tab's live sheet-metal part: whether the
// part is ready to be unfolded for it, the unfold, and the view placed at a clicked sheet point
// at the scale of the sheet's other views. The Flat Pattern tool of the canvas reaches the
// placement through LiveDrawingViewCommands.
//
// UI thread, on the live tab; the drawing changes only when the placement succeeds.

#include <expected>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "sheet_metal/flat_pattern.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;

// Why the live part cannot be unfolded for a flat-pattern view while flat_pattern_view_ready (of
// drawing_source_checks.h) says no.
inline constexpr std::string_view kFlatPatternDrawingNotReady =
    "Finish the feature edit and rebuild the sheet body before placing a flat-pattern view";

// The live part unfolded for a flat-pattern view, or kFlatPatternDrawingNotReady while it is not
// ready.
std::expected<FlatPattern, CadError> build_flat_pattern_for_drawing(ConstDrawingContext context);

// Places the "Flat Pattern" view with its outline's lower-left corner at (x, y), at the scale of
// the first other view with a usable scale (1 without one), and answers "Placed Flat Pattern
// view" (with the paper warning when the sheet no longer fits). Refuses "Flat Pattern placement
// must be finite", "Flat Pattern views require a live, rebuilt sheet-metal part", the unfold's
// failure or the placement's, leaving the drawing as it was.
std::expected<std::string, std::string> place_flat_pattern_drawing(DrawingContext context, double x, double y);

}  // namespace cad::ui
