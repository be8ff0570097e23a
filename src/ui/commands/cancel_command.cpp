#include "ui/commands/cancel_command.h"

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/model_drawing.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

void cancel_active_command(AppState& app) {
    if (app.active_session().editor_mode == EditorMode::Drawing) {
        // A projection under way is what Escape stops first.
        if (drop_drawing_projection(DrawingContext{app})) return;
        // The previews follow the picks, so clearing the picks clears them too.
        clear_pending_picks(drawing_mode_state(app.active_session()));
        app.status_text = "Drawing tool canceled";
        return;
    }
    // The open page closes as its Cancel would: a page command, the edit of a feature, the draft
    // of a new one, a profile command on its way to its page. The preview it showed is still the
    // command Escape closed.
    std::optional<std::string> key =
        app.active_session().preview_source ? std::optional(app.active_session().preview_source->key) : std::nullopt;
    // With no page open, Escape stops the standard drawing on its way (New Drawing), else a
    // rebuild that runs.
    const bool page_open = part_live_tab(app.active_session().wings).command() ||
                           part_live_tab(app.active_session().wings).record_edit() ||
                           part_live_tab(app.active_session().wings).draft() ||
                           app.active_session().part_mode->panel_edit.profile_step;
    // A sheet-metal command waiting for its edge is cancelled as its panel's Cancel would, so the
    // next edge pick does not start it.
    if (!page_open) {
        if (const auto target = current_edit_target(ConstSketchContext{app});
            target &&
            (target->kind == EditTargetKind::EdgeFlangePick || target->kind == EditTargetKind::SheetMetalPick)) {
            cancel_edit_target(app, *target);
            return;
        }
        // The mate editor comes next, as its Cancel button would close it.
        if (assembly_tab_state(app.active_session()).mate_editor.open) {
            reset_mate_editor(AssemblyContext{app});
            return;
        }
    }
    if (!page_open && (drop_model_drawing(DrawingContext{app}) || stop_running_rebuild(app))) return;
    if (part_live_tab(app.active_session().wings).new_command()) {
        cancel_property_manager(PartContext{app});
    } else if (const FeatureEdit* open = part_live_tab(app.active_session().wings).open_edit()) {
        cancel_feature_edit(PartContext{app}, open->feature);
    } else if (part_live_tab(app.active_session().wings).draft()) {
        close_property_manager(PartContext{app});
    } else if (app.active_session().part_mode->panel_edit.profile_step) {
        cancel_profile_feature(app);
        return;
    }
    // With nothing else open, Escape closes the feature command.
    close_feature_command(PartContext{app});
    if (key) app.active_session().last_closed_command_key = std::move(key);
}

}  // namespace cad::ui
