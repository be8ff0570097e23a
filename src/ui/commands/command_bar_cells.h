#pragma once
// The cells of the command manager's rows: the commands of one group turned into cells (a flyout
// group's commands share one cell), their widths, drawing a row of them, the separator between
// groups and the caption under a group; and the row with which a popup lists an unavailable
// command. Called by the command manager bar every frame on the user-interface thread; nothing
// here keeps state between frames. The registry rows are referenced, never copied.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/commands/command_registry.h"
#include "ui/kit/context.h"
#include "ui/kit/painter.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// One cell: a single row, or the rows of one flyout shown behind the button of the first.
struct CommandBarEntry {
    std::vector<const CommandSpec*> rows;
    bool flyout = false;
    [[nodiscard]] const CommandSpec* first() const { return rows.empty() ? nullptr : rows.front(); }
    friend bool operator==(const CommandBarEntry&, const CommandBarEntry&) = default;
};

// A flyout's cell stands where its first command stood; a flyout of one row becomes a single.
std::vector<CommandBarEntry> group_command_entries(std::span<const CommandSpec* const> rows);

// A bar button's width for its title: max(title width at 11 points + 16, 56), with 10 more in
// the title term for a flyout's drop-down mark.
float bar_button_width(UiContext& ctx, std::string_view title, bool flyout);
// bar_button_width of the entry's first row; an empty flyout 0.
float command_bar_entry_width(UiContext& ctx, const CommandBarEntry& entry);
// One width per bar item, in order.
std::vector<float> bar_button_widths(UiContext& ctx, std::span<const CommandBarEntry> entries);
// The width of a bar of items of those widths: their sum with 4 points between neighbours.
float bar_row_width(std::span<const float> widths);

// Draws the row's buttons side by side; the last clicked cell's first row is written to `picked`.
void show_command_bar_entries(UiContext& ctx, const AppState& app, std::span<const CommandBarEntry> entries,
                              std::optional<AppCommand>& picked);

// An 8 x 64 slot with a 1-point vertical line through its centre, inset 6 at both ends.
void command_bar_separator(UiContext& ctx, Color32 color);
// A width x 14 strip with the text centred at 11 points.
void command_group_caption(UiContext& ctx, float width, std::string_view text, Color32 color);

}  // namespace cad::ui
