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

std::string active_document_title(const DocumentSession& state) {
    if (state.editor_mode == EditorMode::Drawing) return tab_drawing(state).title;
    return state.editor_mode == EditorMode::Assembly ? state.assembly().meta.name : state.part.meta.name;
}

SessionSummary summarize_live_session(const DocumentSession& state, std::size_t index, bool active) {
    SessionSummary s;
    // A drawing tab is named after its own file, not the model it draws.
    std::optional<std::filesystem::path> path = state.file_path;
    if (state.editor_mode == EditorMode::Drawing) {
        path.reset();
        if (auto file = tab_drawing(state).file) path = std::filesystem::path(std::move(*file));
    }
    std::optional<std::string> stem;
    if (path) stem = usable_file_stem(*path);
    s.document_name = stem ? *stem : active_document_title(state);
    s.kind = std::string(kind_text(state.editor_mode));
    if (path) s.path = path->string();
    s.index = index;
    s.edit_counter = state.editor_mode == EditorMode::Assembly ? state.assembly_history().change_counter
                                                               : state.part_history().change_counter;
    s.feature_count = state.part.features.size();
    s.dirty = session_has_unsaved_changes(state);
    s.active = active;
    return s;
}

std::vector<SessionSummary> collect_session_summaries(AppState& state) {
    std::vector<SessionSummary> out;
    for (std::size_t i = 0; i < state.tabs.size(); ++i) {
        if (i == state.active_tab) {
            out.push_back(summarize_live_session(state.active_session(), i, true));
            continue;
        }
        std::unique_ptr<DocumentSession>& parked = state.tabs[i];
        if (!parked) continue;
        // Live for the moment, so that the summary reads it exactly as it reads the active tab.
        DocumentSession live = capture_active_session(state, std::move(*parked));
        out.push_back(summarize_live_session(state.active_session(), i, false));
        *parked = capture_active_session(state, std::move(live));
    }
    return out;
}

FileDialogContext::FileDialogContext(AppState& state)
    : answers(*state.dialog_answers), dialogs(state.file_dialogs), status_text(state.status_text) {}

void arm_file_dialog(FileDialogContext dialogs, platform::DialogKind kind, std::filesystem::path path) {
    platform::arm_dialog_answer(dialogs.answers, kind, std::move(path));
}

bool file_dialog_armed(FileDialogContext dialogs, platform::DialogKind kind) {
    return platform::dialog_answer_armed(dialogs.answers, kind);
}

bool dialogs_must_be_armed(FileDialogContext dialogs) {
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
