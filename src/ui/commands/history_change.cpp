#include "ui/commands/history_change.h"

#include <optional>

#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/commands/undo_redo.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// What a page, an edit or a command built on the part as it stood refers to a state that is
// gone after the jump.
void drop_command_states(AppState& app) {
    cancel_feature_preview(app.active_session());
    part_live_tab(app.active_session().wings).close_page();
    if (auto& step = app.active_session().part_mode->panel_edit.profile_step; step && step->saved_pick_filter) {
        app.pick_filter = *step->saved_pick_filter;
        step->saved_pick_filter.reset();
    }
}

}  // namespace

void apply_history_change(AppState& app, std::uint64_t position) {
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        // The assembly's history is its own: the part and its rebuild stay as they are. A dragged
        // component not yet committed is a step of its own, taken before the jump.
        commit_pending_component_move(AssemblyContext{app});
        if (!assembly_step_history(app.active_session().assembly_history(), app.active_session().assembly(),
                                   static_cast<std::size_t>(position)))
            return;
        drop_missing_component_picks(app.active_session());
        recheck_mates_after_edit(app.active_session());
        app.status_text = "History position changed";
        return;
    }
    const PartUndoStack& history = app.active_session().part_history();
    const std::size_t undo_count = history.undo_entries.size();
    const std::size_t total = undo_count + history.redo_entries.size();
    if (position == undo_count || position > total) return;
    if (command_blocks_operation(PartContext{app}, "History change")) return;

    const std::optional<OpenSketch> context = open_sketch(app.active_session());
    cancel_transient_edits(SketchContext{app});
    if (!step_history(app.active_session().part_history(), app.active_session().part,
                      static_cast<std::size_t>(position)))
        return;

    drop_command_states(app);
    app.active_session().selection.clear();
    app.active_session().hovered.reset();
    app.active_session().last_face_pick.reset();
    request_rebuild(app.active_session());
    app.status_text = "History position changed";
    if (reset_after_undo_redo(app, context)) say_past_action(app, "History changed: active sketch was removed");
}

}  // namespace cad::ui
