#pragma once
// The command manager: the tabbed band of command buttons under the menu bar. This header holds
// its decisions as plain functions over the application state (which tabs are offered, which
// rows a tab shows in which groups, how wide a group is, how many groups fit before "More",
// which buttons show as pressed, the shortcut and hover texts), and the bar itself, which draws
// them and dispatches the clicked command. Everything runs on the user-interface thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/commands/command_bar_cells.h"
#include "ui/kit/context.h"
#include "ui/state/app_state.h"
#include "ui/state/view_context.h"

namespace cad::ui {

// The tabs offered in the editor mode, in their order.
std::vector<CommandTab> visible_command_tabs(const DocumentSession& session);

// A labelled group of a tab, its cells in registry order.
struct CommandGroup {
    std::string_view title;
    std::vector<CommandBarEntry> entries;
};
// The groups of a tab: its own rows (the Sketch tab filtered by the mode) and the rows that a
// placement override brings in, grouped by name in order of first appearance.
std::vector<CommandGroup> command_manager_groups(const DocumentSession& session, CommandTab tab);

// The Sketch group of exactly the two rows that start a sketch, shown side by side.
bool is_sketch_pair_group(const CommandGroup& group);
// The width of a Sketch-tab group, from its labels at 10 points.
float toolbar_label_width(UiContext& ctx, const CommandGroup& group);
// The width the bar gives a group in that tab.
float command_group_width(UiContext& ctx, CommandTab tab, const CommandGroup& group);

// How many leading groups the bar shows and whether the rest go under "More".
struct GroupFold {
    std::size_t shown = 0;
    bool more = false;
    friend bool operator==(const GroupFold&, const GroupFold&) = default;
};
// Groups stand 16 apart; when they do not all fit in `available`, the More button and its gap
// take 80 and the longest prefix that fits in the rest is shown.
GroupFold fold_command_groups(std::span<const float> widths, float available);

// The tab that shows the row of that title, when it is offered now.
std::optional<CommandTab> command_tab_of_title(const DocumentSession& session, std::string_view title);

// Whether the command shows as on (a pressed button, a ticked menu box), its availability aside:
// its record's answer (CommandRecord::is_on), the one the buttons and the menus both read.
bool command_is_active(const AppState& app, const AppCommand& command);

// The longer hover text that some command bar buttons show instead of their title.
std::optional<std::string_view> command_bar_description(const DocumentSession& session, const AppCommand& command);

// What a menu needs to show one command entry this frame.
struct MenuCommandEntry {
    std::string label;
    std::optional<std::string_view> shortcut;
    std::uint8_t icon = 0;  // the command icon id
    bool enabled = false;
    std::string disabled_hover;  // the reason, shown only while the entry is disabled
};
MenuCommandEntry menu_command_entry(const AppState& app, std::string_view label, const AppCommand& command);

// The bar inside the top panel's rectangle: groups, "More", the tab strip; dispatches at most one
// command per frame.
void command_manager_bar(UiContext& ctx, AppState& app, const Rect& area);

}  // namespace cad::ui
