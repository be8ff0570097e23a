/*
 * Forwards each command through a single function pointer. It starts null, so installing must come
 * before the first dispatch, and a later install replaces the earlier one.
 */
#include "ui/state/app_command_dispatch.h"

#include "cad_core/fatal.h"

namespace cad::ui {

namespace {

AppCommandDispatch& installed() {
    static AppCommandDispatch dispatch = nullptr;
    return dispatch;
}

}  // namespace

void install_app_command_dispatch(AppCommandDispatch dispatch) { installed() = dispatch; }

void dispatch_app_command(AppState& app, const AppCommand& command) {
    if (!installed()) fatal("a command was dispatched before the commands wing installed its dispatch");
    installed()(app, command);
}

}  // namespace cad::ui
