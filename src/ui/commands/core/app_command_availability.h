#pragma once
// Whether a command can run now and why not, for the wings below the commands wing: a tree row, a
// page or a panel greys out its entry and tells the reason without knowing the registry. Defined
// with the rest of availability in commands/command_availability.cpp; pure reads of the state on
// the interface thread.

#include <string_view>

#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

// Whether the command can run now; a command that no row and no list entry offers cannot.
bool is_command_available(const AppState& app, const AppCommand& command);
// The sentence that tells why the command cannot run now. Meaningful only for an unavailable
// command, but it answers for every command.
std::string_view command_unavailable_reason(const AppState& app, const AppCommand& command);

}  // namespace cad::ui
