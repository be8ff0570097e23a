#pragma once
// The rows above the drawing canvas while a view tool is active: the tool's panel of choices
// (parent view, scale, orientation, section and break settings, Place to right, Cancel) and the
// prompt of what to click next. At most one tool is active, so at most one group is shown.
//
// UI thread. Every change is written straight into the drawing state and takes effect in the
// same frame.

#include "ui/context.h"

namespace cad::ui {

struct AppState;

// The panel and prompt of the active view tool (Detail, Projected, Model View, Section, Break);
// nothing for the other tools.
void view_tool_rows(UiContext& ctx, AppState& state);

}  // namespace cad::ui
