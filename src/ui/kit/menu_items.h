#pragma once
// The widgets every drop-down menu of the window is made of: a menu title or submenu row that
// opens a popup, a row with an icon, label and shortcut text (greyed with its reason when it
// cannot be chosen), a radio row, the hover text of the item just drawn, and the width one row
// needs to keep its label and right-aligned shortcut text on one line. The rows that know
// commands are built on these in the commands wing (ui/commands/command_menu_items.h).
//
// Each widget is an accessibility node (role, label, enabled) and honours the table's click
// requests, so the test mode can open a menu and choose a row. The rows take plain values: the
// theme as `dark`, icon ids, label and shortcut texts. User-interface thread, inside a toolkit
// window or popup.

#include <optional>
#include <string_view>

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
    // Why a disabled row cannot be chosen: its hover text and its node's description. Ignored
    // while the row is enabled; none leaves both to the caller.
    std::optional<std::string_view> disabled_reason{};
};

// A row with a 16-point icon before its label and the shortcut text at the right, in the dark or
// light theme's icon colours; true when an enabled row was clicked (pointer, keyboard or a click
// request).
bool menu_row_with_icon(UiContext& ctx, bool dark, const MenuRowLook& row);

// A row whose icon is a shape of the icon set rather than a command's; always enabled.
bool menu_icon_row(UiContext& ctx, bool dark, std::string_view label, VectorIconId icon);

// A radio row; true when it was clicked while not selected.
bool menu_radio(UiContext& ctx, std::string_view label, bool selected);

// The hover text of the item just added, wrapped at a readable width.
void show_hover_text(std::string_view text);

// A menu title or submenu row; true while its popup is open, and then pair with end_menu().
bool begin_menu(UiContext& ctx, std::string_view label);
void end_menu();

// The width one row needs: its label in the button font plus the item spacing, twice the button
// padding and 16; with a shortcut text, that text at 11 points plus the item spacing and 24.
float menu_row_width(UiContext& ctx, std::string_view label, std::optional<std::string_view> shortcut);
// Makes the menu being drawn at least that wide.
void set_menu_min_width(float width);

}  // namespace cad::ui
