#pragma once
// From a model to its drawing: New Drawing and Open Drawing Sheet return to the drawing the user
// left, take over this model's drawing from another tab, or make the model's standard drawing;
// and the drawing-mode commands that fill a sheet from the model (Standard 3 View, Hole
// Callouts). Each writes its outcome into the status line.
//
// UI thread, on the live tab; a drawing started by start_model_drawing is made on a thread of its
// own from the kernel and values taken from the tab when it starts.

#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "ui/state/drawing_context.h"

namespace cad::ui {

// What the status adds when an assembly drawing's record cannot track every component's file
// (New Drawing and Update views alike): the sheet is kept as a snapshot.
inline constexpr std::string_view kUntrackedDependencies =
    " \u2014 some assembly dependencies are untracked; drawing retained as a snapshot";

struct AppState;
struct DocumentSession;
struct DrawingModeState;  // drawing_mode_state.h

void open_model_drawing(AppState& app);
// The same for the New Drawing and Open Drawing Sheet commands, except that with a window attached
// (a repaint context) a part's standard drawing made afresh is made beside the frames: the status
// line says "Making the standard drawing", and finish_model_drawing installs it once made. Asked
// again while one is on its way: "Making the standard drawing; wait for it to finish".
void start_model_drawing(AppState& app);
// Takes in the tab's drawing once it is made (with `wait`, waiting for it): installed as
// open_model_drawing installs it, unless the part was edited or rebuilt, or the tab left the part
// or set a drawing aside, meanwhile; then it is dropped ("Standard drawing dropped: the part
// changed while it was made" while the status line still says it is being made). True when a
// drawing was on its way and is now done with.
bool finish_model_drawing(AppState& app, bool wait = false);
// Escape and the status bar's Cancel: drops the tab's standard drawing under way ("Standard
// drawing stopped"). False when none is made.
bool drop_model_drawing(DrawingContext context);
// The title properties of the tab's assembly: its own, with "Title" the file's stem (trimmed)
// when no "Title" has text.
std::map<std::string, std::string> assembly_title_properties(const DocumentSession& session);
std::expected<std::string, std::string> cmd_drawing_standard_three_view(DrawingContext context);
void cmd_drawing_hole_callouts(DrawingContext context);
// Hole Table: the table of the part's holes that a standard view of the active sheet sees end on
// (page_hole_table), replacing the sheet's earlier one; one undo step. "Placed a hole table of {n}
// holes tagged on {VIEW}", or "Hole Table: {why}".
void cmd_drawing_hole_table(DrawingContext context);
// Takes the sheet's hole table off it; one undo step. False when it has none.
bool remove_hole_table(DrawingModeState& mode);

}  // namespace cad::ui
