#pragma once
// The drawing properties panel that the property editor shows in drawing mode: the selected
// dimension's block, then the sheet properties, then the printing note. One function draws it
// once a frame; everything its blocks change in the working copy during the frame becomes one
// undo step, and each report of an action replaces the status line. UI thread only.

namespace cad::ui {

struct AppState;
class UiContext;

void drawing_properties_panel(UiContext& ctx, AppState& state);

}  // namespace cad::ui
