// The command rows of the menus: the command manager's entry for a command turned into the
// toolkit's row look, and the widest row of a menu measured with the shortcut table's texts.
#include "ui/commands/command_menu_items.h"

#include <algorithm>

#include "ui/commands/command_manager.h"
#include "ui/commands/shortcut_bars.h"

namespace cad::ui {

void menu_command_item(UiContext& ctx, const AppState& app, std::string_view label, const AppCommand& command,
                       PendingCommand& pending) {
    const MenuCommandEntry entry = menu_command_entry(app, label, command);
    MenuRowLook look{entry.label, entry.shortcut, false, entry.icon, entry.enabled};
    look.disabled_reason = entry.disabled_hover;
    if (menu_row_with_icon(ctx, app.theme == ThemeMode::dark, look)) pending = command;
}

float menu_min_width(UiContext& ctx, std::span<const MenuWidthRow> rows) {
    float widest = 0.0f;
    for (const MenuWidthRow& row : rows)
        widest = std::max(widest, menu_row_width(ctx, row.label, shortcut_text(row.command)));
    return widest;
}

}  // namespace cad::ui
