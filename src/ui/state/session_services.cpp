#include "ui/state/session_services.h"

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

std::unique_ptr<SessionServices>& installed() {
    static std::unique_ptr<SessionServices> services;
    return services;
}

}  // namespace

void install_session_services(std::unique_ptr<SessionServices> services) { installed() = std::move(services); }

SessionServices& session_services() {
    if (installed()) return *installed();
    missing_service("the session services (drawing_has_content, check_part_cache_sources)");
    static SessionServices none;
    return none;
}

}  // namespace cad::ui
