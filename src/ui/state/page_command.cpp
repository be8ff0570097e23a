#include "ui/state/page_command.h"

#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

std::optional<PickFilter> pm_command_pick_filter(const AppState& state) {
    if (!state.part_mode->pm_command) return std::nullopt;
    return state.part_mode->pm_command->command->pick_filter();
}

}  // namespace cad::ui
