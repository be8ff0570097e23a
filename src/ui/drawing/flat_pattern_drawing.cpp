/*
 * Unfolds the session's last rebuild and projects the result onto a copy of the drawing's sheets
 * at a given point. Placement checks its input first, then unfolds, picks a scale from the views
 * already present and projects. Loading the finished document into the drawing state comes last,
 * so an earlier refusal has nothing to roll back.
 */
#include "ui/drawing/flat_pattern_drawing.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <cmath>
#include <utility>

#include "drawing/page_view_projection.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr std::string_view kFlatPatternViewName = "Flat Pattern";

// The sheet's drawing scale as its other views show it: the first view that is not itself a
// flat pattern and has a usable scale, 1 when there is none.
double flat_pattern_view_scale(const DrawingModeState& drawing) {
    for (const DrawingView& view : drawing.working.views) {
        if (view.name == kFlatPatternViewName) continue;
        // Zero, negative, NaN and infinite scales are passed over: with Front at 0 and Top at 0.5,
        // the result is 0.5.
        if (std::isfinite(view.scale) && view.scale > 0) return view.scale;
    }
    return 1.0;
}

}  // namespace

std::expected<FlatPattern, CadError> build_flat_pattern_for_drawing(ConstDrawingContext context) {
    if (!flat_pattern_view_ready(context))
        return std::unexpected(CadError::other(std::string(kFlatPatternDrawingNotReady)));
    return unfold_last_rebuild(context.session);
}

std::expected<std::string, std::string> place_flat_pattern_drawing(DrawingContext context, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::unexpected(std::string("Flat Pattern placement must be finite"));
    // Repeats the check made by the build function so that a click gets this wording instead of
    // kFlatPatternDrawingNotReady.
    if (!flat_pattern_view_ready(context))
        return std::unexpected(std::string("Flat Pattern views require a live, rebuilt sheet-metal part"));
    auto pattern = build_flat_pattern_for_drawing(context);
    if (!pattern) return std::unexpected(pattern.error().to_string());

    DrawingModeState& drawing = drawing_mode_state(context.session);
    const double scale = flat_pattern_view_scale(drawing);
    PageViewProjectors projectors;
    auto placed = project_flat_pattern_layers(drawing.working.format_style, collect_drawing_sheets(drawing), x, y,
                                              *pattern, scale, projectors);
    if (!placed) return std::unexpected(std::move(placed.error()));
    // Composed before the load, which moves the document this message is worked out from.
    std::string status = placement_fit_message(placed->document, placed->fits_paper, "Placed Flat Pattern view");
    load_drawing_sheets(drawing, std::move(placed->document));
    return status;
}

std::string LiveDrawingViewCommands::place_flat_pattern_drawing(DrawingContext app, double x, double y) {
    // Qualified because the bare name would find this member first and call itself without end.
    auto placed = cad::ui::place_flat_pattern_drawing(app, x, y);
    return placed ? std::move(*placed) : std::move(placed.error());
}

}  // namespace cad::ui
