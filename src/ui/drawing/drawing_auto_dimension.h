#pragma once
// Two commands that annotate the active sheet in one step: Auto Dimension adds overall and
// diameter dimensions to every view, Hole Callouts regenerates every hole callout from the
// model's Hole features. The drawing model does the geometry; this drives it, decides what is
// kept and replaced, and words the outcome for the status line. The command executor runs both
// only in drawing mode while drawing_sheet_has_views (drawing_sheet_commands.h) holds.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <cstddef>
#include <expected>
#include <string>

#include "document/annotations.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"
#include "drawing/hole_callout_layout.h"
#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// Appends the generated dimensions of every view, or none at all when a view fails ("Drawing
// auto-dimension failed: {}"); one undo step when any was added. Answers how many.
std::expected<std::size_t, std::string> drawing_auto_dimension(DrawingModeState& state);

// drawing_auto_dimension worded for the status line: "Auto-dimension added 2 dimensions", or the
// refusal.
std::string auto_dimension_command(DrawingModeState& state);

// Replaces every hole callout of the active sheet by sheet_hole_callouts (hole_callout_layout.h).
// One undo step; answers the
// number of callouts now on the sheet. When every layout pass fails the old callouts stay and
// the answer is "Hole callouts could not be placed: {}; the existing callouts were kept".
std::expected<std::size_t, std::string> drawing_hole_callouts(DrawingModeState& state, const Document& model,
                                                              const HoleCalloutLayout& layout);

// drawing_hole_callouts worded for the status line: "Generated 3 hole callouts", or the refusal.
std::string hole_callouts_command(DrawingModeState& state, const Document& model, const HoleCalloutLayout& layout);

}  // namespace cad::ui
