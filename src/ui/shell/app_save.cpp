// Save, Save As and the bookkeeping of a successful save; the small routines of app_files.h.
#include <fmt/format.h>

#include <mutex>
#include <utility>
#include <vector>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "cad_core/bounded_read.h"
#include "document/document_names.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/part/feature_commit.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/core/autosave_bookkeeping.h"
#include "ui/shell/core/shell_tab_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/file_on_disk.h"
#include "ui/state/recent_files.h"
#include "ui/state/saved_file_record.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

SaveError refusal(std::string text) { return SaveError{SaveError::Kind::Message, std::move(text)}; }

// Another open tab holds `target`: its part or assembly file, its drawing's, or the part it edits
// in its assembly. Two tabs on one file would each write over the other's work, and each save
// would find the file changed by someone else.
std::optional<SaveError> held_by_other_tab(const AppState& app, const std::filesystem::path& target) {
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* other = i == app.active_tab ? nullptr : session_of_tab(app, i);
        if (!other) continue;
        std::vector<std::filesystem::path> held;
        if (other->file_path) held.push_back(*other->file_path);
        if (auto drawing = drawing_path_of(*other)) held.push_back(std::move(*drawing));
        if (drawing_tab_state(*other).stashed && drawing_tab_state(*other).stashed->drawing_file_path)
            held.emplace_back(*drawing_tab_state(*other).stashed->drawing_file_path);
        if (assembly_tab_state(*other).in_context_edit)
            held.push_back(assembly_tab_state(*other).in_context_edit->part_path);
        for (const std::filesystem::path& path : held) {
            if (!paths_equal(path, target)) continue;
            return refusal(fmt::format("{} is open in the {} tab: close that tab first, or save under another name",
                                       path_display_name(target), session_tab_title(*other)));
        }
    }
    return std::nullopt;
}

// A new name for the tab's document of `kind` (the drawing's file in drawing mode, else the
// part's or assembly's) must be no other tab's file, also when that file is gone from the disk:
// the other tab would save there again.
std::optional<SaveError> new_name_refusal(const AppState& app, DocumentKind kind, const std::filesystem::path& target) {
    const std::optional<std::filesystem::path> own =
        kind == DocumentKind::Drawing ? drawing_path_of(app.active_session()) : app.active_session().file_path;
    if (own && paths_equal(*own, target)) return std::nullopt;
    return held_by_other_tab(app, target);
}

// The document under the tab's guard, replacing the file only while it holds what the tab last
// read or wrote there; an autosave pass that serialised before this save sees the raised
// generation and writes nothing.
std::expected<CheckedSave, CadError> save_guarded(DocumentSession& session, DocumentKind kind,
                                                  const std::filesystem::path& path,
                                                  const AssemblyDoc* assembly = nullptr,
                                                  const Document* part = nullptr) {
    auto text = kind == DocumentKind::Assembly ? serialize_assembly_file(assembly ? *assembly : session.assembly())
                                               : serialize_part_file(part ? *part : session.part);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_tab_file(*session.autosave_guard, *text, path, replace_check(session, kind, path));
}

// `written` is the assembly as its file now holds it, when that is not the tab's own (written off
// the frame, edited meanwhile). `session` is the tab saved: the active one (the state itself) or,
// for an assembly written off the frame, a tab the user has left since. `stamp` is the file's as
// the save renamed it into place.
void record_save_success(AppState& app, DocumentSession& session, DocumentKind kind,
                         const std::filesystem::path& target, const std::optional<DiskStamp>& stamp,
                         const AssemblyDoc* written = nullptr, const Document* written_part = nullptr) {
    // The backup of the file the tab had before belongs to a document nobody edits any more;
    // when it is the target itself (a save over the backup) it now holds the saved document.
    if (session.file_path && !same_path_lexically(*session.file_path, target)) {
        const std::filesystem::path old_backup = autosave_path_for(*session.file_path);
        std::error_code a, b;
        if (std::filesystem::exists(old_backup, a) && std::filesystem::exists(target, b) &&
            !paths_equal(old_backup, target))
            delete_document_autosave(*session.file_path);
    }
    app.status_text = "Saved " + target.string();
    record_saved_path(app.last_save, app.save_failure, target, std::chrono::steady_clock::now());
    delete_document_autosave(target);
    session.file_path = target;
    if (kind == DocumentKind::Assembly)
        remember_assembly_file(session, target, stamp, written ? *written : session.assembly(), KnownBy::Writing);
    else remember_part_file(session, target, stamp, written_part ? *written_part : session.part, KnownBy::Writing);
    remove_recovered_autosave(session);
    forget_autosave_after_save(session, kind, target);
    save_recent_files(app.recent_files(), app.status_text, target);
}

// The part as the open command's Cancel would leave it, when a command has drawn part of it
// itself and committed nothing yet (the Hole Wizard's positions sketch, before or after Finish
// Positions; a profile sketch made for a new feature). Save writes that part and the command stays
// open: what is on disk is the work the user has accepted. Writing the part as it stands would
// leave the half-made feature's sketch in the file, stray once reopened; committing the feature
// would make one the user has not accepted, and may not build; refusing would fail every Save,
// and the closing prompt's, for as long as a command is open. The state the command started from
// is a step of the history; once that step has left it (a command that outlived the history's
// length), the save is refused with the command's name.
struct CommittedPart {
    Document part;
    std::uint64_t revision = 0;
};

std::expected<std::optional<CommittedPart>, std::string> committed_part(const AppState& app) {
    const std::optional<UncommittedCommand> open = uncommitted_command(ConstPartContext{app});
    if (!open) return std::nullopt;
    for (const PartUndoEntry& entry : app.active_session().part_history().undo_entries) {
        if (entry.revision != open->revision) continue;
        return CommittedPart{clone_part_document(entry.snapshot), entry.revision};
    }
    return std::unexpected(fmt::format("Finish or cancel the {} before saving", open->command));
}

std::expected<void, SaveError> write_drawing_to_path(AppState& app, const std::filesystem::path& target) {
    if (!has_extension_ignore_case(target, "caddraw"))
        return std::unexpected(refusal("Save drawings with the .caddraw extension; model files are saved separately"));
    if (auto refused = new_name_refusal(app, DocumentKind::Drawing, target))
        return std::unexpected(std::move(*refused));
    // Under the tab's guard, as the part and the assembly are written.
    DrawingDocument sheets = collect_drawing_sheets(drawing_mode_state(app.active_session()));
    auto saved = save_drawing_counted(*app.active_session().autosave_guard, sheets, target,
                                      replace_check(app.active_session(), DocumentKind::Drawing, target));
    if (!saved) return std::unexpected(SaveError{SaveError::Kind::File, saved.error().to_string()});
    if (saved->held)
        return std::unexpected(
            SaveError{SaveError::Kind::Held,
                      hold_save_over_changed_file(app, app.active_session(), DocumentKind::Drawing, target)});
    remember_drawing_file(app.active_session(), target, saved->stamp, std::move(sheets), KnownBy::Writing);
    const std::optional<std::filesystem::path> before = drawing_path_of(app.active_session());
    if (before && !same_path_lexically(*before, target)) {
        const std::filesystem::path old_backup = autosave_path_for(*before);
        std::error_code a, b;
        if (std::filesystem::exists(old_backup, a) && std::filesystem::exists(target, b) &&
            !paths_equal(old_backup, target))
            delete_document_autosave(*before);
    }
    delete_document_autosave(target);
    drawing_mode_state(app.active_session()).drawing_file_path = target.string();
    // What Discard returns to from now on, and what counts as unchanged.
    set_sheets_baseline(drawing_mode_state(app.active_session()));
    remove_recovered_autosave(app.active_session());
    forget_autosave_after_save(app.active_session(), DocumentKind::Drawing, target);
    app.status_text = "Saved drawing " + target.string();
    record_saved_path(app.last_save, app.save_failure, target, std::chrono::steady_clock::now());
    save_recent_files(app.recent_files(), app.status_text, target);
    return {};
}

// Undo and redo put whole recorded documents back: they keep the name the file gave.
void keep_name_in_history(DocumentSession& session, DocumentKind kind) {
    const auto rename = [](auto& stack, const std::string& name) {
        for (auto& entry : stack.undo_entries) entry.snapshot.meta.name = name;
        for (auto& entry : stack.redo_entries) entry.snapshot.meta.name = name;
    };
    if (kind == DocumentKind::Assembly) rename(session.assembly_history(), session.assembly().meta.name);
    else rename(session.part_history(), session.part.meta.name);
}

// A held save is no failure: the prompt asks, and the status line says why nothing was written.
void report_save_failure(AppState& app, const SaveError& error) {
    if (error.kind == SaveError::Kind::Held) {
        app.status_text = error.text;
        return;
    }
    app.status_text = "Save failed: " + error.text;
    app.save_failure = app.status_text;
}

// The assembly written on a thread of its own from a copy, under the tab's guard as every save;
// an earlier one still writing is finished first, so that the file ends with the newest.
void start_assembly_save(AppState& app, const std::filesystem::path& target, std::string old_name,
                         std::optional<RebasedAssembly> rebased) {
    finish_assembly_save(app, true);
    auto copy = std::make_shared<const AssemblyDoc>(rebased ? rebased->assembly
                                                            : clone_assembly_document(app.active_session().assembly()));
    auto pending = std::make_unique<PendingAssemblySave>();
    pending->written = copy;
    pending->target = target;
    pending->old_name = std::move(old_name);
    pending->name = app.active_session().assembly().meta.name;
    pending->revision = app.active_session().assembly_history().current_revision;
    if (rebased) {
        pending->old_folder = std::move(rebased->old_folder);
        pending->new_folder = std::move(rebased->new_folder);
        pending->rebased = std::move(rebased->assembly);
    }
    // The check before the rename runs on the writing thread: it compares with the copy, never the tab.
    pending->write = BackgroundJob<std::expected<CheckedSave, CadError>>::start(
        "assembly-save",
        [copy, target, guard = app.active_session().autosave_guard,
         may_replace =
             assembly_replace_check(app.active_session(), target, copy)]() -> std::expected<CheckedSave, CadError> {
            auto text = serialize_assembly_file(*copy);
            if (!text) return std::unexpected(std::move(text.error()));
            return write_tab_file(*guard, *text, target, may_replace);
        },
        [](const std::string& why) -> std::expected<CheckedSave, CadError> {
            return std::unexpected(CadError::other(why));
        },
        app.repaint_context);
    shell_tab_state(app.active_session()).assembly_save = std::move(pending);
    app.status_text = "Saving " + target.string();
}

// Makes the tab with session number `id` the active one; false when no tab has it.
bool activate_session(AppState& app, std::uint64_t id) {
    if (app.active_session().id == id) return true;
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* session = i == app.active_tab ? nullptr : session_of_tab(app, i);
        if (session && session->id == id) return switch_to_tab(app, i);
    }
    return false;
}

}  // namespace

DocumentKind document_kind_of_mode(EditorMode mode) {
    switch (mode) {
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return DocumentKind::Part;
        case EditorMode::Assembly: return DocumentKind::Assembly;
        case EditorMode::Drawing: return DocumentKind::Drawing;
    }
    return DocumentKind::Part;
}

CadError save_as_no_directory_error() { return CadError::other("Save As destination has no directory"); }

namespace {

// The two states in which a write would lose work, tested before any dialog opens or any byte
// is written: a component move not yet committed, and a part edited in its assembly (written
// here, the part would take the tab's file, which is the assembly's).
std::optional<std::string> write_refusal(const DocumentSession& session) {
    if (session.editor_mode == EditorMode::Assembly && component_move_in_progress(session))
        return "Finish or cancel the component move before saving";
    if (assembly_tab_state(session).in_context_edit) return std::string(kSaveAsInContextRefusal);
    return std::nullopt;
}

}  // namespace

std::expected<void, SaveError> write_document_to_path(AppState& app, const std::filesystem::path& target) {
    if (auto refused = write_refusal(app.active_session())) return std::unexpected(refusal(std::move(*refused)));
    const DocumentKind kind = document_kind_of_mode(app.active_session().editor_mode);
    if (target.empty()) {
        return std::unexpected(SaveError{SaveError::Kind::Io, "the path is empty"});
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
    if (ec) return std::unexpected(SaveError{SaveError::Kind::Io, ec.message()});
    if (kind == DocumentKind::Drawing) return write_drawing_to_path(app, absolute);
    if (auto refused = native_extension_refusal(kind, absolute)) return std::unexpected(refusal(std::move(*refused)));
    if (auto refused = new_name_refusal(app, kind, absolute)) return std::unexpected(std::move(*refused));

    // The document is named by its file, as the title bar is, and the file carries that name;
    // a failed save gives the old name back.
    std::string& name = kind == DocumentKind::Assembly ? app.active_session().assembly().meta.name
                                                       : app.active_session().part.meta.name;
    const std::string old_name = name;
    if (auto from_file = document_name_from_file(absolute)) name = std::move(*from_file);

    // Component paths follow the assembly into its new folder; the live document takes them
    // only once the file is written.
    std::optional<RebasedAssembly> rebased;
    if (kind == DocumentKind::Assembly) rebased = rebase_assembly_for_save(app.active_session(), absolute);
    if (kind == DocumentKind::Assembly && app.repaint_context) {
        start_assembly_save(app, absolute, old_name, std::move(rebased));
        return {};
    }
    std::optional<CommittedPart> committed;
    if (kind == DocumentKind::Part) {
        auto before_command = committed_part(app);
        if (!before_command) {
            name = old_name;
            return std::unexpected(refusal(std::move(before_command.error())));
        }
        committed = std::move(*before_command);
        if (committed) committed->part.meta.name = name;
    }
    auto saved = save_guarded(app.active_session(), kind, absolute, rebased ? &rebased->assembly : nullptr,
                              committed ? &committed->part : nullptr);
    if (!saved || saved->held) name = old_name;
    if (!saved) return std::unexpected(SaveError{SaveError::Kind::File, saved.error().to_string()});
    if (saved->held)
        return std::unexpected(
            SaveError{SaveError::Kind::Held, hold_save_over_changed_file(app, app.active_session(), kind, absolute)});
    if (rebased) adopt_rebased_assembly(app.active_session(), std::move(*rebased));
    if (name != old_name) keep_name_in_history(app.active_session(), kind);
    record_save_success(app, app.active_session(), kind, absolute, saved->stamp, nullptr,
                        committed ? &committed->part : nullptr);
    // The file holds the part from before the command: that state is the saved one, so that the
    // command's Cancel leaves the tab unchanged and its OK leaves it unsaved.
    if (committed) app.active_session().part_saved_revision = committed->revision;
    return {};
}

namespace {

// The bookkeeping of `session`'s assembly written off the frame, once the write is done.
bool finish_session_assembly_save(AppState& app, DocumentSession& session, bool wait) {
    std::unique_ptr<PendingAssemblySave>& pending = shell_tab_state(session).assembly_save;
    if (!pending) return false;
    std::optional<std::expected<CheckedSave, CadError>> written = pending->write.take(wait);
    if (!written) return false;
    PendingAssemblySave save = std::move(*pending);
    pending.reset();
    if (!*written || (*written)->held) {
        if (session.assembly().meta.name == save.name) session.assembly().meta.name = save.old_name;
        if (!*written) report_save_failure(app, SaveError{SaveError::Kind::File, written->error().to_string()});
        else
            report_save_failure(
                app, SaveError{SaveError::Kind::Held,
                               hold_save_over_changed_file(app, session, DocumentKind::Assembly, save.target)});
        return true;
    }
    // Edited while it was written: the edits keep their own paths moved with the file, and the
    // assembly stays unsaved since its file holds it as it was.
    const bool unchanged = session.assembly_history().current_revision == save.revision;
    if (save.rebased) {
        if (unchanged) {
            adopt_rebased_assembly(session,
                                   RebasedAssembly{std::move(*save.rebased), save.old_folder, save.new_folder});
        } else {
            retarget_component_paths(session.assembly(), save.old_folder, save.new_folder);
            retarget_component_paths_in_history(session.assembly_history(), save.old_folder, save.new_folder);
        }
    }
    if (save.name != save.old_name) keep_name_in_history(session, DocumentKind::Assembly);
    record_save_success(app, session, DocumentKind::Assembly, save.target, (*written)->stamp, save.written.get());
    if (!unchanged) session.assembly_saved_revision = save.revision;
    return true;
}

}  // namespace

bool finish_assembly_save(AppState& app, bool wait) {
    return finish_session_assembly_save(app, app.active_session(), wait);
}

void finish_assembly_saves(AppState& app) {
    finish_assembly_save(app);
    // A tab the user left while its assembly was written takes the file in now, not on its return:
    // its title, its file's stamp and the recent files are right meanwhile.
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        if (i == app.active_tab || !app.tabs[i]) continue;
        finish_session_assembly_save(app, *app.tabs[i], false);
    }
}

void cmd_save_document(AppState& app) {
    // The tab's file is the assembly's while one of its parts is edited: Save writes the part.
    if (assembly_tab_state(app.active_session()).in_context_edit) {
        save_part_in_context(app);
        return;
    }
    if (app.active_session().editor_mode == EditorMode::Drawing) {
        const std::optional<std::filesystem::path> drawing = drawing_path_of(app.active_session());
        if (!drawing) return cmd_save_document_as(app);
        if (auto saved = write_document_to_path(app, *drawing); !saved) report_save_failure(app, saved.error());
        return;
    }
    if (!app.active_session().file_path) return cmd_save_document_as(app);
    if (auto saved = write_document_to_path(app, *app.active_session().file_path); !saved)
        report_save_failure(app, saved.error());
}

void cmd_save_document_as(AppState& app) {
    // Refused before the dialog: a path chosen for a write that cannot happen is a wasted answer.
    if (auto refused = write_refusal(app.active_session())) {
        app.status_text = std::move(*refused);
        return;
    }
    const DocumentKind kind = document_kind_of_mode(app.active_session().editor_mode);
    platform::FileDialogRequest request;
    if (kind == DocumentKind::Assembly) {
        request.filters.push_back({"CAD Assembly", {"cadasm"}});
    } else if (kind == DocumentKind::Drawing) {
        request.filters.push_back({"CAD Drawing", {"caddraw"}});
    } else {
        request.filters.push_back({"CAD Part", {"cadpart"}});
    }
    request.default_file_name =
        active_document_title(app.active_session()) + "." + std::string(document_extension(kind));
    auto chosen = save_file_dialog(FileDialogContext{app}, std::move(request));
    if (!chosen) {
        app.status_text = "The save dialog could not be opened: " + chosen.error();
        return;
    }
    if (!*chosen) return;
    if (auto saved = write_document_to_path(app, **chosen); !saved) report_save_failure(app, saved.error());
}

void resolve_file_changed_prompt(AppState& app, FileChangedChoice choice) {
    if (!app.file_changed_prompt) return;
    const FileChangedPrompt prompt = *std::exchange(app.file_changed_prompt, std::nullopt);
    if (!activate_session(app, prompt.session_id) ||
        document_kind_of_mode(app.active_session().editor_mode) != prompt.kind)
        return;
    const std::string shown = prompt.path.string();
    switch (choice) {
        case FileChangedChoice::Overwrite:
            // The user has seen that the file changed and chose this tab's version over it.
            accept_file_on_disk(app.active_session(), prompt.kind, prompt.path);
            // A part edited in its assembly is written to its own file, the tab's stays the assembly's.
            if (assembly_tab_state(app.active_session()).in_context_edit) {
                save_part_in_context(app);
                return;
            }
            if (auto saved = write_document_to_path(app, prompt.path); !saved) report_save_failure(app, saved.error());
            return;
        case FileChangedChoice::SaveAs: cmd_save_document_as(app); return;
        case FileChangedChoice::Cancel:
            app.status_text = "Not saved: " + shown + " keeps " +
                              (prompt.saved_from_tab ? "the " + *prompt.saved_from_tab + " tab's version"
                                                     : std::string("the other program's version"));
            return;
        case FileChangedChoice::Reload: {
            open_document_file(app, prompt.path, false);
            // A read that took leaves the tab knowing the file as it is now.
            const auto known = app.active_session().files_on_disk().find(prompt.kind);
            const bool reloaded = known != app.active_session().files_on_disk().end() &&
                                  same_path_lexically(known->second.path, prompt.path) &&
                                  disk_stamp(prompt.path) == known->second.stamp;
            if (reloaded) app.status_text = "Reloaded " + shown;
            return;
        }
        case FileChangedChoice::Keep: app.status_text = "Kept this tab's version of " + shown; return;
    }
}

void save_recent_files(RecentFileStore& recent_files, std::string& status_text, const std::filesystem::path& path) {
    if (auto stored = recent_files_add(recent_files, path); !stored)
        status_text = "Recent files could not be saved: " + stored.error().to_string();
}

}  // namespace cad::ui
