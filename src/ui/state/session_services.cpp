#include "ui/state/session_services.h"

namespace cad::ui {

namespace {

std::unique_ptr<SessionServices>& installed() {
    static std::unique_ptr<SessionServices> services;
    return services;
}

}  // namespace

void install_session_services(std::unique_ptr<SessionServices> services) { installed() = std::move(services); }

SessionServices& session_services() {
    static SessionServices none;
    return installed() ? *installed() : none;
}

}  // namespace cad::ui
