#include "ui/state/session_services.h"

#include "drawing/drawing_ir.h"
#include "ui/state/missing_service.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

namespace {

std::unique_ptr<SessionServices>& installed() {
    static std::unique_ptr<SessionServices> services;
    return services;
}

}  // namespace

TabDrawingFacts SessionServices::drawing_facts(const DocumentSession& /*session*/) const { return {}; }

std::optional<DrawingDocument> SessionServices::drawing_document(const DocumentSession& /*session*/) const {
    return std::nullopt;
}

void install_session_services(std::unique_ptr<SessionServices> services) { installed() = std::move(services); }

SessionServices& session_services() {
    if (installed()) return *installed();
    missing_service("the session services (the tab's drawing, check_part_cache_sources)");
    static SessionServices none;
    return none;
}

}  // namespace cad::ui
