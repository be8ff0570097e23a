#pragma once
// The top bar: the single row at the top of the window with the menu bar, three groups of quick
// command buttons that fold one by one into a "More" menu as the window narrows, and the document
// title at the right edge. The folding rule and the button colours are plain functions; the rest
// draws through the toolkit. Like the menus, nothing here runs a command: a used button writes
// its command into the pending slot of the top menu panel. User-interface thread.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "ui/commands/menus.h"
#include "ui/kit/context.h"
#include "ui/kit/painter.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// One square icon-only button of a quick group; its icon is the command's.
struct QuickCommand {
    std::string_view hover;
    AppCommand command;
};

struct QuickCommandGroup {
    std::string_view title;
    std::span<const QuickCommand> entries;
};

// "Document" (New, Open, Save), "Edit History" (Undo, Redo) and "Document Actions" (Rebuild,
// Document Properties, Options), in the bar's order.
std::span<const QuickCommandGroup> quick_command_groups();

// The hover text of an unavailable quick button: "Nothing to undo yet", "Nothing to redo yet",
// "Already rebuilding", otherwise "Not available right now".
std::string_view quick_unavailable_reason(const AppCommand& command);

// How many leading groups the bar shows in full, for groups of these button counts and the width
// left after the menu bar. 236 points stay for the search field and the title; a button takes
// 32, a group after the first 14 more; when not every group fits, "More" and its gap take 70.
std::size_t quick_groups_that_fit(std::span<const std::size_t> button_counts, float width);

// The colours of the quick buttons in a theme (premultiplied).
struct QuickButtonColors {
    Color32 panel;
    Color32 pressed_fill, pressed_outline;
    Color32 hover_fill, hover_outline;
    Color32 icon, icon_accent, icon_unavailable;
};
const QuickButtonColors& quick_button_colors(bool dark);

// The bar's body inside the top menu panel.
void top_bar(UiContext& ctx, AppState& app, const MenuLists& lists, PendingCommand& pending, std::string_view title);

}  // namespace cad::ui
