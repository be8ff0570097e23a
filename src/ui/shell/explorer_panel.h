#pragma once
// The explorer: a slide-out task pane floating over the right edge of the central area (the 3D
// view or the drawing canvas). A rail of three tab buttons, "Home", "Templates" and "History",
// is always there; a tab opens the body to the rail's left with the page of that tab
// (home_page.h). The body only collects actions; the panel carries them out after drawing, and
// commands go through the normal dispatch so that their availability and the unsaved-changes
// prompt apply.
//
// The frame calls `explorer_panel` once per frame after the central panel, on the UI thread. The
// state between frames and the recent documents and folders as found on disk, looked up only
// while the body is open, are the shell's (`explorer_state`, `shell_app_state`, shell_app_state.h). The decisions (tab
// clicks, the edit latch, a click outside, and the geometry of explorer_geometry.h, which the 3D
// view shares) are plain functions so that tests need no window.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/kit/theme_visuals.h"
#include "ui/shell/home_page.h"
#include "ui/state/app_state.h"
#include "ui/view3d/explorer_geometry.h"

namespace cad::ui {

// ---- state changes ----------------------------------------------------------------------------

// A click on the rail tab `tab` (0 Home, 1 Templates, 2 History): closes the body open on that
// tab, switches to it from another, opens on it when closed. Entering Home from another tab
// shows the full home view again.
void explorer_tab_clicked(ExplorerState& state, std::uint8_t tab);
// Starting an edit closes an unpinned body once: when an edit target appears (never in assembly
// mode) while the body is open. Reopening it during the edit is allowed.
void explorer_edit_latch(ExplorerState& state, bool assembly_mode, bool edit_target);
// A completed click at `click` outside the panel as drawn (`panel`) closes an unpinned body.
void explorer_click_outside(ExplorerState& state, const Rect& panel, std::optional<Pos2> click);

// ---- the frame --------------------------------------------------------------------------------

// One frame: the edit latch, the disk lists while open, the rail and the body, a click outside,
// then the collected actions.
void explorer_panel(UiContext& ctx, AppState& app, const Rect& central);

// One rail tab, max(min_height, 40) high; true when clicked (the state is already changed).
bool explorer_tab_button(UiContext& ctx, const TreePalette& palette, ExplorerState& state, std::uint8_t tab,
                         bool selected, float width, float min_height);
// The body's frame (palette 3 fill, palette 4 outline, left corners rounded) around `body`.
void explorer_body_frame(UiContext& ctx, const TreePalette& palette, const Rect& rect,
                         const std::function<void()>& body);
// The rail's frame (palette 17 fill, a palette 18 line on its left edge while no body is shown).
void explorer_rail_frame(UiContext& ctx, const TreePalette& palette, const Rect& rect, bool body_shown,
                         const std::function<void()>& body);

// The rail's content: 6 points of space, then the three tabs, each selected while the body is
// open on it.
void task_pane_page_strip(UiContext& ctx, const TreePalette& palette, ExplorerState& state, float width,
                          float min_height);
// The body's first row: the page title, then "Close" (hover "Close task pane") and "Pin" /
// "Pinned" at its right end.
void task_pane_header(UiContext& ctx, ExplorerState& state, Color32 text_color);
// The body's layout: item spacing 6 across and 4 down, the header, a separator, the Templates
// page's Refresh button, and the page in a scroll area `explorer_body_content_width` wide.
float explorer_body_content_width(float body_width);  // the body less 18 points, at least 1
void explorer_body_layout(UiContext& ctx, const TreePalette& palette, ExplorerState& state, float body_width,
                          const HomePageInputs& inputs);
// The rail's layout inside its frame, which scrolls when the tabs are taller than the view.
void explorer_rail_layout(UiContext& ctx, const TreePalette& palette, ExplorerState& state, float width,
                          float min_height);
// The body: its frame around its layout.
void task_pane_card(UiContext& ctx, const TreePalette& palette, ExplorerState& state, const Rect& rect,
                    const HomePageInputs& inputs);
// "Refresh": appends RefreshTemplates.
void home_refresh_button(UiContext& ctx, std::vector<HomePageAction>& actions);

}  // namespace cad::ui
