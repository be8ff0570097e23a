#pragma once
// The editing banner: the middle group of the status bar's row, a pill naming what is edited
// ("Editing Part", "Editing Sketch1", "Editing 3DSketch1 (YZ)"). Drawn by the status bar on the
// user-interface thread; it keeps no state.

#include <string>

#include "ui/app_state.h"
#include "ui/context.h"
#include "ui/status_bar.h"

namespace cad::ui {

// The pill's text for the editor mode; a sketch that is not found leaves its name empty.
std::string editing_banner_text(const AppState& state);

// The pill's width at the status bar's text size: the text and 4 points each side.
float editing_banner_width(UiContext& ctx, const AppState& state);

// Draws the pill at the cursor: accent border, pill fill, the text in the primary colour.
void editing_context_banner(UiContext& ctx, const AppState& state, const ThemePalette& palette);

}  // namespace cad::ui
