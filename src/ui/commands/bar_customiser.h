#pragma once
// The customiser of the shortcut bars: the edit rules on a bar's rows (add, remove, move), the
// opening of the window on the bar of the editing mode, and the window itself, which applies at
// most one edit or reset per frame and stores the result through set_shortcut_bar_rows.
// The state is `customize` of the application state. User-interface thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "ui/commands/shortcut_bars.h"
#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

enum class MoveDirection : std::uint8_t { Earlier = 0, Later = 1, RowAbove = 2, RowBelow = 3 };

struct AddToNewRow {
    AppCommand command;
};
struct AddToRow {
    std::size_t row = 0;  // past the last row: a new row
    AppCommand command;
};
struct RemoveFromBar {
    AppCommand command;
};
struct MoveOnBar {
    AppCommand command;
    MoveDirection direction = MoveDirection::Earlier;
};
using ShortcutBarEdit = std::variant<AddToNewRow, AddToRow, RemoveFromBar, MoveOnBar>;

// Applies the edit; true when the rows changed. A command is never added twice, a row left empty
// disappears, and moves that cannot happen (first of a row earlier, the only command of the last
// row further down) change nothing.
bool edit_shortcut_bar(CommandRows& rows, const ShortcutBarEdit& edit);
// The row and the position in it of the first equal command.
std::optional<std::pair<std::size_t, std::size_t>> find_command_in_rows(const CommandRows& rows,
                                                                        const AppCommand& command);
// Whether a registry row passes the command list's filter (trimmed, lower-cased, found in the
// lower-case title or in one keyword).
bool command_matches_filter(std::string_view title, std::span<const std::string_view> keywords,
                            std::string_view filter);

// Opens the window on the bar: the last row as target, no filter, no pick.
void open_customize_bar(AppState& app, ShortcutBar bar);

// The window, every frame while it is open.
void customize_window(UiContext& ctx, AppState& app);

}  // namespace cad::ui
