#pragma once
// The one entry point of every command, for every wing: a page, a panel or a context menu issues a
// command through it without knowing the executor. The commands wing hands its dispatch to this
// floor at start-up (install_command_dispatch, ui/commands/command_executor.h), so that the
// wings below it reach the executor without calling up. Interface thread, inside the frame.

#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

// Runs one command from any source: dropped when it is not available now, parked behind the
// unsaved-changes prompt when it would replace a document with unsaved changes. A program that
// dispatches before a dispatch was installed stops (cad::fatal).
void dispatch_app_command(AppState& app, const AppCommand& command);

// The body of dispatch_app_command; installed once, before the first frame.
using AppCommandDispatch = void (*)(AppState& app, const AppCommand& command);
void install_app_command_dispatch(AppCommandDispatch dispatch);

}  // namespace cad::ui
