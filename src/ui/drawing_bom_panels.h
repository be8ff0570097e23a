#pragma once
// The first rows above the drawing canvas: the update-views banner while the views are older than
// their model, then the BOM rows (the part BOM, or the assembly BOM with its item chooser, note
// and tool prompts). Drawn every frame by the canvas; reports go to the status line.
//
// UI thread.

#include "ui/context.h"

namespace cad::ui {

struct AppState;

// The banner and the BOM rows, in that order; nothing when there is nothing to show.
void source_and_bom_rows(UiContext& ctx, AppState& state);

}  // namespace cad::ui
