/*
 * Holds the one installed SessionServices object and supplies default answers for use while none
 * is installed. Callers get a reference to the held object, not a copy.
 */
#include "ui/state/session_services.h"

#include "drawing/drawing_ir.h"
#include "ui/state/missing_service.h"
#include "ui/state/tab_drawing.h"
#include "ui/state/tab_in_context.h"

namespace cad::ui {

namespace {

std::unique_ptr<SessionServices>& installed() {
    static std::unique_ptr<SessionServices> services;
    return services;
}

}  // namespace

// Defined here because the header only declares the returned types, and returning them by value
// needs them complete.
TabDrawingFacts SessionServices::drawing_facts(const DocumentSession& /*session*/) const { return {}; }

std::optional<DrawingDocument> SessionServices::drawing_document(const DocumentSession& /*session*/) const {
    return std::nullopt;
}

std::optional<InContextPart> SessionServices::in_context_part(const DocumentSession& /*session*/) const {
    return std::nullopt;
}

InContextScene SessionServices::in_context_scene(const DocumentSession& /*session*/) const { return {}; }

// Destroys the object installed before, so a reference taken from session_services earlier must
// not be used afterwards.
void install_session_services(std::unique_ptr<SessionServices> services) { installed() = std::move(services); }

SessionServices& session_services() {
    if (installed()) return *installed();
    missing_service("the session services (the tab's drawing, its part edited in context, tab_activated)");
    static SessionServices none;
    return none;
}

}  // namespace cad::ui
