#pragma once
// The fixed 32-point panel along the window's top edge that holds the top bar (menu bar, quick
// command buttons, title). Nothing inside it runs a command while it is drawn: its menus and
// buttons write one pending command (the frame's last control wins), and once the panel is
// finished the command runs when it is still available, or is dropped without a word. Called
// once per frame by the frame, before the command manager's band. User-interface thread.

#include <filesystem>
#include <span>

#include "ui/kit/context.h"
#include "ui/kit/panels.h"
#include "ui/state/app_state.h"

namespace cad::ui {

inline constexpr float kTopMenuPanelHeight = 32.0f;

// The panel with the recent documents the caller lists, most recent first.
void top_menu_panel(UiContext& ctx, AppState& app, PanelLayout& layout,
                    std::span<const std::filesystem::path> recent_files);
// The panel as the frame draws it, with the state's recent files.
void top_menu_panel(UiContext& ctx, AppState& app, PanelLayout& layout);

}  // namespace cad::ui
