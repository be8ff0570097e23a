#include "ui/state/page_command.h"

#include "ui/state/app_state.h"

namespace cad::ui {

std::optional<PickFilter> pm_command_pick_filter(const AppState& state) {
    if (!state.pm_command) return std::nullopt;
    return state.pm_command->command->pick_filter();
}

}  // namespace cad::ui
