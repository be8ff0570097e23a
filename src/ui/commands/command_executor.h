#pragma once
// Running commands: the one entry point that every source of commands calls (menus, the command
// manager, the palette, shortcut keys, context menus, the test harness), and the executor that
// runs the handler the command's own wing registered (ui/state/command_table.h).
//
// Dispatch guards the executor: it drops commands that are not available now, queues the commands
// that change the tab until the panels are drawn, and parks commands that would replace a document
// with unsaved changes until the unsaved-changes prompt answers.
// Everything runs on the user-interface
// thread inside the frame.

#include <cstdint>
#include <string>

#include "ui/state/app_command.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The dispatch behind dispatch_app_command: drops a command that is not available now, queues one
// that changes the tab (CommandFlags::changes_tab) for run_tab_commands, parks one that would
// replace a document with unsaved changes, else performs it.
void dispatch_to_executor(AppState& app, const AppCommand& command);
// Runs the queued commands that change the tab, in the order they came, and those they queue in
// turn; called once the frame's panels are drawn, where nothing holds a tab's state. A prompt one
// of them opens drops the rest.
void run_tab_commands(AppState& app);
// Hands dispatch_to_executor to the state floor as the body of dispatch_app_command; at start-up.
void install_command_dispatch();

// Performs the command when it is available now; the unsaved-changes prompt and
// resolve_parked_command call it directly for the command they release.
void execute_app_command(AppState& app, const AppCommand& command);
// The prompt's answer for the parked command: 0 saves first and runs it once the document is
// saved, 1 runs it without saving, any other value drops it.
void resolve_parked_command(AppState& app, std::uint8_t choice);

}  // namespace cad::ui
