#pragma once
// The collapsing "Revision table" section at the foot of the rows above the drawing canvas: the
// working copy's revision rows, editable in place, and the line that adds a new one.
//
// UI thread.

#include "ui/context.h"

namespace cad::ui {

struct AppState;

void revision_table_section(UiContext& ctx, AppState& state);

}  // namespace cad::ui
