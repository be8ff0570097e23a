#pragma once
// The application commands as drawing mode answers them: choosing a drawing tool (DrawingTool,
// DrawingDimension, ToggleSectionView), Undo and Redo of sheet edits, Delete of the drawing
// selection, and leaving the drawing for the model with its "Save drawing changes?" prompt.
//
// Called by the command executor and by the canvas frame, on the UI thread, on the live tab.

#include <cstdint>

#include "ui/drawing/core/drawing_tool_kind.h"
#include "ui/state/app_state.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

// DrawingTool(kind) in drawing mode: ModelView always, with "Model View: choose the orientation
// and scale, then click the sheet where the view goes"; any other kind only on a sheet with
// views. Outside drawing mode, or refused, nothing happens.
void cmd_choose_drawing_tool(DrawingContext context, DrawingToolKind kind);
// DrawingDimension: the Dimension tool, only in drawing mode on a sheet with views.
void cmd_drawing_dimension(DrawingContext context);
// ToggleSectionView in drawing mode: the Section tool when the section source check has no
// objection; otherwise nothing changes.
void cmd_drawing_section_tool(DrawingContext context);

// Undo and Redo in drawing mode: "Undo drawing edit" / "Redo drawing edit" when a step was
// taken; nothing at all when the history has none.
void cmd_drawing_undo(DrawingContext context);

// The sheet commands. Add Sheet needs only drawing mode; the others also a sheet with at least
// one view and one sheet layer, and without them do nothing, the status line included.
void cmd_drawing_add_sheet(DrawingContext context);
void cmd_drawing_fit_sheet_scale(DrawingContext context);
void cmd_drawing_auto_dimension(DrawingContext context);
void cmd_drawing_auto_balloon(DrawingContext context);
void cmd_drawing_redo(DrawingContext context);

// Delete in drawing mode: the selected drawing item goes (the drawing delete command).
void cmd_drawing_delete(DrawingContext context);

// Whether the tab's drawing has a file of its own (the `.caddraw` it was opened from or saved to).
bool drawing_has_file(const DocumentSession& session);

// Return to Model: the prompt opens when the drawing has a file or holds work; otherwise the
// tab goes back to its model at once.
void cmd_drawing_return_to_model(DrawingContext context);

enum class ReturnPromptAnswer : std::uint8_t { Save = 0, Discard = 1, KeepEditing = 2 };
// The prompt's answer. Save: the drawing is saved; once it has a file and nothing unsaved the
// prompt closes and the user stays on the drawing, while a drawing that was neither saved nor
// holds anything returns to the model. A failed or cancelled save keeps the prompt. Discard: a
// drawing without a file first goes back to its baseline; then the tab returns to the model.
// Keep editing: the prompt closes.
void answer_return_to_model_prompt(AppState& app, ReturnPromptAnswer answer);

// Leaves the drawing: its backup is thrown away (and a restored-from-backup mark naming it),
// the editor goes back to the model the drawing was made from (a part when it has none) and
// the drawing state becomes a fresh one. A drawing of the tab's model with views, saved to its
// file as it stands, is set aside for the model's next New Drawing ("Returned to model; Open
// Drawing Sheet brings this drawing back, updated"); any other is dropped ("Returned to model").
void return_to_model(DrawingContext context);

}  // namespace cad::ui
