#include "ui/state/command_services.h"

namespace cad::ui {

namespace {

std::unique_ptr<CommandServices>& installed() {
    static std::unique_ptr<CommandServices> services;
    return services;
}

}  // namespace

void install_command_services(std::unique_ptr<CommandServices> services) { installed() = std::move(services); }

CommandServices& command_services() {
    static CommandServices none;
    return installed() ? *installed() : none;
}

}  // namespace cad::ui
