/*
 * Carries out the drawing commands on the live tab: choosing tools, stepping through the edit
 * history, deleting, changing the sheet and going back to the model. Most of them test the mode
 * and the sheet, hand the tab's drawing state to a core function and put its answer on the status
 * line. Leaving takes two stages: unsaved work opens a prompt, whose answer may lead to
 * return_to_model, which either stashes the drawing state or drops it and then installs a fresh
 * one.
 */
#include "ui/drawing/drawing_commands.h"

#include <utility>

#include "ui/drawing/core/drawing_bom_balloons.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_auto_dimension.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/state/file_services.h"
#include "ui/state/mode_facts.h"

namespace cad::ui {

void cmd_choose_drawing_tool(DrawingContext context, DrawingToolKind kind) {
    if (context.session.editor_mode != EditorMode::Drawing) return;
    // Handled before the test for views, because this tool places the first view on an empty
    // sheet; after that test it could never start there.
    if (kind == DrawingToolKind::ModelView) {
        set_drawing_tool(drawing_mode_state(context.session), kind);
        context.status_text = "Model View: choose the orientation and scale, then click the sheet where the view goes";
        return;
    }
    // Refuses without a message and leaves the active tool as it was.
    if (!drawing_sheet_has_views(drawing_mode_state(context.session))) return;
    set_drawing_tool(drawing_mode_state(context.session), kind);
}

void cmd_drawing_dimension(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return;
    set_drawing_tool(drawing_mode_state(context.session), DrawingToolKind::Dimension);
}

void cmd_drawing_section_tool(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing) return;
    // Only the presence of a refusal matters here; its text is not shown.
    if (drawing_section_source_refusal(context)) return;
    set_drawing_tool(drawing_mode_state(context.session), DrawingToolKind::Section);
}

void cmd_drawing_undo(DrawingContext context) {
    // What Undo takes back first is the projection not yet on the sheet.
    if (drop_drawing_projection(context)) return;
    if (undo_drawing_sheets(drawing_mode_state(context.session))) context.status_text = "Undo drawing edit";
}

// Doesn't test the editor mode, and neither do Undo and Delete, so the caller must be in drawing
// mode.
void cmd_drawing_redo(DrawingContext context) {
    if (redo_drawing_sheets(drawing_mode_state(context.session))) context.status_text = "Redo drawing edit";
}

void cmd_drawing_delete(DrawingContext context) {
    auto deleted = delete_drawing_selection(drawing_mode_state(context.session));
    // Success and refusal both hold text, so the status line changes either way.
    context.status_text = deleted ? std::move(*deleted) : std::move(deleted.error());
}

bool drawing_has_file(const DocumentSession& session) { return drawing_path_of(session).has_value(); }

void cmd_drawing_return_to_model(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing) return;
    // Only what would be lost is asked about: a drawing saved as it stands goes at once.
    if (drawing_is_unsaved(context.session)) {
        // Only raises the flag; the tab stays in the drawing until answer_return_to_model_prompt
        // gets the choice.
        drawing_mode_state(context.session).return_prompt_open = true;
        return;
    }
    return_to_model(context);
}

void answer_return_to_model_prompt(AppState& app, ReturnPromptAnswer answer) {
    switch (answer) {
        case ReturnPromptAnswer::Save:
            // The outcome is read from the drawing's unsaved state afterwards, not from the call.
            file_services().save_document(app);
            // Saved, or nothing was there to save: the user asked to go back to the model. A
            // cancelled or failed save keeps the prompt, and the drawing with it.
            if (!drawing_is_unsaved(app.active_session())) {
                // Copied first because return_to_model overwrites the status line. The result
                // reads like "Saved drawing X; Returned to model".
                const std::string said = app.status_text;
                return_to_model(DrawingContext{app});
                // Depends on the exact opening words of the save message; reword that and the user
                // no longer reads that the file was saved.
                if (said.starts_with("Saved drawing ")) app.status_text = said + "; " + app.status_text;
            }
            return;
        case ReturnPromptAnswer::Discard:
            if (!drawing_has_file(app.active_session()))
                revert_sheets_to_baseline(drawing_mode_state(app.active_session()));
            // Edits still unsaved at this point keep the drawing from being set aside, so they are
            // dropped with it.
            return_to_model(DrawingContext{app});
            return;
        case ReturnPromptAnswer::KeepEditing:
            drawing_mode_state(app.active_session()).return_prompt_open = false;
            return;
    }
}

void return_to_model(DrawingContext context) {
    // Only a drawing of this tab's model that is saved as it stands is set aside: the model's
    // next New Drawing brings it back up to date, and nothing unsaved hides in the slot. A
    // drawing read from a file comes back from its file.
    const bool set_aside = drawing_mode_state(context.session).source_mode &&
                           !drawing_mode_state(context.session).working.views.empty() &&
                           drawing_has_file(context.session) && !drawing_is_unsaved(context.session);
    file_services().discard_autosave_backup(context.session, {DocumentKind::Drawing});
    // A mark for a backup of another kind, such as the model's, stays.
    if (context.session.restored_from_backup && context.session.restored_from_backup->kind == DocumentKind::Drawing)
        context.session.restored_from_backup.reset();
    // Must come before the state is moved or replaced below, since the mode is derived from it.
    context.session.editor_mode =
        live_assembly_source(drawing_mode_state(context.session)) ? EditorMode::Assembly : EditorMode::Part;
    if (set_aside) {
        // Interaction and prompt are cleared before the move, or the drawing would come back with
        // its prompt open.
        clear_drawing_interaction(drawing_mode_state(context.session));
        drawing_mode_state(context.session).return_prompt_open = false;
        drawing_tab_state(context.session).stashed =
            std::make_unique<DrawingModeState>(std::move(drawing_mode_state(context.session)));
        context.status_text = "Returned to model; Open Drawing Sheet brings this drawing back, updated";
    } else {
        // A drawing set aside earlier goes too, so the slot can't bring back an outdated one.
        drawing_tab_state(context.session).stashed.reset();
        context.status_text = "Returned to model";
    }
    // Needed on both paths: after the stash the state has been moved from, otherwise it still
    // holds the dropped drawing.
    drawing_mode_state(context.session) = default_drawing_mode_state();
}

void cmd_drawing_add_sheet(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing) return;
    context.status_text = add_drawing_sheet(drawing_mode_state(context.session));
}

void cmd_drawing_fit_sheet_scale(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return;
    context.status_text = fit_sheet_scale_command(drawing_mode_state(context.session));
}

void cmd_drawing_auto_dimension(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return;
    context.status_text = auto_dimension_command(drawing_mode_state(context.session));
}

void cmd_drawing_auto_balloon(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return;
    auto answer = auto_balloon(drawing_mode_state(context.session));
    // A refusal is shown to the user, unlike the silent return above.
    context.status_text = answer ? std::move(*answer) : std::move(answer.error());
}

}  // namespace cad::ui
