/*
 * Forwards each question about a part edited inside its assembly's tab to the session services;
 * nothing is cached here, so every call asks them afresh.
 */
#include "ui/state/tab_in_context.h"

#include "ui/state/session_services.h"

namespace cad::ui {

std::optional<InContextPart> in_context_part(const DocumentSession& session) {
    return session_services().in_context_part(session);
}

bool editing_in_context(const DocumentSession& session) { return session_services().editing_in_context(session); }

InContextScene assembly_scene_instances(const DocumentSession& session) {
    return session_services().in_context_scene(session);
}

void sync_in_context_bodies(DocumentSession& session) { session_services().sync_in_context_bodies(session); }

}  // namespace cad::ui
