#pragma once
// The drawing properties panel that the property editor shows in drawing mode: the selected
// dimension's block, the sheet properties, the overall-dimension menu, the view edit sections,
// the refresh from the saved source and the printing note. One function draws it once a frame;
// everything the blocks before the refresh change in the working copy during the frame becomes
// one undo step (the refresh commands record their own), and each report of an action replaces
// the status line. UI thread only.

#include <functional>

#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
class UiContext;

// `commands` reach the live and saved source for the section re-cut and the refreshes.
void drawing_properties_panel(UiContext& ctx, DrawingContext context,
                              DrawingViewCommands& commands = live_drawing_view_commands());

// The panel as the body of the properties scroll area: runs `drawing_properties_panel` on the
// captured state and commands, which must outlive the closure (one frame).
std::function<void(UiContext&)> properties_panel_closure(DrawingContext context,
                                                         DrawingViewCommands& commands = live_drawing_view_commands());

}  // namespace cad::ui
