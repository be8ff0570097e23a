#pragma once
// Where a drawing tab's document lives on disk, whether closing it would lose work and its title:
// the state floor's own questions about a drawing tab, which the tab list, the close prompts and the
// autosave ask (what opening and saving a drawing file does: ui/drawing/drawing_files.h). UI
// thread, on the session it is given.

#include <filesystem>
#include <optional>
#include <string>

#include "ui/state/document_session.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

// The drawing file of the tab: the `.caddraw` the drawing was opened from or saved to; none
// outside drawing mode or while the drawing is untitled.
std::optional<std::filesystem::path> drawing_path_of(const DocumentSession& session);

// Closing, replacing or switching away from the tab's drawing would lose something: it was
// restored from a backup and not saved since, or it holds work (drawing_has_content).
bool drawing_is_unsaved(const DocumentSession& session);

// Stops the program (cad::fatal, naming `operation`) when the document's active sheet is not one
// of its sheets: every working copy holds one.
void require_active_sheet(const DrawingDocument& document, const char* operation);

// The drawing as a new document value: the document copy with its active page's fields (all but
// the name) taken from the working copy. The state is not changed.
DrawingDocument collect_drawing_sheets(const DrawingModeState& state);
// Its active page alone, as collect_drawing_sheets gives it, without copying the other sheets.
DrawingSheetPage collect_active_sheet(const DrawingModeState& state);

// The drawing's title: the title block's part text; a "$PRP:" link is looked up among the
// source properties, and a link that finds no text, or no title at all, gives "Drawing".
std::string drawing_title(const DrawingModeState& mode);

// Whether the sheet commands that work on content (Fit Sheet Scale, Auto Dimension, Hole
// Callouts, Auto Balloon) have anything to work on: at least one view and one sheet layer in the
// working copy. The executor does nothing, and leaves the status line, when this is false.
bool drawing_sheet_has_views(const DrawingModeState& state);

// After a configuration of the model was made, deleted or switched to (the part's or the
// assembly's): a sheet with views and geometry keeps them as a snapshot of the previous
// configuration. Sets the sheet's `source_stale` and says so on `status_text`; nothing for an
// empty sheet.
void mark_drawing_stale_on_configuration_change(DocumentSession& session, std::string& status_text);

}  // namespace cad::ui
