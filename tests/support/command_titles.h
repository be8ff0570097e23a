#pragma once
// The title under which a command is offered now, as the palette lists it: for the tests that
// check the titles of the list kinds (recent files, part templates, configurations).

#include <string>

#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The title of the first palette entry whose command equals `command` (payload included): its
// row's title or its list entry's title ("New From Template: bracket"); "Command" when no entry
// offers it.
std::string command_title(const AppState& app, const AppCommand& command);

}  // namespace cad::ui
