#pragma once
// What the wings below the commands wing ask of it besides running a command
// (dispatch_app_command): whether a command can run now and why not, as a menu entry or a tree
// row shows it. A delete request goes to the tab's session instead (request_delete,
// ui/state/delete_targets.h). The commands wing installs the implementation at start-up, before
// the first frame; reached before then it is a missing service (ui/state/missing_service.h), and
// where that goes on nothing is available. User-interface thread.

#include <memory>
#include <string_view>

#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

class CommandServices {
public:
    virtual ~CommandServices() = default;
    // The command can run now (the command registry's rule).
    [[nodiscard]] virtual bool is_available(const AppState& /*app*/, const AppCommand& /*command*/) const {
        return false;
    }
    // Why it cannot: the sentence its disabled entry shows; empty while it can.
    [[nodiscard]] virtual std::string_view unavailable_reason(const AppState& /*app*/,
                                                              const AppCommand& /*command*/) const {
        return {};
    }
};

// Installs the implementation, replacing an earlier one.
void install_command_services(std::unique_ptr<CommandServices> services);
// The installed implementation; none installed: a missing service, then the default above.
CommandServices& command_services();

}  // namespace cad::ui
