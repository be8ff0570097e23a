#pragma once
// The four view edit sections of the drawing properties panel, in their order: detail, section,
// broken and projected views. Each lists the views of its kind, lets the user aim it at one,
// shows the option group for that view's edit fields and applies them with a button. The edit
// operations, the fields' sync and what each section lists with which note are
// drawing/view_edit_fields.h; this file decides when a button is enabled and where the reports go.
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
#include "ui/drawing/core/drawing_view_edits.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class DrawingViewCommands;
class UiContext;

// The edit fields of the sections for the active tab's drawing sheet, started afresh when they
// were kept for another tab or sheet.
ViewEditFields& view_edit_fields(UiContext& ctx, const DocumentSession& session);

// The four sections, each drawn only when the working copy holds a view of its kind. Applying a
// section edit goes through the commands' `refresh_section_views`.
void drawing_view_edit_sections(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands);

}  // namespace cad::ui
