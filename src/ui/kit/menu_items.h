#pragma once
// The widgets every drop-down menu of the window is made of: a menu title or submenu row that
// opens a popup, a command row (icon, label, shortcut text, greyed with its reason while the
// command cannot run), an icon row with a direct effect, a radio row, a dimmed label, and the
// minimum width that keeps a menu's labels and right-aligned shortcut texts on one line.
//
// Each widget is an accessibility node (role, label, enabled) and honours the table's click
// requests, so the test mode can open a menu and choose a row. A command row never runs its
// command: it writes it into the caller's pending slot, which the panel that hosts the menus
// dispatches once it has been drawn. User-interface thread, inside a toolkit window or popup.

#include <optional>
#include <span>
#include <string_view>

#include "ui/state/app_command.h"
#include "ui/state/app_state.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"

namespace cad::ui {

// One row as the row widget draws it this frame.
struct MenuRowLook {
    std::string_view label;
    std::optional<std::string_view> shortcut;
    bool selected = false;
    CommandIconId icon = kNoVectorCommandIcon;
    bool enabled = true;
    // A symbol-atlas cell drawn instead of the command icon (the tree's menus); -1 for none.
    int symbol_cell = -1;
};

// A row with a 16-point icon before its label and the shortcut text at the right; true when an
// enabled row was clicked (pointer, keyboard or a click request).
bool menu_row_with_icon(UiContext& ctx, const AppState& state, const MenuRowLook& row);

// A command row: enabled exactly while the command is available, greyed otherwise with the
// reason as its hover text; a click writes the command into `pending`, replacing what was there.
void menu_command_item(UiContext& ctx, const AppState& state, std::string_view label, const AppCommand& command,
                       PendingCommand& pending);

// A row whose icon is a shape of the icon set rather than a command's; always enabled.
bool menu_icon_row(UiContext& ctx, const AppState& state, std::string_view label, VectorIconId icon);

// A radio row; true when it was clicked while not selected.
bool menu_radio(UiContext& ctx, std::string_view label, bool selected);

// The hover text of the item just added, wrapped at a readable width.
void show_hover_text(std::string_view text);


// A menu title or submenu row; true while its popup is open, and then pair with end_menu().
bool begin_menu(UiContext& ctx, std::string_view label);
void end_menu();

// A label and the command whose shortcut text the row shows, for the width measurement.
struct MenuWidthRow {
    std::string_view label;
    AppCommand command;
};
// The width the widest row needs: its label in the button font plus the item spacing, twice the
// button padding and 16; when the command has a shortcut text, that text at 11 points plus the
// item spacing and 24. 0 for no rows.
float menu_min_width(UiContext& ctx, std::span<const MenuWidthRow> rows);
// Makes the menu being drawn at least that wide.
void set_menu_min_width(float width);

}  // namespace cad::ui
