#pragma once
// The Measure panel: what the selection in the 3D view measures (document/part_measure.h).
// `measure_panel` builds the report of the mode and selection (a kernel call or two); `assembly_measure_panel` is the
// side panel itself, drawn each frame while the Measure tool is open, which rebuilds the report only when its inputs
// change. UI thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/state/view_context.h"
#include "ui/view3d/core/measure_state.h"

namespace cad::ui {

struct AppState;
class UiContext;

// The report of the current editor mode and selection.
// One result row of the Measure panel: the name with a "Copy" button ("Copy {name}") that puts
// the value and its suffix on the clipboard, then the value with its suffix, wrapped, then 4
// points of space.
void measure_value_copy_row(const MeasureRow& row, UiContext& ctx);
void measure_value_row(const MeasureRow& row, UiContext& ctx);

MeasureReport measure_panel(ConstViewContext context);

// A hash of everything the report reads: the selection, the display unit, the bodies with their
// shapes and densities, and every feature's result shape and reference point.
std::uint64_t measure_input_hash(ConstViewContext context);

// The panel's body, each frame while the tool is open: the report recomputed when the input hash
// changed, then the message and the rows, or "Select geometry in the viewport to measure it."
void assembly_measure_panel(UiContext& ctx, ViewContext context);

// The messages of the panel.
inline constexpr std::string_view kMeasureHint = "Select geometry in the viewport to measure it.";

}  // namespace cad::ui
