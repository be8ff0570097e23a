#pragma once
// The command buttons of the command manager and the headers of its tab strip. A button shows a
// registry row: its icon and label in the theme's colours while the row's predicate holds, greyed
// with the reason on hover otherwise, and it never reports a click while unavailable. Each button
// registers an accessibility node (a button named by the row's title, enabled or not) and honours
// the table's click requests. User-interface thread, inside a toolkit window.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/commands/command_registry.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

enum class CommandButtonKind : std::uint8_t { Bar, Wide, Small };

// The hover text of a button: for an available row its title with the shortcut (or, on the bar's
// large buttons, a longer description for a few commands); for an unavailable row the reason.
std::string command_button_hover_text(const AppState& app, const CommandSpec& row, CommandButtonKind kind);

// The large button of the bar: 50 high, max(label + 16, 56) wide (10 more with the flyout arrow).
bool command_bar_button(UiContext& ctx, const AppState& app, const CommandSpec& row, bool arrow);
// A button of a given width, 50 high, with a smaller icon and label (Sketch-tab groups).
bool command_bar_button_b(UiContext& ctx, const AppState& app, const CommandSpec& row, float width);
// A 28 x 24 icon-only button (Sketch-tab groups of several rows).
bool command_bar_button_c(UiContext& ctx, const AppState& app, const CommandSpec& row);

// A 36 x 36 icon-only button of a shortcut-bar popup for any command, named by the given title;
// hover text: the title with its shortcut, or why the command cannot run now.
bool command_popup_button(UiContext& ctx, const AppState& app, const AppCommand& command, std::string_view title);
// The same face, `side` points square, for a bar whose clicks its owner routes (the view's
// selection toolbar): `hovered` says whether the pointer is over it, and it reports no click.
void command_icon_square(UiContext& ctx, const AppState& app, const AppCommand& command, std::string_view title,
                         float side, bool hovered);

// One header of the tab strip: (label width at 12 points) + 24 wide, 24 high; true when clicked.
bool command_tab_header(UiContext& ctx, const IconPalette& palette, std::string_view label, bool selected);

}  // namespace cad::ui
