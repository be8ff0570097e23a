#pragma once
// Two commands that annotate the active sheet in one step: Auto Dimension adds overall and
// diameter dimensions to every view, Hole Callouts regenerates every hole callout from the
// model's Hole features. The drawing model does the geometry; this drives it, decides what is
// kept and replaced, and words the outcome for the status line. The command executor runs both
// only in drawing mode while drawing_sheet_has_views (drawing_sheet_commands.h) holds.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "document/annotations.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"
#include "ui/drawing/drawing_mode_state.h"

namespace cad::ui {

// Appends the generated dimensions of every view, or none at all when a view fails ("Drawing
// auto-dimension failed: {}"); one undo step when any was added. Answers how many.
std::expected<std::size_t, std::string> drawing_auto_dimension(DrawingModeState& state);

// drawing_auto_dimension worded for the status line: "Auto-dimension added 2 dimensions", or the
// refusal.
std::string auto_dimension_command(DrawingModeState& state);

// How the callouts of a standard drawing are laid out around its views, bound by the caller to
// the model's hole list. Both see the page as it is without hole callouts.
struct HoleCalloutLayout {
    // The areas the views, the annotations and the BOM already take on the composed sheet.
    std::function<std::vector<SheetRect>(const DrawingSheetPage& page, double sheet_scale)> occupied_areas;
    // The callouts of layout pass 0, 1 or 2 clear of `occupied`, or why the pass placed nothing.
    std::function<std::expected<std::vector<DrawingAnnotation>, std::string>(
        const DrawingSheetPage& page, double sheet_scale, std::uint8_t pass, std::span<const SheetRect> occupied)>
        place_pass;
};

// Replaces every hole callout of the active sheet: from the model's Hole features alone when the
// sheet has no standard-view set, else by the first layout pass after which the sheet still fits
// its paper (the last pass that placed anything when none does). One undo step; answers the
// number of callouts now on the sheet. When every layout pass fails the old callouts stay and
// the answer is "Hole callouts could not be placed: {}; the existing callouts were kept".
std::expected<std::size_t, std::string> drawing_hole_callouts(DrawingModeState& state, const Document& model,
                                                              const HoleCalloutLayout& layout);

// drawing_hole_callouts worded for the status line: "Generated 3 hole callouts", or the refusal.
std::string hole_callouts_command(DrawingModeState& state, const Document& model, const HoleCalloutLayout& layout);

}  // namespace cad::ui
