#pragma once
// The one entry point of every command, for the wings below the commands wing: a page, a panel or
// a context menu issues a command through it without knowing the executor. Defined with the
// executor in commands/command_executor.cpp; interface thread, inside the frame.

#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

// Runs one command from any source: dropped when it is not available now, parked behind the
// unsaved-changes prompt when it would replace a document with unsaved changes.
void dispatch_app_command(AppState& state, const AppCommand& command);

}  // namespace cad::ui
