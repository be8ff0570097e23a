/*
 * Connects the command registry to the service interface that other user-interface code calls, by
 * installing the dispatch, an availability adapter and the toolbar in one call.
 */
#include "ui/commands/commands_wing_services.h"

#include <memory>

#include "ui/commands/command_executor.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/commands/heads_up_toolbar.h"
#include "ui/state/command_services.h"

namespace cad::ui {

namespace {

// Holds no data: both answers are worked out from the given state at each call, so nothing here
// can go stale.
class RegistryCommandServices final : public CommandServices {
public:
    [[nodiscard]] bool is_available(const AppState& app, const AppCommand& command) const override {
        return is_command_available(app, command);
    }
    [[nodiscard]] std::string_view unavailable_reason(const AppState& app, const AppCommand& command) const override {
        return command_unavailable_reason(app, command);
    }
};

}  // namespace

void install_commands_wing_services() {
    install_command_dispatch();
    install_command_services(std::make_unique<RegistryCommandServices>());
    install_heads_up_toolbar();
}

}  // namespace cad::ui
