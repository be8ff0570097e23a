#pragma once
// One row of a popup for a command that cannot run now, for the tests that check how such a row
// greys itself and gives its reason. The shortcut-bar popups draw every command as a button that
// gives the reason on hover, so only the tests draw this row.

#include <string_view>

#include "ui/kit/context.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// Its icon in the faded text colour, its title as a disabled label that explains itself on
// hover. True when the icon was painted.
bool unavailable_command_row(UiContext& ctx, float icon_size, const AppCommand& icon_command, std::string_view title,
                             const AppCommand& command, const AppState& app);

}  // namespace cad::ui
