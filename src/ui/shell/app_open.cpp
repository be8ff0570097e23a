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
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/core/autosave_bookkeeping.h"
#include "ui/shell/core/shell_app_state.h"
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

void remove_from_recent(AppState& app, const std::filesystem::path& path) {
    // A failure to store the shorter list is not worth a second message here.
    (void)recent_files_remove(app.recent_files(), path);
}

// What every document the tab takes in starts from: nothing in flight, no history, no results,
// and nothing open over it (the pages, picks and windows of the old document go with it).
void clear_session_for(AppState& app, Document part) {
    drop_tab_commands(app);
    sketch_live_tab(app) = {};
    view3d_live_tab(app) = {};
    cancel_feature_preview(app.active_session());
    reset_section_clip_cache(app.active_session());
    app.active_session().last_sheet_params.reset();
    app.active_session().hovered.reset();
    app.active_session().selection.clear();
    app.active_session().part = std::move(part);
    reset_rebuild_state(app);
    forget_typed_equations(app.active_session());
    app.active_session().rebuild_warnings.clear();
    app.active_session().sketch_diagnostics().clear();
    app.active_session().part_history() = PartUndoStack{};
    app.active_session().rebuild_result() = PartRebuildResult{};
    app.active_session().body_mesh_cache().clear();
    app.active_session().feature_mesh_cache().clear();
    app.active_session().model_drawn_frame.reset();
    app.active_session().model_shown_at.reset();
    app.active_session().active_sketch.reset();
    // A document taken in shows its tree, not the configurations of the one it replaces.
    part_live_tab(app.active_session().wings).tree.tab = 0;
    // The files the tab knew belong to the documents it gives up.
    app.active_session().files_on_disk().clear();
}

// The tab's assembly replaced by `assembly` with an empty history, beside a fresh part: the part
// a previous document left in the tab must not be saved or backed up with the assembly.
void install_assembly(AppState& app, AssemblyDoc assembly) {
    Document part = new_part_document("Part1");
    part.units = app.default_units;
    clear_session_for(app, std::move(part));
    // The previous assembly's models go (their shapes released) before anything new is loaded.
    reset_assembly_caches(app.active_session(), std::move(assembly));
    app.active_session().assembly_history() = AssemblyUndoStack{};
    app.active_session().editor_mode = EditorMode::Assembly;
    // An assembly has no part rebuild to wait for, and no part result to fit the view to.
    app.active_session().rebuild_pending = false;
    app.active_session().fit_view_after_rebuild = false;
}

// The status line of an open that could not read the file; the tab is left as it was.
void report_open_failure(AppState& app, const std::filesystem::path& path, bool from_recent, const std::string& error) {
    if (!from_recent) {
        app.status_text = "Open failed: " + error;
    } else if (!metadata_readable(path)) {
        remove_from_recent(app, path);
        app.status_text = fmt::format("Open Recent: {} disappeared; removed from recent files", path.string());
    } else {
        app.status_text = fmt::format("Open Recent failed for {}: {}", path.string(), error);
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

void reset_session_caches(AppState& app, Document part) {
    clear_session_for(app, std::move(part));
    app.active_session().rebuild_pending = true;
    app.active_session().fit_view_after_rebuild = true;
}

void reset_to_new_part(AppState& app) {
    app.active_session().fit_view_after_rebuild = false;
    std::vector<std::string> others;
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        if (i == app.active_tab) continue;  // its document is the one being replaced
        if (const DocumentSession* session = session_of_tab(app, i)) others.push_back(session_tab_title(*session));
    }
    Document part = new_part_document(next_numbered_name("Part", others));
    part.units = app.default_units;
    clear_session_for(app, std::move(part));
    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().file_path.reset();
    mark_session_clean(app.active_session(), app.recovery_candidate());
    // The explorer it may have been made from goes with the old document too.
    explorer_state(app).open = 0;
    app.status_text = "New part";
}

void cmd_new_part(AppState& app) {
    prepare_tab_for_open(app, std::nullopt);
    reset_to_new_part(app);
    app.active_session().rebuild_pending = true;
}

namespace {

// The live tab becomes a new untitled, clean assembly named AssemblyN (the next number after
// those the open tabs' titles carry) beside a fresh "Part1", in assembly mode, with the tab's
// backups of every kind deleted and "New assembly" in the status line.
void start_new_assembly(AppState& app) {
    // Named before the tab's own document goes: a blank assembly tab reused for the new one
    // still counts, so two New Assembly commands in a row give two names.
    const std::string name = next_document_name(app, "Assembly");
    install_assembly(app, new_assembly_document(name));
    app.active_session().file_path.reset();
    mark_session_clean(app.active_session(), app.recovery_candidate());
    explorer_state(app).open = 0;
    app.status_text = "New assembly";
}

}  // namespace

void cmd_new_assembly(AppState& app) {
    prepare_tab_for_open(app, std::nullopt);
    start_new_assembly(app);
}

namespace {

// Offers the backup beside a document for recovery when it is not older than the document.
void find_newer_autosave_backup(AppState& app, const std::filesystem::path& document) {
    const std::filesystem::path candidate = autosave_path_for(document);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) return;
    std::error_code be, de;
    const auto backup_time = std::filesystem::last_write_time(candidate, be);
    const auto document_time = std::filesystem::last_write_time(document, de);
    if (!be && !de && backup_time < document_time) return;
    app.recovery_candidate() = RecoveryCandidate{candidate, document};
}

// A drawing comes into the tab beside a fresh empty part: the model it was made from is not
// loaded with it. Whether it was picked from the recent files makes no difference.
void open_drawing_document(AppState& app, const std::filesystem::path& path) {
    const std::optional<DiskStamp> stamp = disk_stamp(path);
    auto opened = read_drawing_for_tab(path);
    if (!opened) {
        app.status_text = "Open drawing failed: " + opened.error();
        return;
    }
    Document part = new_part_document("Part1");
    part.units = app.default_units;
    clear_session_for(app, std::move(part));
    app.active_session().rebuild_pending = false;
    app.active_session().fit_view_after_rebuild = false;
    app.active_session().file_path.reset();
    std::string status = opened_drawing_status(path, *opened);
    enter_drawing_state(app.active_session(), std::move(opened->mode), path);
    remember_drawing_file(app.active_session(), path, stamp, std::move(opened->as_read), KnownBy::Reading);
    mark_session_clean(app.active_session(), app.recovery_candidate());
    app.status_text = std::move(status);
    save_recent_files(app.recent_files(), app.status_text, path);
    find_newer_autosave_backup(app, path);
    explorer_state(app).open = 0;
}

}  // namespace

void open_document_file(AppState& app, const std::filesystem::path& path, bool from_recent) {
    if (document_kind_of_path(path) == DocumentKind::Drawing) return open_drawing_document(app, path);
    if (from_recent && !metadata_readable(path)) {
        remove_from_recent(app, path);
        app.status_text = fmt::format("Open Recent: {} is missing; removed from recent files", path.string());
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
        if (!loaded) return report_open_failure(app, path, from_recent, loaded.error().to_string());
        defaulted = loaded->defaulted_numbers;
        // The file's assembly as read: opening may solve its mates on parts changed since.
        AssemblyDoc as_read = loaded->assembly;
        install_assembly(app, std::move(loaded->assembly));
        remember_assembly_file(app.active_session(), path, stamp, std::move(as_read), KnownBy::Reading);
    } else {
        auto loaded = load_part_file(path, &defaulted);
        if (!loaded) return report_open_failure(app, path, from_recent, loaded.error().to_string());
        Document as_read = *loaded;
        reset_session_caches(app, std::move(*loaded));
        app.active_session().editor_mode = EditorMode::Part;
        remember_part_file(app.active_session(), path, stamp, std::move(as_read), KnownBy::Reading);
        // The line spoke of the document the tab held before; the part's rebuild reports next,
        // after the sentence about numbers read as defaults, which the rebuild keeps.
        if (defaulted == 0) say_until_rebuilt(app, "Ready");
        else say_past_action(app, "Opened " + path.string() + " \u2014 " + defaulted_numbers_note(defaulted));
    }
    app.active_session().file_path = path;
    mark_session_clean(app.active_session(), app.recovery_candidate());
    save_recent_files(app.recent_files(), app.status_text, path);
    find_newer_autosave_backup(app, path);
    explorer_state(app).open = 0;  // the document asked for is in view
    // An assembly is rebuilt from its part files as they are now and its mates solved on them, so
    // it opens following parts edited since it was saved, and its mates report what they find.
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        cmd_rebuild_now(app);
        if (defaulted > 0) app.status_text += " \u2014 " + defaulted_numbers_note(defaulted);
    }
}

void open_or_activate_files(AppState& app, const std::filesystem::path& path, bool from_recent) {
    // A part edited in the context of an assembly has one editor, that tab: a second tab of the
    // same file would save over the other's changes.
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session || !assembly_tab_state(*session).in_context_edit ||
            !paths_equal(assembly_tab_state(*session).in_context_edit->part_path, path))
            continue;
        if (i != app.active_tab) switch_to_tab(app, i);
        const std::string name = path.has_filename() ? path.filename().string() : path.string();
        app.status_text = name + " is being edited in context here; Exit Edit Part to open it on its own";
        explorer_state(app).open = 0;
        return;
    }
    // A model shown under its drawing is open in that tab all the same: a second tab of the file
    // would hold another version of it, and take the first tab's backup for a crash's.
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session || session->editor_mode != EditorMode::Drawing || !session->file_path ||
            !paths_equal(*session->file_path, path))
            continue;
        if (i != app.active_tab) switch_to_tab(app, i);
        const std::string name = path.has_filename() ? path.filename().string() : path.string();
        app.status_text = name + " is open under its drawing here; Return to model to work on it";
        explorer_state(app).open = 0;
        return;
    }
    if (assembly_tab_state(app.active_session()).in_context_edit) {
        const std::optional<std::filesystem::path> own = tab_primary_path(app.active_session());
        if (own && paths_equal(*own, path)) {
            app.status_text = "Exit Edit Part before reopening the assembly";
            explorer_state(app).open = 0;
            return;
        }
    }
    if (auto index = tab_index_for_path(app, path)) {
        if (*index != app.active_tab) switch_to_tab(app, *index);
        app.status_text = "Switched to " + path.string();
        explorer_state(app).open = 0;
        // The tab shows the file as it read or wrote it: when another program changed it since,
        // the user is asked whether to read it again.
        const DocumentKind kind = document_kind_of_mode(app.active_session().editor_mode);
        if (file_changed_on_disk(app.active_session(), kind, path))
            app.file_changed_prompt =
                FileChangedPrompt{FileChangedPrompt::Purpose::Reload, kind, path, app.active_session().id,
                                  tab_that_wrote_file(app, app.active_session(), path)};
        return;
    }
    const PreparedTab prepared = prepare_tab_for_open(app, path);
    open_document_file(app, path, from_recent);
    const std::optional<std::filesystem::path> now = tab_primary_path(app.active_session());
    const bool opened = now && same_path_lexically(*now, path);
    if (!opened) abandon_prepared_tab(app, prepared);
}

void cmd_open_document_dialog(AppState& app) {
    platform::FileDialogRequest request;
    request.filters = {{"CAD Part", {"cadpart"}}, {"CAD Assembly", {"cadasm"}}, {"CAD Drawing", {"caddraw"}}};
    auto chosen = open_file_dialog(FileDialogContext{app}, std::move(request));
    if (!chosen) {
        app.status_text = "The open dialog could not be opened: " + chosen.error();
        return;
    }
    if (*chosen) open_or_activate_files(app, **chosen, false);
}

void cmd_open_recent(AppState& app, std::size_t index) {
    if (index >= app.recent_files().paths.size()) return;
    const std::filesystem::path path = app.recent_files().paths[index];
    open_or_activate_files(app, path, true);
}

}  // namespace cad::ui
