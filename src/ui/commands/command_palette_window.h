#pragma once
// The per-frame host of the command palette window and of the shortcut-bar popups. The frame
// calls command_palette_controller after the panels while the palette state is open; it draws
// the palette (kind 0) or the bar popup of the state's kind, and after drawing runs the picked
// command through the dispatcher and closes what was asked to close. The decisions it follows
// are the plain functions of command_palette.h and shortcut_bars.h. User-interface thread.

#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// Points the palette window's centre stands above the main window's centre.
inline constexpr float kPaletteRaise = 80.0f;
inline constexpr float kPaletteFieldWidth = 440.0f;
inline constexpr float kPaletteListHeight = 320.0f;

void command_palette_controller(UiContext& ctx, AppState& app);

}  // namespace cad::ui
