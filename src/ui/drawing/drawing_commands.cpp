#include "ui/drawing/drawing_commands.h"

#include <utility>

#include "drawing/drawing_tools.h"
#include "ui/drawing/drawing_auto_dimension.h"
#include "ui/drawing/drawing_bom_balloons.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/drawing/drawing_projection_job.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_sheet_commands.h"
#include "ui/drawing/drawing_tab_files.h"
#include "ui/drawing/drawing_tab_state.h"
#include "ui/drawing/drawing_undo.h"
#include "ui/drawing/drawing_working_copy.h"
#include "ui/state/file_services.h"
#include "ui/state/mode_facts.h"

namespace cad::ui {

void cmd_choose_drawing_tool(DrawingContext state, DrawingToolKind kind) {
    if (state.session.editor_mode != EditorMode::Drawing) return;
    if (kind == DrawingToolKind::ModelView) {
        set_drawing_tool(drawing_mode_state(state.session), kind);
        state.status_text = "Model View: choose the orientation and scale, then click the sheet where the view goes";
        return;
    }
    if (!drawing_sheet_has_views(drawing_mode_state(state.session))) return;
    set_drawing_tool(drawing_mode_state(state.session), kind);
}

void cmd_drawing_dimension(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing || !drawing_sheet_has_views(drawing_mode_state(state.session)))
        return;
    set_drawing_tool(drawing_mode_state(state.session), DrawingToolKind::Dimension);
}

void cmd_drawing_section_tool(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing) return;
    if (drawing_section_source_refusal(state)) return;
    set_drawing_tool(drawing_mode_state(state.session), DrawingToolKind::Section);
}

void cmd_drawing_undo(DrawingContext state) {
    // What Undo takes back first is the projection not yet on the sheet.
    if (drop_drawing_projection(state)) return;
    if (undo_drawing_sheets(drawing_mode_state(state.session))) state.status_text = "Undo drawing edit";
}

void cmd_drawing_redo(DrawingContext state) {
    if (redo_drawing_sheets(drawing_mode_state(state.session))) state.status_text = "Redo drawing edit";
}

void cmd_drawing_delete(DrawingContext state) {
    auto deleted = delete_drawing_selection(drawing_mode_state(state.session));
    state.status_text = deleted ? std::move(*deleted) : std::move(deleted.error());
}

bool drawing_has_file(const DocumentSession& state) { return drawing_path_of(state).has_value(); }

void cmd_drawing_return_to_model(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing) return;
    // Only what would be lost is asked about: a drawing saved as it stands goes at once.
    if (drawing_is_unsaved(state.session)) {
        drawing_mode_state(state.session).return_prompt_open = true;
        return;
    }
    return_to_model(state);
}

void answer_return_to_model_prompt(AppState& state, ReturnPromptAnswer answer) {
    switch (answer) {
        case ReturnPromptAnswer::Save:
            file_services().save_document(state);
            // Saved, or nothing was there to save: the user asked to go back to the model. A
            // cancelled or failed save keeps the prompt, and the drawing with it.
            if (!drawing_is_unsaved(state.active_session())) {
                const std::string said = state.status_text;
                return_to_model(DrawingContext{state});
                if (said.starts_with("Saved drawing ")) state.status_text = said + "; " + state.status_text;
            }
            return;
        case ReturnPromptAnswer::Discard:
            if (!drawing_has_file(state.active_session()))
                revert_sheets_to_baseline(drawing_mode_state(state.active_session()));
            return_to_model(DrawingContext{state});
            return;
        case ReturnPromptAnswer::KeepEditing:
            drawing_mode_state(state.active_session()).return_prompt_open = false;
            return;
    }
}

void return_to_model(DrawingContext state) {
    // Only a drawing of this tab's model that is saved as it stands is set aside: the model's
    // next New Drawing brings it back up to date, and nothing unsaved hides in the slot. A
    // drawing read from a file comes back from its file.
    const bool set_aside = drawing_mode_state(state.session).source_mode &&
                           !drawing_mode_state(state.session).working.views.empty() &&
                           drawing_has_file(state.session) && !drawing_is_unsaved(state.session);
    file_services().discard_autosave_backup(state.session, {DocumentKind::Drawing});
    if (state.session.restored_from_backup && state.session.restored_from_backup->kind == DocumentKind::Drawing)
        state.session.restored_from_backup.reset();
    state.session.editor_mode =
        live_assembly_source(drawing_mode_state(state.session)) ? EditorMode::Assembly : EditorMode::Part;
    if (set_aside) {
        clear_drawing_interaction(drawing_mode_state(state.session));
        drawing_mode_state(state.session).return_prompt_open = false;
        drawing_tab_state(state.session).stashed =
            std::make_unique<DrawingModeState>(std::move(drawing_mode_state(state.session)));
        state.status_text = "Returned to model; Open Drawing Sheet brings this drawing back, updated";
    } else {
        drawing_tab_state(state.session).stashed.reset();
        state.status_text = "Returned to model";
    }
    drawing_mode_state(state.session) = default_drawing_mode_state();
}

void cmd_drawing_add_sheet(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing) return;
    state.status_text = add_drawing_sheet(drawing_mode_state(state.session));
}

void cmd_drawing_fit_sheet_scale(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing || !drawing_sheet_has_views(drawing_mode_state(state.session)))
        return;
    state.status_text = fit_sheet_scale_command(drawing_mode_state(state.session));
}

void cmd_drawing_auto_dimension(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing || !drawing_sheet_has_views(drawing_mode_state(state.session)))
        return;
    state.status_text = auto_dimension_command(drawing_mode_state(state.session));
}

void cmd_drawing_auto_balloon(DrawingContext state) {
    if (state.session.editor_mode != EditorMode::Drawing || !drawing_sheet_has_views(drawing_mode_state(state.session)))
        return;
    auto answer = auto_balloon(drawing_mode_state(state.session));
    state.status_text = answer ? std::move(*answer) : std::move(answer.error());
}

}  // namespace cad::ui
