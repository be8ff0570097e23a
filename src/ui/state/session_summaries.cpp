/*
 * Describes the open tabs as SessionSummary values and routes file dialogs through the
 * application's prepared answers. To read a parked session, collect_session_summaries puts it in
 * the active place for a moment, lets summarize_live_session read it there, then puts it back.
 * Opening and saving a file both go through run_dialog, which uses the native dialogs when the
 * context brings none.
 */
#include "ui/state/session_summaries.h"

#include <utility>

#include "document/assembly_doc.h"
#include "document/undo.h"
#include "platform/dialog_request.h"
#include "ui/state/document_tabs.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

namespace {

std::string_view kind_text(EditorMode mode) {
    switch (mode) {
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return "Part";
        case EditorMode::Assembly: return "Assembly";
        case EditorMode::Drawing: return "Drawing";
    }
    return "Part";
}

platform::DialogResult run_dialog(FileDialogContext context, platform::DialogKind kind,
                                  const platform::FileDialogRequest& request) {
    std::shared_ptr<platform::FileDialogs> dialogs = context.dialogs;
    if (!dialogs) dialogs = platform::native_file_dialogs();
    return platform::run_file_dialog(context.answers, *dialogs, kind, platform::with_dialog_parent(request));
}

}  // namespace

std::string active_document_title(const DocumentSession& session) {
    if (session.editor_mode == EditorMode::Drawing) return tab_drawing(session).title;
    return session.editor_mode == EditorMode::Assembly ? session.assembly().meta.name : session.part.meta.name;
}

SessionSummary summarize_live_session(const DocumentSession& session, std::size_t index, bool active) {
    SessionSummary s;
    // A drawing tab is named after its own file, not the model it draws.
    std::optional<std::filesystem::path> path = session.file_path;
    if (session.editor_mode == EditorMode::Drawing) {
        // Cleared before the drawing's own file is looked up, so a drawing without one reports no
        // path instead of its model's.
        path.reset();
        if (auto file = tab_drawing(session).file) path = std::filesystem::path(std::move(*file));
    }
    std::optional<std::string> stem;
    if (path) stem = usable_file_stem(*path);
    // The file name wins over the title stored in the document, which serves when there is no path
    // or usable_file_stem gives nothing.
    s.document_name = stem ? *stem : active_document_title(session);
    s.kind = std::string(kind_text(session.editor_mode));
    if (path) s.path = path->string();
    s.index = index;
    // An assembly counts its edits in a history of its own; a drawing tab, like part and sketch
    // tabs, takes the part's counter.
    s.edit_counter = session.editor_mode == EditorMode::Assembly ? session.assembly_history().change_counter
                                                                 : session.part_history().change_counter;
    s.feature_count = session.part.features.size();
    s.dirty = session_has_unsaved_changes(session);
    s.active = active;
    return s;
}

std::vector<SessionSummary> collect_session_summaries(AppState& app) {
    std::vector<SessionSummary> out;
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        if (i == app.active_tab) {
            out.push_back(summarize_live_session(app.active_session(), i, true));
            continue;
        }
        std::unique_ptr<DocumentSession>& parked = app.tabs[i];
        // An empty slot is left out, while the index stays the tab's position: of three tabs with
        // slot 0 active and slot 1 empty, the summaries carry indices 0 and 2.
        if (!parked) continue;
        // Live for the moment, so that the summary reads it exactly as it reads the active tab.
        DocumentSession live = capture_active_session(app, std::move(*parked));
        // The session that was active waits in live during this call; the next line must put it
        // back, or the application would go on with the parked one.
        out.push_back(summarize_live_session(app.active_session(), i, false));
        *parked = capture_active_session(app, std::move(live));
    }
    return out;
}

FileDialogContext::FileDialogContext(AppState& app)
    : answers(*app.dialog_answers), dialogs(app.file_dialogs), status_text(app.status_text) {}

void arm_file_dialog(FileDialogContext dialogs, platform::DialogKind kind, std::filesystem::path path) {
    platform::arm_dialog_answer(dialogs.answers, kind, std::move(path));
}

bool file_dialog_armed(FileDialogContext dialogs, platform::DialogKind kind) {
    return platform::dialog_answer_armed(dialogs.answers, kind);
}

bool dialogs_must_be_armed(FileDialogContext dialogs) {
    // The flag is read under the mutex kept beside it in the answers.
    std::lock_guard lock(dialogs.answers.mutex);
    return dialogs.answers.dialogs_must_be_armed;
}

platform::DialogResult open_file_dialog(FileDialogContext dialogs, platform::FileDialogRequest request) {
    return run_dialog(dialogs, platform::DialogKind::Open, request);
}

platform::DialogResult save_file_dialog(FileDialogContext dialogs, platform::FileDialogRequest request) {
    return run_dialog(dialogs, platform::DialogKind::Save, request);
}

}  // namespace cad::ui
