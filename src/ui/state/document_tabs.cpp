#include "ui/state/document_tabs.h"

#include <utility>

#include "document/document_names.h"
#include "ui/state/delete_targets.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_services.h"
#include "ui/state/tab_drawing.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

namespace {

// The worker of the tab that just became live wakes the window from now on; the worker of the
// tab that went to the background keeps the target it had.
void retarget_repaint(PartContext context) {
    if (!context.repaint_context) return;
    context.session.worker().set_repaint_context(context.repaint_context);
    context.session.worker().notify_repaint();
}

// A picking command puts the user's pick filter aside under its own. While its tab is in the
// background the view has the user's filter and the command's waits in the aside slot; exchanging
// the two as the tab leaves and again as it comes back gives each back its own.
void exchange_aside_filter(AppState& app) {
    auto& step = app.active_session().part_mode->panel_edit.profile_step;
    if (step && step->saved_pick_filter) std::swap(app.pick_filter, *step->saved_pick_filter);
}

void make_live(AppState& app, std::size_t index) {
    exchange_aside_filter(app);
    app.active_tab = index;
    exchange_aside_filter(app);
}

}  // namespace

std::size_t tab_count(const AppState& app) { return app.tabs.size(); }

const DocumentSession* session_of_tab(const AppState& app, std::size_t index) {
    if (index >= app.tabs.size()) return nullptr;
    return app.tabs[index].get();
}

DocumentSession capture_active_session(AppState& app, DocumentSession incoming) {
    exchange_aside_filter(app);
    std::swap(app.active_session(), incoming);
    exchange_aside_filter(app);
    return incoming;
}

void drop_tab_commands(AppState& app) {
    DocumentSession& session = app.active_session();
    auto& step = session.part_mode->panel_edit.profile_step;
    if (step && step->saved_pick_filter) app.pick_filter = *step->saved_pick_filter;
    *session.part_mode = PartModeState{};
    session.equations_dialog_open = false;
    session.whats_wrong_open = false;
    session.combine_split_open = false;
    session.pending_delete().reset();
    session.face_menu_item.reset();
    session.last_closed_command_key.reset();
    session.viewport_hint.clear();
    session.rebuild_keeps_status = false;
    session.rebuild_wait_text.clear();
    session.wings[Wing::Part].reset();
}

bool switch_to_tab(AppState& app, std::size_t index) {
    if (index >= app.tabs.size() || index == app.active_tab) return false;
    if (!app.tabs[index]) return false;
    make_live(app, index);
    retarget_repaint(PartContext{app});
    // The tab's assembly may show parts edited or saved while it was away.
    session_services().tab_activated(app);
    return true;
}

std::size_t push_session_tab(AppState& app, Document part, EditorMode mode, std::optional<SketchId> active_sketch,
                             std::optional<std::filesystem::path> path) {
    const DisplayMode display = app.active_session().display_mode;
    app.tabs.push_back(std::make_unique<DocumentSession>(new_document_session(app.services, display)));
    make_live(app, app.tabs.size() - 1);
    DocumentSession& session = app.active_session();
    session.part = std::move(part);
    session.editor_mode = mode;
    session.active_sketch = active_sketch;
    session.file_path = std::move(path);
    session.rebuild_pending = true;
    retarget_repaint(PartContext{app});
    return app.active_tab;
}

PreparedTab prepare_tab_for_open(AppState& app, const std::optional<std::filesystem::path>& path) {
    if (path) {
        if (auto live = tab_primary_path(app.active_session()); live && paths_equal(*path, *live)) return {};
    }
    if (active_session_is_pristine(app.active_session())) return {};
    PreparedTab prepared{true, app.active_tab};
    push_session_tab(app, new_part_document("Part1"), EditorMode::Part, std::nullopt, std::nullopt);
    app.active_session().rebuild_pending = false;  // the open that follows brings its own document
    return prepared;
}

void abandon_prepared_tab(AppState& app, PreparedTab prepared) {
    if (!prepared.created || prepared.previous == app.active_tab) return;
    const std::size_t c = app.active_tab;
    switch_to_tab(app, prepared.previous);
    if (c >= app.tabs.size() || app.tabs.size() == 1) return;
    if (app.active_tab == c) {
        if (c + 1 < app.tabs.size()) {
            switch_to_tab(app, c + 1);
        } else {
            switch_to_tab(app, c - 1);
        }
    }
    app.tabs.erase(app.tabs.begin() + static_cast<std::ptrdiff_t>(c));
    if (c < app.active_tab) --app.active_tab;
}

void close_active_session(AppState& app) {
    if (app.tabs.size() == 1) {
        {
            DocumentSession closed =
                capture_active_session(app, new_document_session(app.services, app.active_session().display_mode));
        }
        retarget_repaint(PartContext{app});
        app.status_text = "New part";
        return;
    }
    const std::size_t a = app.active_tab;
    switch_to_tab(app, a + 1 < app.tabs.size() ? a + 1 : a - 1);
    app.tabs.erase(app.tabs.begin() + static_cast<std::ptrdiff_t>(a));
    if (a < app.active_tab) --app.active_tab;
    app.status_text = "Ready";  // the message was about the tab just closed
}

bool close_tab_at(AppState& app, std::size_t index) {
    if (index >= app.tabs.size() || app.tabs.size() == 1) return false;
    if (index == app.active_tab) {
        close_active_session(app);
        return true;
    }
    app.tabs.erase(app.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < app.active_tab) --app.active_tab;
    return true;
}

void request_close_tab(AppState& app, std::size_t index) {
    if (index >= app.tabs.size()) return;
    if (index != app.active_tab) switch_to_tab(app, index);
    if (collect_unsaved_documents(app.active_session()).empty()) {
        close_active_session(app);
        return;
    }
    // The close prompt replaces every other question: one prompt at a time takes the input.
    app.parked_command.reset();
    app.save_part_changes_prompt.reset();
    session_services().close_drawing_prompt(app.active_session());
    app.close_pending_tab = app.active_tab;
    app.close_prompt_open = true;
}

std::optional<std::filesystem::path> tab_primary_path(const DocumentSession& session) {
    // A drawing tab is the drawing's file, not the model's the drawing was made from.
    if (session.editor_mode == EditorMode::Drawing) return drawing_path_of(session);
    return session.file_path;
}

std::optional<std::size_t> tab_index_for_path(const AppState& app, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        if (auto primary = tab_primary_path(*session); primary && paths_equal(*primary, path)) return i;
    }
    return std::nullopt;
}

bool find_tab_by_path(AppState& app, const std::filesystem::path& path) {
    const auto index = tab_index_for_path(app, path);
    if (!index || *index == app.active_tab) return false;
    return switch_to_tab(app, *index);
}

bool active_session_is_pristine(const DocumentSession& session) { return session_is_blank(session); }

std::string next_document_name(const AppState& app, std::string_view base) {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        titles.push_back(session_tab_title(*session));
        // A tab shows its drawing under the model's title; the drawing's own name counts too, so
        // that two new drawings are not both "Drawing1".
        const TabDrawingFacts drawing = tab_drawing(*session);
        if (!drawing.file && !drawing.untitled_name.empty()) titles.push_back(drawing.untitled_name);
        if (!drawing.stashed_untitled_name.empty()) titles.push_back(drawing.stashed_untitled_name);
    }
    return next_numbered_name(base, titles);
}

bool cmd_cycle_document_tab(AppState& app, int step) {
    const auto count = static_cast<std::int64_t>(app.tabs.size());
    if (count < 2) return false;
    const std::int64_t next = ((static_cast<std::int64_t>(app.active_tab) + step) % count + count) % count;
    if (!switch_to_tab(app, static_cast<std::size_t>(next))) return false;
    app.status_text = "Ready";  // the message was about the tab left behind
    return true;
}

void queue_recovery_candidates(std::optional<RecoveryCandidate>& shown, std::deque<RecoveryCandidate>& queued,
                               const std::filesystem::path& autosave_dir,
                               const std::vector<std::filesystem::path>& recent_documents) {
    std::vector<RecoveryCandidate> found = recovery_candidates(autosave_dir, recent_documents);
    shown.reset();
    queued.clear();
    if (found.empty()) return;
    shown = std::move(found.front());
    for (std::size_t i = 1; i < found.size(); ++i) queued.push_back(std::move(found[i]));
}

}  // namespace cad::ui
