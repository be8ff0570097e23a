#pragma once
// Documents on disk from the application: Save, Save As, Open, Open Recent, New Part and New
// Assembly, and the bookkeeping each of them owes the tab (its path, its saved revision, its
// autosave backups, the recent-files list, the status line).
//
// Everything runs on the user-interface thread on the live tab (`AppState::active_session()`).
// A file is written only through the file layer's savers, which write through the atomic
// writer, and only while holding the tab's autosave guard, so that a backup serialised before
// the save is never written after it. A failed open or save leaves the tab as it was.
//
// Parts, assemblies and drawings are read and written here; a drawing opens into drawing mode
// beside a fresh empty part (drawing_files.h holds its side of the open and the save).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "platform/user_files.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// ---- small routines --------------------------------------------------------------------------

// The kind of document the tab edits: part, sketch and 3D-sketch modes edit the part.
DocumentKind document_kind_of_mode(EditorMode mode);
// "Save As destination has no directory".
CadError save_as_no_directory_error();

// ---- saving ----------------------------------------------------------------------------------

struct SaveError {
    enum class Kind : std::uint8_t {
        Io = 0,       // the path layer failed; the platform's text
        Message = 1,  // a refusal with a fixed sentence
        File = 2,     // the file layer's error text
        Held = 3,     // another program changed the file: nothing written, the prompt asks
    };
    Kind kind = Kind::Message;
    std::string text;
    [[nodiscard]] const std::string& to_string() const { return text; }
    friend bool operator==(const SaveError&, const SaveError&) = default;
};

// The refusal of Save As while a part is edited in its assembly: the tab's file is the
// assembly's, and Save already writes the part to its own file.
inline constexpr std::string_view kSaveAsInContextRefusal =
    "Save As is not available while editing a part in context: Save writes the part; Exit Edit Part to save the "
    "assembly under a new name";

// Writes the live document to `target` (made absolute against the current folder) and does the
// bookkeeping of a successful save: backups, "Saved {path}", the last save, the tab's path, the
// saved revision, the recent files. In assembly mode the assembly is written, else the part.
// Refusals: "Finish or cancel the component move before saving" during a component move in
// assembly mode; kSaveAsInContextRefusal while a part is edited in context; "Save parts with
// the .cadpart extension; the selected native extension belongs to a different document type"
// for a part given another kind's extension (and the same for an assembly); "Save drawings with
// the .caddraw extension; model files are saved separately" for a drawing given any other
// extension. A drawing's save says "Saved drawing {path}", becomes the drawing's file and its
// baseline. A new name that another open tab holds (its file, its drawing's, the part it edits
// in its assembly; also one gone from the disk) is refused: "{file} is open in the {tab} tab:
// close that tab first, or save under another name". A save over the tab's own file that
// another program changed since the tab read or wrote it writes nothing: it is held ("Not
// saved: {path} was changed by another program", or "... was saved from the {tab} tab ..."
// when another tab wrote it) and the "File Changed on Disk" prompt asks (file_on_disk.h). That
// check runs just before the rename, under the save lock every instance of the program takes,
// so a second instance saving the same file at once is held too. With a window to wake, an
// assembly is written off the frame ("Saving {path}"), from a copy taken now: the frame after
// the write does that bookkeeping, or reports the failure as below (finish_assembly_save); a
// save asked for meanwhile waits for it first.
std::expected<void, SaveError> write_document_to_path(AppState& app, const std::filesystem::path& target);
// Once a frame: the bookkeeping of an assembly written off the frame, once the write is done
// (true then); `wait` waits for it (the close prompt's Save, which must know the outcome).
bool finish_assembly_save(AppState& app, bool wait = false);
// The same each frame for every tab: the active one and those left while their assembly was written.
void finish_assembly_saves(AppState& app);

// The answer to "File Changed on Disk", on the tab it asked about (made active; a tab that is gone
// or shows another kind of document now drops the question): Overwrite writes the tab's document
// over the other program's file, Save As asks where to save it instead, Cancel leaves the file
// ("Not saved: {path} keeps the other program's version"); Reload reads the file into the tab
// ("Reloaded {path}"), Keep leaves the tab as it is ("Kept this tab's version of {path}"), and a
// later save asks again.
void resolve_file_changed_prompt(AppState& app, FileChangedChoice choice);

// Save (Ctrl+S): to the tab's file (the drawing's own in drawing mode), or Save As while untitled. A failure shows
// "Save failed: {}" and keeps it as the save failure; the document stays unsaved.
void cmd_save_document(AppState& app);
// Save As: the save dialog proposing "{title}.cadpart" (".cadasm" for an assembly, ".caddraw"
// for a drawing, each dialog offering only its kind's filter), then write_document_to_path. A cancelled
// dialog changes nothing; a dialog that cannot be shown says so.
void cmd_save_document_as(AppState& app);

// Puts the path first in the recent files and stores them; a failed store shows "Recent files
// could not be saved: {}" and keeps the change in memory.
void save_recent_files(RecentFileStore& recent_files, std::string& status_text, const std::filesystem::path& path);

// ---- opening ---------------------------------------------------------------------------------

// Open: the open dialog with the three document filters, then open_or_activate_files.
void cmd_open_document_dialog(AppState& app);
// Open Recent: the entry at `index` (ignored past the end of the list).
void cmd_open_recent(AppState& app, std::size_t index);
// Activates the tab that already shows `path` ("Switched to {}"; when another program changed
// the file since the tab read or wrote it, the "File Changed on Disk" prompt offers to reload
// it), else prepares a tab, opens the file into it and returns to the previous tab when the open
// failed.
void open_or_activate_files(AppState& app, const std::filesystem::path& path, bool from_recent);
// Loads the file into the live tab: "Open failed: {}" (or the Open Recent texts, which also
// drop a missing file from the list) and no change on a failure; a clean titled tab, the recent
// files and a recovery offer for a newer backup beside it on success. A .cadasm file opens as
// an assembly: the tab is left in assembly mode with a fresh part beside the assembly.
void open_document_file(AppState& app, const std::filesystem::path& path, bool from_recent);

// ---- new documents ---------------------------------------------------------------------------

// Installs a freshly loaded part in the live tab: previews, picks and selection cleared, an empty
// undo history, the last results and mesh caches dropped, a rebuild requested that fits the view.
void reset_session_caches(AppState& app, Document part);
// The live tab holds what is on disk, or nothing worth saving: saved revision current, its
// backups of every kind deleted (except the one it was restored from), and the recovery offer
// shown withdrawn.
void mark_session_clean(DocumentSession& tab, std::optional<RecoveryCandidate>& recovery_offer);
// The live tab becomes a new untitled, clean part named PartN (the first number no other tab
// uses) in the default units, with its untitled backups deleted and "New part" in the status line.
void reset_to_new_part(AppState& app);
// New Part: reuses a blank live tab, else opens a new one.
void cmd_new_part(AppState& app);
// New Assembly: reuses a blank live tab, else opens a new one, and makes it a new untitled, clean
// assembly named AssemblyN (the next number after those the open tabs' titles carry) beside a
// fresh "Part1", in assembly mode, with the tab's backups of every kind deleted and "New assembly"
// in the status line.
void cmd_new_assembly(AppState& app);

}  // namespace cad::ui
