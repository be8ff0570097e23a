#pragma once
// The floating windows over the main window, drawn once per frame after the panels in their
// fixed order: each is shown while its open flag in the application state is set, hands its
// content to the dialog body that draws it, writes the flag back when the user closed it, and
// runs the command its content chose through the dispatcher. Interface thread only.
#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void windows_and_dialogs(AppState& app, UiContext& ctx);

}  // namespace cad::ui
