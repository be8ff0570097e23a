#include "ui/commands/command_palette_state.h"

#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

CommandsAppState& commands_app_state(AppState& state) { return state.wings[Wing::Commands].get<CommandsAppState>(); }
const CommandsAppState& commands_app_state(const AppState& state) {
    return state.wings[Wing::Commands].get<CommandsAppState>();
}

}  // namespace

CommandPaletteState& command_palette(AppState& state) { return commands_app_state(state).palette; }
const CommandPaletteState& command_palette(const AppState& state) { return commands_app_state(state).palette; }
CommandSearchState& command_search(AppState& state) { return commands_app_state(state).search; }
BarCustomizerState& bar_customiser(AppState& state) { return commands_app_state(state).customize; }
std::vector<AppCommand>& queued_tab_commands(AppState& state) { return commands_app_state(state).tab_commands; }

}  // namespace cad::ui
