/*
 * Passes on the pick filter of the open new-feature command, or none when no such command is open.
 */
#include "ui/part/page_command.h"

#include "ui/part/part_live_tab_state.h"

namespace cad::ui {

std::optional<PickFilter> pm_command_pick_filter(const PartLiveTabState& part_pages) {
    const ActivePmCommand* open = part_pages.new_command();
    if (!open) return std::nullopt;
    return open->command->pick_filter();
}

}  // namespace cad::ui
