#include "ui/state/parked_tab_commands.h"

#include <utility>

#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

// The filter a picking command of the tab put aside, when one waits for its pick.
std::optional<PickFilter>* set_aside_filter(PartModeState& part_mode) {
    auto& step = part_mode.panel_edit.profile_step;
    return step && step->saved_pick_filter ? &step->saved_pick_filter : nullptr;
}

template <class T>
T take(T& field) {
    return std::exchange(field, T{});
}

}  // namespace

std::unique_ptr<ParkedTabCommands> park_tab_commands(AppState& app) {
    auto parked = std::make_unique<ParkedTabCommands>();
    parked->pick_filter = app.pick_filter;
    if (const std::optional<PickFilter>* users = set_aside_filter(*app.part_mode)) app.pick_filter = **users;
    parked->part_mode = take(*app.part_mode);
    parked->equations_dialog_open = take(app.equations_dialog_open);
    parked->whats_wrong_open = take(app.whats_wrong_open);
    parked->combine_split_open = take(app.combine_split_open);
    parked->pending_delete = take(app.pending_delete());
    parked->face_menu_item = take(app.face_menu_item);
    parked->last_closed_command_key = take(app.last_closed_command_key);
    parked->viewport_hint = take(app.viewport_hint);
    parked->rebuild_keeps_status = take(app.rebuild_keeps_status);
    parked->rebuild_wait_text = take(app.rebuild_wait_text);
    parked->wings = app.live_tab_wings.take_states();
    return parked;
}

void unpark_tab_commands(AppState& app, std::unique_ptr<ParkedTabCommands> parked) {
    if (!parked) return;
    // The user's filter as it is now goes aside again, under the command's own.
    if (std::optional<PickFilter>* aside = set_aside_filter(parked->part_mode)) {
        *aside = app.pick_filter;
        app.pick_filter = parked->pick_filter;
    }
    *app.part_mode = std::move(parked->part_mode);
    app.equations_dialog_open = parked->equations_dialog_open;
    app.whats_wrong_open = parked->whats_wrong_open;
    app.combine_split_open = parked->combine_split_open;
    app.pending_delete() = std::move(parked->pending_delete);
    app.face_menu_item = std::move(parked->face_menu_item);
    app.last_closed_command_key = std::move(parked->last_closed_command_key);
    app.viewport_hint = std::move(parked->viewport_hint);
    app.rebuild_keeps_status = parked->rebuild_keeps_status;
    app.rebuild_wait_text = std::move(parked->rebuild_wait_text);
    app.live_tab_wings.bring_back(parked->wings);
}

void drop_tab_commands(AppState& app) {
    // The wings' states go back to their defaults where they lie rather than being freed: the
    // command that takes the new document in may run from a panel that holds its own state
    // further up the frame (the feature tree's Exit Edit Part).
    park_tab_commands(app);
    // What the part wing keeps in the tab belongs to the document it leaves too.
    app.active_session().wings[Wing::Part].restore_defaults();
}

}  // namespace cad::ui
