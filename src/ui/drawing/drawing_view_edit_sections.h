#pragma once
// The four view edit sections of the drawing properties panel, in their order: detail, section,
// broken and projected views. Each lists the views of its kind, lets the user aim it at one,
// shows the option group for that view's edit fields and applies them with a button. The edit
// operations and the fields' sync are drawing_view_edits.h; this file decides what is listed,
// with which note, when a button is enabled, and where the reports go.
//
// The edit fields live in the toolkit's storage under a fixed key, beside the session and sheet
// they were loaded on: a tab switch or a change of sheet starts them afresh, and the sync steps
// reload them whenever the targeted view's stored values no longer match the copy they were
// loaded with (an undo, an apply, an edit elsewhere). UI thread, inside the panel's frame.

#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/view_section.h"
#include "ui/drawing/drawing_view_edits.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct DrawingModeState;
class DrawingViewCommands;
class UiContext;

// A view as a section's chooser lists it, with the reason it cannot be edited now. For the
// projected list the note is the parent view's name instead (none when the parent is gone).
struct ViewEditCandidate {
    std::string name;
    ViewId view = 0;
    std::optional<std::string> message;
    friend bool operator==(const ViewEditCandidate&, const ViewEditCandidate&) = default;
};

std::vector<ViewEditCandidate> detail_edit_candidates(const DrawingModeState& state);
std::vector<ViewEditCandidate> section_edit_candidates(const DrawingModeState& state);
std::vector<ViewEditCandidate> broken_edit_candidates(const DrawingModeState& state);
std::vector<ViewEditCandidate> projected_edit_candidates(const DrawingModeState& state);

// Whether applying would change the view. Detail: no definition, or another scale or radius.
// Section: no definition, another plane (origin and axes compared exactly with the one the
// fields stand for), another hatch spacing or another label. Break: no break, or another gap or
// line style.
bool detail_edit_changed(const DrawingView& view, const DetailEditFields& fields);
bool section_edit_changed(const DrawingView& view, const SectionEditFields& fields);
bool break_edit_changed(const DrawingView& view, const BreakEditFields& fields);

// The edit fields of the sections for the active tab's drawing sheet, started afresh when they
// were kept for another tab or sheet.
ViewEditFields& view_edit_fields(UiContext& ctx, const DocumentSession& state);

// The four sections, each drawn only when the working copy holds a view of its kind. Applying a
// section edit goes through the commands' `refresh_section_views`.
void drawing_view_edit_sections(UiContext& ctx, DrawingContext state, DrawingViewCommands& commands);

}  // namespace cad::ui
