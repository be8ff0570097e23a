/*
 * Reads the pick filter of part mode's open new command; none when no such command is open.
 */
#include "ui/state/page_command.h"

#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

std::optional<PickFilter> pm_command_pick_filter(const PartModeState& part_mode) {
    const ActivePmCommand* open = part_mode.new_command();
    if (!open) return std::nullopt;
    return open->command->pick_filter();
}

}  // namespace cad::ui
