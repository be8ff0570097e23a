/*
 * Fetches the shell's application-wide state from the application's Shell slot, for writing or for
 * reading.
 */
#include "ui/shell/core/shell_app_state.h"

#include "ui/state/app_state.h"

namespace cad::ui {

ShellAppState& shell_app_state(AppState& app) { return app.wings[Wing::Shell].get<ShellAppState>(); }
const ShellAppState& shell_app_state(const AppState& app) { return app.wings[Wing::Shell].get<ShellAppState>(); }

}  // namespace cad::ui
