// Open, Open Recent, New Part and New Assembly, and what installing a new document does to the
// live tab.
#include <fmt/format.h>

#include "document/document_names.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_tab_state.h"
#include "ui/drawing/drawing_files.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/app_files.h"
#include "ui/shell/autosave_bookkeeping.h"
#include "ui/shell/shell_app_state.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/file_on_disk.h"
#include "ui/state/recent_files.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/session_summaries.h"
#include "ui/view3d/view3d_kept_state.h"

namespace cad::ui {

namespace {

const std::vector<DocumentKind> kEveryKind{DocumentKind::Part, DocumentKind::Assembly, DocumentKind::Drawing};

bool metadata_readable(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !ec;
}

void remove_from_recent(AppState& state, const std::filesystem::path& path) {
    // A failure to store the shorter list is not worth a second message here.
    (void)recent_files_remove(state.recent_files(), path);
}

// What every document the tab takes in starts from: nothing in flight, no history, no results,
// and nothing open over it (the pages, picks and windows of the old document go with it).
void clear_session_for(AppState& state, Document part) {
    drop_tab_commands(state);
    sketch_live_tab(state) = {};
    view3d_live_tab(state) = {};
    cancel_feature_preview(state.active_session());
    reset_section_clip_cache(state.active_session());
    state.active_session().last_sheet_params.reset();
    state.active_session().hovered.reset();
    state.active_session().selection.clear();
    state.active_session().part = std::move(part);
    reset_rebuild_state(state);
    forget_typed_equations(state.active_session());
    state.active_session().rebuild_warnings.clear();
    state.active_session().sketch_diagnostics().clear();
    state.active_session().part_history() = PartUndoStack{};
    state.active_session().rebuild_result() = PartRebuildResult{};
    state.active_session().body_mesh_cache().clear();
    state.active_session().feature_mesh_cache().clear();
    state.active_session().model_drawn_frame.reset();
    state.active_session().model_shown_at.reset();
    state.active_session().active_sketch.reset();
    // A document taken in shows its tree, not the configurations of the one it replaces.
    part_live_tab(state.active_session().wings).tree.tab = 0;
    // The files the tab knew belong to the documents it gives up.
    state.active_session().files_on_disk().clear();
}

// The tab's assembly replaced by `assembly` with an empty history, beside a fresh part: the part
// a previous document left in the tab must not be saved or backed up with the assembly.
void install_assembly(AppState& state, AssemblyDoc assembly) {
    Document part = new_part_document("Part1");
    part.units = state.default_units;
    clear_session_for(state, std::move(part));
    // The previous assembly's models go (their shapes released) before anything new is loaded.
    reset_assembly_caches(state.active_session(), std::move(assembly));
    state.active_session().assembly_history() = AssemblyUndoStack{};
    state.active_session().editor_mode = EditorMode::Assembly;
    // An assembly has no part rebuild to wait for, and no part result to fit the view to.
    state.active_session().rebuild_pending = false;
    state.active_session().fit_view_after_rebuild = false;
}

// The status line of an open that could not read the file; the tab is left as it was.
void report_open_failure(AppState& state, const std::filesystem::path& path, bool from_recent,
                         const std::string& error) {
    if (!from_recent) {
        state.status_text = "Open failed: " + error;
    } else if (!metadata_readable(path)) {
        remove_from_recent(state, path);
        state.status_text = fmt::format("Open Recent: {} disappeared; removed from recent files", path.string());
    } else {
        state.status_text = fmt::format("Open Recent failed for {}: {}", path.string(), error);
    }
}

}  // namespace

void mark_session_clean(DocumentSession& tab, std::optional<RecoveryCandidate>& recovery_offer) {
    tab.last_autosave = std::chrono::steady_clock::now();
    discard_autosave_backup(tab, kEveryKind);
    tab.part_saved_revision = tab.part_history().current_revision;
    tab.assembly_saved_revision = tab.assembly_history().current_revision;
    tab.restored_from_backup.reset();
    recovery_offer.reset();
}

void reset_session_caches(AppState& state, Document part) {
    clear_session_for(state, std::move(part));
    state.active_session().rebuild_pending = true;
    state.active_session().fit_view_after_rebuild = true;
}

void reset_to_new_part(AppState& state) {
    state.active_session().fit_view_after_rebuild = false;
    std::vector<std::string> others;
    for (std::size_t i = 0; i < state.tabs.size(); ++i) {
        if (i == state.active_tab) continue;  // its document is the one being replaced
        if (const DocumentSession* session = session_of_tab(state, i)) others.push_back(session_tab_title(*session));
    }
    Document part = new_part_document(next_numbered_name("Part", others));
    part.units = state.default_units;
    clear_session_for(state, std::move(part));
    state.active_session().editor_mode = EditorMode::Part;
    state.active_session().file_path.reset();
    mark_session_clean(state.active_session(), state.recovery_candidate());
    // The explorer it may have been made from goes with the old document too.
    explorer_state(state).open = 0;
    state.status_text = "New part";
}

void cmd_new_part(AppState& state) {
    prepare_tab_for_open(state, std::nullopt);
    reset_to_new_part(state);
    state.active_session().rebuild_pending = true;
}

namespace {

// The live tab becomes a new untitled, clean assembly named AssemblyN (the next number after
// those the open tabs' titles carry) beside a fresh "Part1", in assembly mode, with the tab's
// backups of every kind deleted and "New assembly" in the status line.
void start_new_assembly(AppState& state) {
    // Named before the tab's own document goes: a blank assembly tab reused for the new one
    // still counts, so two New Assembly commands in a row give two names.
    const std::string name = next_document_name(state, "Assembly");
    install_assembly(state, new_assembly_document(name));
    state.active_session().file_path.reset();
    mark_session_clean(state.active_session(), state.recovery_candidate());
    explorer_state(state).open = 0;
    state.status_text = "New assembly";
}

}  // namespace

void cmd_new_assembly(AppState& state) {
    prepare_tab_for_open(state, std::nullopt);
    start_new_assembly(state);
}

namespace {

// Offers the backup beside a document for recovery when it is not older than the document.
void find_newer_autosave_backup(AppState& state, const std::filesystem::path& document) {
    const std::filesystem::path candidate = autosave_path_for(document);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) return;
    std::error_code be, de;
    const auto backup_time = std::filesystem::last_write_time(candidate, be);
    const auto document_time = std::filesystem::last_write_time(document, de);
    if (!be && !de && backup_time < document_time) return;
    state.recovery_candidate() = RecoveryCandidate{candidate, document};
}

// A drawing comes into the tab beside a fresh empty part: the model it was made from is not
// loaded with it. Whether it was picked from the recent files makes no difference.
void open_drawing_document(AppState& state, const std::filesystem::path& path) {
    const std::optional<DiskStamp> stamp = disk_stamp(path);
    auto opened = read_drawing_for_tab(path);
    if (!opened) {
        state.status_text = "Open drawing failed: " + opened.error();
        return;
    }
    Document part = new_part_document("Part1");
    part.units = state.default_units;
    clear_session_for(state, std::move(part));
    state.active_session().rebuild_pending = false;
    state.active_session().fit_view_after_rebuild = false;
    state.active_session().file_path.reset();
    std::string status = opened_drawing_status(path, *opened);
    enter_drawing_state(state.active_session(), std::move(opened->mode), path);
    remember_drawing_file(state.active_session(), path, stamp, std::move(opened->as_read), KnownBy::Reading);
    mark_session_clean(state.active_session(), state.recovery_candidate());
    state.status_text = std::move(status);
    save_recent_files(state.recent_files(), state.status_text, path);
    find_newer_autosave_backup(state, path);
    explorer_state(state).open = 0;
}

}  // namespace

void open_document_file(AppState& state, const std::filesystem::path& path, bool from_recent) {
    if (document_kind_of_path(path) == DocumentKind::Drawing) return open_drawing_document(state, path);
    if (from_recent && !metadata_readable(path)) {
        remove_from_recent(state, path);
        state.status_text = fmt::format("Open Recent: {} is missing; removed from recent files", path.string());
        return;
    }
    // Taken before the read: a change made while it reads still counts as a change.
    const std::optional<DiskStamp> stamp = disk_stamp(path);
    const DocumentKind kind = document_kind_of_path(path);
    // Numbers the file held as null (not finite when it was saved) open as their defaults; the
    // status line says so once the document is in.
    std::size_t defaulted = 0;
    if (kind == DocumentKind::Assembly) {
        auto loaded = load_assembly_with_parts(path);
        if (!loaded) return report_open_failure(state, path, from_recent, loaded.error().to_string());
        defaulted = loaded->defaulted_numbers;
        // The file's assembly as read: opening may solve its mates on parts changed since.
        AssemblyDoc as_read = loaded->assembly;
        install_assembly(state, std::move(loaded->assembly));
        remember_assembly_file(state.active_session(), path, stamp, std::move(as_read), KnownBy::Reading);
    } else {
        auto loaded = load_part_file(path, &defaulted);
        if (!loaded) return report_open_failure(state, path, from_recent, loaded.error().to_string());
        Document as_read = *loaded;
        reset_session_caches(state, std::move(*loaded));
        state.active_session().editor_mode = EditorMode::Part;
        remember_part_file(state.active_session(), path, stamp, std::move(as_read), KnownBy::Reading);
        // The line spoke of the document the tab held before; the part's rebuild reports next,
        // after the sentence about numbers read as defaults, which the rebuild keeps.
        if (defaulted == 0) say_until_rebuilt(state, "Ready");
        else say_past_action(state, "Opened " + path.string() + " \u2014 " + defaulted_numbers_note(defaulted));
    }
    state.active_session().file_path = path;
    mark_session_clean(state.active_session(), state.recovery_candidate());
    save_recent_files(state.recent_files(), state.status_text, path);
    find_newer_autosave_backup(state, path);
    explorer_state(state).open = 0;  // the document asked for is in view
    // An assembly is rebuilt from its part files as they are now and its mates solved on them, so
    // it opens following parts edited since it was saved, and its mates report what they find.
    if (state.active_session().editor_mode == EditorMode::Assembly) {
        cmd_rebuild_now(state);
        if (defaulted > 0) state.status_text += " \u2014 " + defaulted_numbers_note(defaulted);
    }
}

void open_or_activate_files(AppState& state, const std::filesystem::path& path, bool from_recent) {
    // A part edited in the context of an assembly has one editor, that tab: a second tab of the
    // same file would save over the other's changes.
    for (std::size_t i = 0; i < state.tabs.size(); ++i) {
        const DocumentSession* session = session_of_tab(state, i);
        if (!session || !assembly_tab_state(*session).in_context_edit ||
            !paths_equal(assembly_tab_state(*session).in_context_edit->part_path, path))
            continue;
        if (i != state.active_tab) switch_to_tab(state, i);
        const std::string name = path.has_filename() ? path.filename().string() : path.string();
        state.status_text = name + " is being edited in context here; Exit Edit Part to open it on its own";
        explorer_state(state).open = 0;
        return;
    }
    // A model shown under its drawing is open in that tab all the same: a second tab of the file
    // would hold another version of it, and take the first tab's backup for a crash's.
    for (std::size_t i = 0; i < state.tabs.size(); ++i) {
        const DocumentSession* session = session_of_tab(state, i);
        if (!session || session->editor_mode != EditorMode::Drawing || !session->file_path ||
            !paths_equal(*session->file_path, path))
            continue;
        if (i != state.active_tab) switch_to_tab(state, i);
        const std::string name = path.has_filename() ? path.filename().string() : path.string();
        state.status_text = name + " is open under its drawing here; Return to model to work on it";
        explorer_state(state).open = 0;
        return;
    }
    if (assembly_tab_state(state.active_session()).in_context_edit) {
        const std::optional<std::filesystem::path> own = tab_primary_path(state.active_session());
        if (own && paths_equal(*own, path)) {
            state.status_text = "Exit Edit Part before reopening the assembly";
            explorer_state(state).open = 0;
            return;
        }
    }
    if (auto index = tab_index_for_path(state, path)) {
        if (*index != state.active_tab) switch_to_tab(state, *index);
        state.status_text = "Switched to " + path.string();
        explorer_state(state).open = 0;
        // The tab shows the file as it read or wrote it: when another program changed it since,
        // the user is asked whether to read it again.
        const DocumentKind kind = document_kind_of_mode(state.active_session().editor_mode);
        if (file_changed_on_disk(state.active_session(), kind, path))
            state.file_changed_prompt =
                FileChangedPrompt{FileChangedPrompt::Purpose::Reload, kind, path, state.active_session().id,
                                  tab_that_wrote_file(state, state.active_session(), path)};
        return;
    }
    const PreparedTab prepared = prepare_tab_for_open(state, path);
    open_document_file(state, path, from_recent);
    const std::optional<std::filesystem::path> now = tab_primary_path(state.active_session());
    const bool opened = now && same_path_lexically(*now, path);
    if (!opened) abandon_prepared_tab(state, prepared);
}

void cmd_open_document_dialog(AppState& state) {
    platform::FileDialogRequest request;
    request.filters = {{"CAD Part", {"cadpart"}}, {"CAD Assembly", {"cadasm"}}, {"CAD Drawing", {"caddraw"}}};
    auto chosen = open_file_dialog(FileDialogContext{state}, std::move(request));
    if (!chosen) {
        state.status_text = "The open dialog could not be opened: " + chosen.error();
        return;
    }
    if (*chosen) open_or_activate_files(state, **chosen, false);
}

void cmd_open_recent(AppState& state, std::size_t index) {
    if (index >= state.recent_files().paths.size()) return;
    const std::filesystem::path path = state.recent_files().paths[index];
    open_or_activate_files(state, path, true);
}

}  // namespace cad::ui
