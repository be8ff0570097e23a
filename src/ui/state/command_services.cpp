/*
 * Holds the one installed implementation and hands out references to it. Installing another
 * destroys the earlier one, so a reference must not be kept across an install.
 */
#include "ui/state/command_services.h"

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

std::unique_ptr<CommandServices>& installed() {
    static std::unique_ptr<CommandServices> services;
    return services;
}

}  // namespace

void install_command_services(std::unique_ptr<CommandServices> services) { installed() = std::move(services); }

CommandServices& command_services() {
    if (installed()) return *installed();
    missing_service("the command services (is_available, unavailable_reason)");
    // The base class itself serves as the fallback, answering false and an empty reason.
    static CommandServices none;
    return none;
}

}  // namespace cad::ui
