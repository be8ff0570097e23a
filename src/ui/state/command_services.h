#pragma once
// What the wings below the commands wing ask of it besides running a command
// (dispatch_app_command): whether a command can run now and why not, as a menu entry or a tree
// row shows it, and a request to delete some targets, which the commands wing names, confirms and
// carries out. The commands wing installs the implementation at start-up, before the first frame;
// reached before then it is a missing service (ui/state/missing_service.h), and where that goes on
// nothing is available and no delete is taken. User-interface thread.

#include <memory>
#include <span>
#include <string_view>

#include "ui/state/app_command.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

struct AppState;

class CommandServices {
public:
    virtual ~CommandServices() = default;
    // The command can run now (the command registry's rule).
    [[nodiscard]] virtual bool is_available(const AppState& /*state*/, const AppCommand& /*command*/) const {
        return false;
    }
    // Why it cannot: the sentence its disabled entry shows; empty while it can.
    [[nodiscard]] virtual std::string_view unavailable_reason(const AppState& /*state*/,
                                                              const AppCommand& /*command*/) const {
        return {};
    }
    // A delete request from a tree row, a context menu or a key: names the targets that still
    // exist and opens the confirmation, or deletes at once when the user asked not to be asked.
    // False when nothing was left to ask about, or a confirmation is already open.
    virtual bool propose_delete(AppState& /*state*/, std::span<const DeleteTarget> /*targets*/) { return false; }
};

// Installs the implementation, replacing an earlier one.
void install_command_services(std::unique_ptr<CommandServices> services);
// The installed implementation; none installed: a missing service, then the default above.
CommandServices& command_services();

}  // namespace cad::ui
