#pragma once
// A drawing tab's document on disk: what opening a drawing file hands the tab, the status line of
// that open, the text of its autosave backup, and the drawing-mode state it enters with (where the
// file lives and whether closing it would lose work: ui/drawing/drawing_tab_files.h).
//
// The open, save, autosave and recovery code of the application calls these for its drawing
// branch; the file layer (file_io/drawing_file.h) reads and writes the bytes. UI thread, on the
// session it is given; nothing is kept.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "cad_core/error.h"
#include "platform/atomic_file.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/state/document_session.h"

namespace cad::ui {

struct AppState;

// A drawing file read for a tab: its drawing-mode state with the baseline taken, the drawing as
// the file holds it, the number of sheets whose source changed or cannot be read, and whether
// some sheet holds views projected in the older mirrored form.
struct OpenedDrawing {
    DrawingModeState mode;
    DrawingDocument as_read;  // the file's drawing before its stale sheets were marked
    std::size_t stale_sheets = 0;
    bool mirrored_views = false;
    std::size_t defaulted_numbers = 0;  // numbers the file held as null, read as their defaults
};
// Reads the drawing at `path` and marks its stale sheets. The error text is the one the status
// line shows after "Open drawing failed: ".
std::expected<OpenedDrawing, std::string> read_drawing_for_tab(const std::filesystem::path& path);
// "Opened drawing {path}", with " — source changed or unavailable; saved drawing geometry
// retained" for stale sheets and " — views projected by an older version (mirrored); refresh a
// sheet from its source to correct it" after it for mirrored views, then " — " and
// defaulted_numbers_note when the file held numbers as null.
std::string opened_drawing_status(const std::filesystem::path& path, const OpenedDrawing& opened);

// The live tab shows `mode` in drawing mode, its drawing file `path` (none: untitled). A state
// without a baseline takes one now, so that Discard can always return to the drawing as it
// entered the mode.
void enter_drawing_state(DocumentSession& session, DrawingModeState mode, std::optional<std::filesystem::path> path);

// Saves the drawing to `path` while holding the tab's autosave lock (`slot.mutex`), replacing
// the file only when `may_replace` agrees just before the rename (write_tab_file); a successful
// save counts in `slot.generation`, so that an autosave batch prepared before it writes nothing.
std::expected<CheckedSave, CadError> save_drawing_counted(AutosaveGuard& slot, const DrawingDocument& drawing,
                                                          const std::filesystem::path& path,
                                                          const std::function<bool()>& may_replace);

// The text of the tab's drawing as a backup at `target`: model paths relative to the backup's
// folder, so that the backup opens on its own.
std::expected<std::string, CadError> drawing_backup_text(const DocumentSession& session,
                                                         const std::filesystem::path& target);

}  // namespace cad::ui
