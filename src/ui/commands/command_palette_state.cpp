/*
 * Hands out references into one CommandsAppState, kept in the Commands slot of the application's
 * wings. Every accessor goes through the same slot lookup, so a change made through one reference,
 * such as a new query, is what the next caller reads.
 */
#include "ui/commands/command_palette_state.h"

#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

CommandsAppState& commands_app_state(AppState& app) { return app.wings[Wing::Commands].get<CommandsAppState>(); }
const CommandsAppState& commands_app_state(const AppState& app) {
    return app.wings[Wing::Commands].get<CommandsAppState>();
}

}  // namespace

CommandPaletteState& command_palette(AppState& app) { return commands_app_state(app).palette; }
const CommandPaletteState& command_palette(const AppState& app) { return commands_app_state(app).palette; }
CommandSearchState& command_search(AppState& app) { return commands_app_state(app).search; }
BarCustomizerState& bar_customiser(AppState& app) { return commands_app_state(app).customize; }
std::vector<AppCommand>& queued_tab_commands(AppState& app) { return commands_app_state(app).tab_commands; }

}  // namespace cad::ui
