#pragma once
// A drawing tab's document as a value and its title, and the questions the state floor and the
// lower wings ask of it (ui/state/tab_drawing.h: its file, whether closing it would lose work),
// which the tab list, the close prompts and the autosave ask (what opening and saving a drawing
// file does: ui/drawing/drawing_files.h). UI thread, on the session it is given.

#include <filesystem>
#include <optional>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/state/document_session.h"
#include "ui/state/part_context.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

struct AppState;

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

// What mark_drawing_stale_on_configuration_change does to the tab's drawing.
void keep_drawing_as_snapshot(DocumentSession& session, std::string& status_text);

}  // namespace cad::ui
