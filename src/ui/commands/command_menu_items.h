#pragma once
// The menu rows that know commands, built on the toolkit's rows (ui/kit/menu_items.h): a command
// row that asks the command manager for its label, icon, shortcut text and availability, and the
// width a menu's command rows need with their shortcut texts. The menus and their submenus call
// them. A command row never runs its command: it writes it into the caller's pending slot, which
// the panel that hosts the menus dispatches once it has been drawn. User-interface thread, inside
// a toolkit window or popup.

#include <span>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/menu_items.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// A command row: enabled exactly while the command is available, greyed otherwise with the
// reason as its hover text; a click writes the command into `pending`, replacing what was there.
void menu_command_item(UiContext& ctx, const AppState& app, std::string_view label, const AppCommand& command,
                       PendingCommand& pending);

// A label and the command whose shortcut text the row shows, for the width measurement.
struct MenuWidthRow {
    std::string_view label;
    AppCommand command;
};
// The width the widest row needs (menu_row_width with the command's shortcut text); 0 for no rows.
float menu_min_width(UiContext& ctx, std::span<const MenuWidthRow> rows);

}  // namespace cad::ui
