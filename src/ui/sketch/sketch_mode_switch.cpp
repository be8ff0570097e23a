/*
 * Moves a tab into and out of sketch editing and decides which pick filter applies there. Entering
 * records the camera projection and the active sketch. Leaving restores the projection and clears
 * the tool state, then either drops a sketch that is still as it was made, or rebuilds what uses
 * it and hands over to a waiting command or to the feature it was opened from. The marks that
 * steer this exit live in the tab's sketch state and are used up by it.
 */
#include "ui/sketch/sketch_mode_switch.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/sketch_facts.h"
#include "document/undo.h"
#include "sketch/solve_entry.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_part_services.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/part_questions.h"
#include "ui/state/requests.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {

namespace {

// The kinds whose profile or placement sketch, edited from the feature, hands the selection
// back to the feature when the sketch closes.
bool reselects_after_sketch(const FeatureDef& def, const SketchId& sketch) {
    if (const auto* boss = std::get_if<ExtrudeBoss>(&def)) return boss->sketch == sketch;
    if (const auto* cut = std::get_if<ExtrudeCut>(&def)) return cut->sketch == sketch;
    if (const auto* hole = std::get_if<Hole>(&def)) return hole->sketch == sketch;
    return false;
}

void select_only(SketchContext context, const SelectionItem& item) {
    context.session.selection.assign(1, item);
    context.session.hovered.reset();
}

// What leaving the sketch continues with; true when a command took over.
bool resume_waiting_command(AppState& app, const SketchId& sketch, const std::optional<ProfileCommandKind>& waiting) {
    // A waiting profile command takes precedence over a pending sheet metal pick.
    if (waiting) {
        sketch_part_services().start_feature_preview(app, *waiting, sketch);
        return true;
    }
    const auto& pending = app.active_session().part_mode->panel_edit.pending_sheet_metal;
    // Sheet metal picks resume only in a part that has sheet bodies and only from a bend sketch;
    // kinds other than SketchedBend and Jog fall through to false, and the caller carries on with
    // its normal exit.
    if (!pending || app.active_session().part.sheet_bodies.empty() ||
        !is_bend_sketch(app.active_session().part, sketch))
        return false;
    if (*pending == SheetMetalPickKind::SketchedBend) {
        sketch_part_services().begin_sketched_bend_side(app, sketch);
        return true;
    }
    if (*pending == SheetMetalPickKind::Jog) {
        sketch_part_services().begin_jog_feature(app, sketch);
        return true;
    }
    return false;
}

}  // namespace

// Both entry marks are cleared first, so a caller that wants the exit to return to a feature, or
// to drop an untouched sketch, has to set its mark after this call.
void enter_sketch_mode(SketchContext context, const SketchId& sketch) {
    sketch_tab_state(context.session).entry.sketch_from_feature.reset();
    sketch_tab_state(context.session).entry.new_sketch.reset();
    // The test must run before the mode is set below. Going straight from one sketch to another
    // keeps the projection saved on the first entry, so leaving the second still restores the one
    // used outside sketch mode.
    if (context.session.editor_mode != EditorMode::Sketch)
        sketch_tab_state(context.session).entry.saved_projection = context.session.camera.projection;
    context.session.editor_mode = EditorMode::Sketch;
    context.session.active_sketch = sketch;
    // A sketch read from a file carries no solver verdict: entering works it out from the
    // geometry as it stands, so that the sketch's status, its colours and what a drag can move
    // are known before the first edit.
    if (auto node = context.session.part.sketches.find(sketch); node != context.session.part.sketches.end())
        sketch::refresh_solve_state(node->second.sketch);
    reset_sketch_tool_state(SketchContext{context});
    cmd_normal_to_sketch(context.session, sketch);
}

void exit_sketch(AppState& app) {
    if (app.active_session().editor_mode == EditorMode::Sketch3d) {
        sketch_tab_state(app.active_session()).entry.sketch_from_feature.reset();
        // A line started but not finished ends with the mode, as it does on the way in.
        sketch_tab_state(app.active_session()).sketch3d.line_start.reset();
        sketch_tab_state(app.active_session()).sketch3d.hover.reset();
        app.active_session().editor_mode = EditorMode::Part;
        return;
    }
    // A repeated call finds the mode already back at Part and does nothing.
    if (app.active_session().editor_mode != EditorMode::Sketch || !app.active_session().active_sketch) return;
    const SketchId sketch = *app.active_session().active_sketch;

    app.active_session().part_mode->panel_edit.project_geometry.reset();
    sketch_cancel_transient(SketchContext{app});
    // Both marks are taken out of the state here, so none of the returns below can leave one
    // behind for the next sketch.
    const std::optional<SketchFromFeature> from_feature =
        std::exchange(sketch_tab_state(app.active_session()).entry.sketch_from_feature, std::nullopt);
    const std::optional<NewSketchMark> made =
        std::exchange(sketch_tab_state(app.active_session()).entry.new_sketch, std::nullopt);
    // Only a step that is in its drawing phase for this very sketch counts. The kind is copied by
    // value, so it stays usable at the end whatever the calls in between do to the step.
    std::optional<ProfileCommandKind> waiting;
    if (const auto& step = app.active_session().part_mode->panel_edit.profile_step;
        step && step->drawing() && step->sketch == sketch)
        waiting = step->kind;
    reset_sketch_tool_state(SketchContext{app});

    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().active_sketch.reset();
    if (auto saved = std::exchange(sketch_tab_state(app.active_session()).entry.saved_projection, std::nullopt))
        app.active_session().camera.projection = *saved;
    // A command waiting for this sketch decides about it itself (a cancelled one rolls back).
    const auto left = app.active_session().part.sketches.find(sketch);
    if (!waiting && left != app.active_session().part.sketches.end() &&
        left_as_made(made, sketch, app.active_session().part_history().current_revision, &left->second.sketch)) {
        // Copied before the jump, which can remove the sketch that `left` points to. If the jump
        // fails, the exit continues in the ordinary way and the sketch stays.
        const std::string name = left->second.name;
        // Back to before it was made, as if it never had been: no Undo or Redo brings it back.
        if (undo_jump_to_revision(app.active_session().part_history(), app.active_session().part, made->before)) {
            app.active_session().selection.clear();
            app.active_session().hovered.reset();
            part_questions().set_tree_row(app.active_session().wings, std::nullopt);
            request_rebuild(app.active_session());
            app.status_text = fmt::format("{} was left empty and is not kept", name);
            return;
        }
    }
    // The consumers are rebuilt even when nothing was drawn: the sketch may have been re-solved.
    invalidate_features_using_sketch(app.active_session().part, sketch);
    request_rebuild(app.active_session());
    // The sketch is the default selection; the feature it was opened from may replace it at the
    // end, but only when no command took over.
    select_only(SketchContext{app}, SelectionItem::sketch(sketch));

    if (resume_waiting_command(app, sketch, waiting)) return;
    if (!from_feature || from_feature->sketch != sketch) return;
    const FeatureNode* node = find_feature(app.active_session().part, from_feature->feature);
    if (node && reselects_after_sketch(node->def, sketch))
        sketch_part_services().set_selected_feature(app, TreeKey::feature(node->id), SelectionItem::feature(node->id));
}

// Any doubt counts as edited: no mark, a mark for another sketch or a null `drawn` gives false.
// With `made` at 8 and the current revision at 9 the answer is false even if the sketch is empty.
// The origin is the one entity an untouched sketch may hold.
bool left_as_made(const std::optional<NewSketchMark>& mark, const SketchId& sketch, std::uint64_t revision,
                  const sketch::Sketch* drawn) {
    if (!mark || mark->sketch != sketch || mark->made != revision || !drawn) return false;
    if (!drawn->constraints.empty()) return false;
    for (const auto& [id, entity] : drawn->entities)
        if (id != drawn->origin) return false;
    return true;
}

// An empty result means that no command imposes a filter, and the user's own choice then applies.
// The edge tools are tested first, so they win over the filter of an open page.
std::optional<PickFilter> commanded_pick_filter(const DocumentSession& session, const PartModeState& part_mode,
                                                const WingSlots& tab_wings) {
    const PanelEditState& panel = part_mode.panel_edit;
    const auto sheet = panel.pending_sheet_metal;
    if (panel.edge_flange_waiting ||
        (sheet && (*sheet == SheetMetalPickKind::MiterFlange || *sheet == SheetMetalPickKind::Hem)))
        return PickFilter::Edges;
    return sketch_part_services().page_pick_filter(session, tab_wings);
}

PickFilter effective_pick_filter(ConstSketchContext context) {
    return commanded_pick_filter(context.session, context.part_mode, context.session.wings)
        .value_or(context.pick_filter);
}

void set_pick_filter(SketchContext context, PickFilter filter) {
    const PickFilter before = effective_pick_filter(context);
    context.pick_filter = filter;
    // Compares the filter in effect, not the stored one. While a command imposes Edges, storing
    // another filter changes nothing the user can pick, so a live drag goes on; it is cancelled
    // only when the effective filter really differs.
    if (sketch_mode(context).sketch_snapshot && effective_pick_filter(context) != before)
        cancel_transient_edits(context);
}

void end_profile_step(SketchContext context) {
    if (!context.part_mode.panel_edit.profile_step) return;
    // Copied out before the reset destroys the step that holds it. Without a saved filter the
    // current one stays.
    const std::optional<PickFilter> saved = context.part_mode.panel_edit.profile_step->saved_pick_filter;
    context.part_mode.panel_edit.profile_step.reset();
    if (saved) set_pick_filter(context, *saved);
}

void install_sketch_entry_hooks(AppState& app) {
    // The lambda captures nothing and builds its context from the state passed at each call, so
    // the hook keeps no reference to `app`.
    app.edit_hooks.open_sketch = [](AppState& s, const SketchId& sketch) {
        edit_sketch_command(SketchContext{s}, sketch);
    };
    app.hooks.overlays.exit_sketch = exit_sketch;
}

}  // namespace cad::ui
