/*
 * Answers questions about a tab's drawing by forwarding them to the session services, adding only
 * the editor-mode test and the backup check.
 */
#include "ui/state/tab_drawing.h"

#include "ui/state/document_session.h"
#include "ui/state/session_services.h"

namespace cad::ui {

TabDrawingFacts tab_drawing(const DocumentSession& session) { return session_services().drawing_facts(session); }

std::optional<std::filesystem::path> drawing_path_of(const DocumentSession& session) {
    if (session.editor_mode != EditorMode::Drawing) return std::nullopt;
    auto file = tab_drawing(session).file;
    if (!file) return std::nullopt;
    return std::filesystem::path(*file);
}

bool drawing_is_unsaved(const DocumentSession& session) {
    // A drawing restored from a backup counts as unsaved whatever its sheet holds; with a backup
    // of another kind, the content decides.
    if (session.restored_from_backup && session.restored_from_backup->kind == DocumentKind::Drawing) return true;
    return session_services().drawing_has_content(session);
}

void mark_drawing_stale_on_configuration_change(DocumentSession& session, std::string& status_text) {
    session_services().mark_drawing_stale(session, status_text);
}

}  // namespace cad::ui
