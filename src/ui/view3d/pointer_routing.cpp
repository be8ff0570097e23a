#include "ui/view3d/pointer_routing.h"

#include <vector>

#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_questions.h"
#include "ui/state/selection.h"
#include "ui/view3d/box_selection.h"
#include "ui/view3d/feature_markers.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/in_context_scene.h"
#include "ui/view3d/selection_toolbar.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

bool apply_pm_pick(AppState& app, std::span<const SelectionItem> items, bool shift, bool ctrl) {
    app.active_session().last_face_pick.reset();
    ViewportMode& part = viewport_mode(EditorMode::Part);
    // An open feature page's active selection box takes the picks before the selection does.
    if (part.box_takes_picks(app, items)) return true;
    if (items.empty() && !shift && !ctrl) {
        clear_selection(PartContext{app});
        return false;
    }
    const bool had_items = !app.active_session().selection.empty();
    update_selection(app.active_session().selection, items, shift, ctrl);
    // The line names the selection the pick leaves: its one item, or that it holds several.
    if (!items.empty() && app.active_session().selection.size() == 1) {
        app.status_text = std::string(selection_status_text(app.active_session().selection.front().kind));
    } else if (!items.empty() && app.active_session().selection.size() > 1) {
        app.status_text = "Selection window updated";
    }
    if (had_items && app.active_session().selection.empty()) {
        app.active_session().hovered.reset();
        app.status_text = "Selection cleared";
    }
    // Then the open page command, which reads what the pick left selected.
    if (part_questions().open_page(app.active_session().wings).new_command())
        return part.command_takes_picks(app, items);
    return false;
}

namespace {

// A click while a mode above the part picks the part's model for a command of its own (Project
// Geometry in the open sketch) is that command's, and nothing else's: no page box, profile
// command or side prompt takes it.
bool mode_takes_model_click(AppState& app, std::span<const SceneInstance> instances, Pos2 at,
                            const PartPointerInput& in) {
    ViewportMode& shown = viewport_mode(app.active_session().editor_mode);
    if (!shown.picks_part_model(app.active_session())) return false;
    std::vector<SelectionItem> items;
    if (auto item = pick_part_item(ConstViewContext{app}, instances, at, in.view_size)) items.push_back(*item);
    shown.part_model_clicked(app, items, in.shift, in.ctrl);
    return true;
}

void click_at(AppState& app, std::span<const SceneInstance> instances, Pos2 at, const PartPointerInput& in) {
    if (mode_takes_model_click(app, instances, at, in)) return;
    // A plain click on a button of the selection toolbar runs its command; the bar lets the other
    // clicks through to the model.
    if (!in.shift && !in.ctrl) {
        if (const std::optional<CommandKind> command = selection_toolbar_button_at(app, at)) {
            view3d_live_tab(app).selection_toolbar.reset();
            dispatch_app_command(app, AppCommand(*command));
            return;
        }
    }
    std::vector<SelectionItem> items;
    // A marker is drawn over the model, so it is asked first, unless a command waits for edges or
    // an open page's active box asks for a kind of element: the pick is then for that box.
    const bool element_wanted =
        viewport_mode(app.active_session().editor_mode).commanded_pick_filter(ConstViewContext{app}).has_value();
    bool on_marker = element_wanted;  // no marker pick ran: no selection toolbar either
    if (auto marker =
            element_wanted ? std::nullopt : pick_feature_marker(app.active_session(), Rect{{0, 0}, in.view_size}, at)) {
        items.push_back(SelectionItem::feature(*marker));
        on_marker = true;
    } else if (auto item = pick_part_item(ConstViewContext{app}, instances, at, in.view_size)) {
        items.push_back(*item);
    }
    // Nothing of the part (a plane shown through the other components counts as nothing): the
    // assembly drawn around a part edited in place refuses the pick.
    const bool model_missed = items.empty() || items.front().kind == SelectionKind::ReferencePlane;
    if (model_missed && in_context_component_click(ViewContext{app}, at, in.view_size)) return;
    apply_pm_pick(app, items, in.shift, in.ctrl);
    // A command waiting for a plane, face or sketch takes the pick, as does a sheet-metal command
    // waiting for its edge or sketch.
    if (!items.empty()) viewport_mode(EditorMode::Part).picked(app);
    if (app.active_session().editor_mode == EditorMode::Part)
        request_selection_toolbar(app, at, items.empty() ? std::nullopt : std::optional(items.front()), on_marker,
                                  in.shift || in.ctrl);
    if (in.shift || in.ctrl || items.empty() || items.front().kind != SelectionKind::Face) return;
    const std::optional<PickHit> hit =
        face_hit_at(instances, app.active_session().camera, at.x, at.y, in.view_size.x, in.view_size.y);
    if (!hit || hit->key != items.front().id || hit->index != items.front().index) return;
    app.active_session().last_face_pick = hit;
    // An open Jog or Sketched Bend takes a plain face click as the side of the sheet that stays.
    viewport_mode(EditorMode::Part).face_clicked(app, *hit);
}

}  // namespace

void route_part_pointer(AppState& app, std::span<const SceneInstance> instances, const PartPointerInput& in) {
    BoxDragInput box_input = in.box;
    if (in.blocked) box_input.drag_started = false;
    BoxSelection& box = view3d_app_state(app).box_selection;
    const BoxStep step = box_selection_step(box, box_input);

    update_part_hover(ViewContext{app}, instances, in.hover, in.view_size, in.holds_pointer || box.active);

    switch (step) {
        case BoxStep::Select: {
            const std::vector<SelectionItem> items =
                box_selection_items(ConstViewContext{app}, instances, box, in.view_size);
            apply_pm_pick(app, items, in.shift, in.ctrl);
            if (!items.empty()) viewport_mode(EditorMode::Part).picked(app);
            return;
        }
        case BoxStep::TooSmall: {
            const Pos2 start{static_cast<float>(box.start[0]), static_cast<float>(box.start[1])};
            click_at(app, instances, start, in);
            return;
        }
        case BoxStep::None:
        case BoxStep::Following: break;
    }
    if (in.click && !in.blocked && step == BoxStep::None) click_at(app, instances, *in.click, in);
}

}  // namespace cad::ui
