/*
 * Hands a drawing from one tab's session to the live one in a fixed order: refusals first, then
 * the state and backup records are taken out, then the live tab enters the drawing, and last the
 * emptied tab is closed if nothing remains in it.
 */
#include "ui/drawing/core/drawing_tab_move.h"

#include <utility>

#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {

bool activate_document_tab(AppState& app, std::size_t index) {
    if (index >= app.tabs.size() || index == app.active_tab) return false;
    DocumentSession* other = app.tabs[index].get();
    if (!other || other->editor_mode != EditorMode::Drawing) return false;
    if (app.active_session().editor_mode == EditorMode::Drawing || drawing_tab_state(app.active_session()).stashed)
        return false;

    // Read while the other tab still holds its drawing; the next line replaces that state with a
    // fresh one.
    const std::optional<std::filesystem::path> path = drawing_path_of(*other);
    DrawingModeState drawing = std::exchange(drawing_mode_state(*other), default_drawing_mode_state());
    other->editor_mode = live_assembly_source(drawing) ? EditorMode::Assembly : EditorMode::Part;
    // The drawing's backup record goes with it (the live tab's own restored model keeps its flag).
    if (!app.active_session().restored_from_backup && other->restored_from_backup &&
        other->restored_from_backup->kind == DocumentKind::Drawing) {
        app.active_session().restored_from_backup = std::move(other->restored_from_backup);
        // Moving out of an optional leaves it engaged, so it has to be emptied explicitly.
        other->restored_from_backup.reset();
    }
    if (auto backup = other->autosave_paths.find(DocumentKind::Drawing); backup != other->autosave_paths.end()) {
        app.active_session().autosave_paths.insert_or_assign(DocumentKind::Drawing, backup->second);
        other->autosave_paths.erase(backup);
    }
    // Asked once the drawing and its backup records are out, so the answer concerns what is left.
    const bool only_the_drawing = session_is_blank(*other);

    enter_drawing_state(app.active_session(), std::move(drawing), path);
    if (only_the_drawing) {
        // Closing comes last because `other` points into the tab list.
        close_tab_at(app, index);
    } else {
        app.status_text = "Its drawing moved to the tab where this model is being edited";
    }
    return true;
}

}  // namespace cad::ui
