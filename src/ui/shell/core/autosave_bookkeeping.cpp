/*
 * Removes autosave backups once a save or a discard has made them unnecessary, and updates the
 * session's record of them. Two kinds of record are involved: autosave_paths, with one backup per
 * document kind, and restored_from_backup, the backup the document was recovered from. Discarding
 * spares the restore source, which is removed only by remove_recovered_autosave. Paths are
 * compared in canonical form before a backup is removed after a save, so that the saved document
 * itself is not deleted.
 */
#include "ui/shell/core/autosave_bookkeeping.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <system_error>

#include "cad_core/log.h"
#include "document/undo.h"
#include "ui/drawing/core/drawing_tab_files.h"

namespace cad::ui {

namespace {

// std::filesystem::canonical fails for a path that does not exist, so an empty result also covers
// a missing file.
std::optional<std::filesystem::path> canonical_of(const std::filesystem::path& p) {
    std::error_code ec;
    auto c = std::filesystem::canonical(p, ec);
    if (ec) return std::nullopt;
    return c;
}

// Both paths resolve to existing files and these are two different files.
bool is_other_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto ca = canonical_of(a);
    const auto cb = canonical_of(b);
    // An unresolved path on either side answers false, so in doubt the callers keep the backup.
    return ca && cb && !same_path_lexically(*ca, *cb);
}

// The file the document was restored from, which the discard keeps: equal component by
// component, or both resolvable to the same canonical path.
bool is_restore_source(const std::filesystem::path& backup, const std::optional<std::filesystem::path>& source,
                       const std::optional<std::filesystem::path>& canonical_source) {
    // When the source is gone from the disk it has no canonical form, and the lexical comparison
    // alone decides.
    if (!source) return false;
    if (same_path_lexically(backup, *source)) return true;
    const auto cb = canonical_of(backup);
    return cb && canonical_source && same_path_lexically(*cb, *canonical_source);
}

bool not_found(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

}  // namespace

void forget_autosave_after_save(DocumentSession& session, DocumentKind kind, const std::filesystem::path& saved_path) {
    const auto it = session.autosave_paths.find(kind);
    if (it == session.autosave_paths.end()) return;
    const std::filesystem::path backup = std::move(it->second);
    // The path is moved out first because erase destroys the entry. The record goes even when the
    // file turns out to be missing or is kept.
    session.autosave_paths.erase(it);
    std::error_code ec;
    if (!std::filesystem::exists(backup, ec)) return;
    // Save As straight over the backup file: that file is now the document and stays.
    if (is_other_file(backup, saved_path)) delete_autosave_backup(backup);
}

void discard_autosave_backup(DocumentSession& session, const std::vector<DocumentKind>& kinds) {
    if (session.autosave_guard) {
        // The lock covers only the generation step and is released before any file is touched.
        std::lock_guard lock(session.autosave_guard->mutex);
        session.autosave_guard->generation.fetch_add(1);
    }
    std::optional<std::filesystem::path> source;
    std::optional<std::filesystem::path> canonical_source;
    if (session.restored_from_backup) {
        source = session.restored_from_backup->backup_path;
        canonical_source = canonical_of(*source);
    }
    for (DocumentKind kind : kinds) {
        const auto it = session.autosave_paths.find(kind);
        if (it == session.autosave_paths.end()) continue;
        const std::filesystem::path backup = std::move(it->second);
        // A restore source loses its entry here too, while its file stays on disk.
        session.autosave_paths.erase(it);
        if (!is_restore_source(backup, source, canonical_source)) delete_autosave_backup(backup);
    }
}

void delete_autosave_backup(const std::filesystem::path& backup) {
    std::error_code ec;
    // remove returns false with no error set when the file was already absent, hence the test of
    // ec below. Real failures are only logged; the caller is not told.
    if (std::filesystem::remove(backup, ec)) {
        log_target("ui::app_state")->info("deleted autosave backup path={}", backup.string());
        return;
    }
    // Already gone; a name longer than its folder takes was never written.
    if (!ec || not_found(ec) || ec == std::errc::filename_too_long) return;
    log_target("ui::app_state")
        ->warn("failed to delete autosave backup path={} error={}", backup.string(), ec.message());
}

void delete_document_autosave(const std::filesystem::path& document) {
    delete_autosave_backup(autosave_path_for(document));
}

// Marks the part or assembly being edited as saved at its current undo revision, then drops the
// backup it was recovered from.
void remove_recovered_autosave(DocumentSession& session) {
    DocumentKind kind = DocumentKind::Part;
    switch (session.editor_mode) {
        case EditorMode::Assembly:
            kind = DocumentKind::Assembly;
            session.assembly_saved_revision = session.assembly_history().current_revision;
            break;
        case EditorMode::Drawing: kind = DocumentKind::Drawing; break;
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d:
            kind = DocumentKind::Part;
            session.part_saved_revision = session.part_history().current_revision;
            break;
    }
    // A backup of another kind stays recorded: saving the assembly does not drop a restored part's
    // backup.
    if (session.restored_from_backup && session.restored_from_backup->kind == kind) {
        const std::filesystem::path backup = std::move(session.restored_from_backup->backup_path);
        session.restored_from_backup.reset();
        // A drawing keeps its own path; the tab's file names the part and the assembly.
        const std::optional<std::filesystem::path> saved =
            kind == DocumentKind::Drawing ? drawing_path_of(session) : session.file_path;
        // Without a saved path the backup file stays, although its record is already cleared.
        if (saved && is_other_file(backup, *saved)) {
            std::error_code ec;
            if (!std::filesystem::remove(backup, ec) && ec) {
                log_target("ui::app_state")
                    ->warn("failed to remove recovered autosave path={} error={}", backup.string(), ec.message());
            }
        }
    }
    // Restarts the autosave interval from now, whether or not a backup was removed.
    session.last_autosave = std::chrono::steady_clock::now();
}

}  // namespace cad::ui
