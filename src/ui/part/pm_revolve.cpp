/*
 * Builds a revolve definition out of picks. The openers take a profile from the edited sketch, the
 * selection or the tree's current row, and pass a RevolvePm to the page frame inside a
 * RevolveCommand. While that is open, revolve_pick sends sketches to set_revolve_profile, and
 * lines, edges and reference axes to apply_revolve_axis; both write the same state, and pruning
 * clears references that have gone. finish_revolve resolves the axis against the profile once more
 * and converts degrees to radians.
 */
#include "ui/part/pm_revolve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>
#include <vector>

#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/item_labels.h"
#include "document/profile_axis.h"
#include "document/topology_labels.h"
#include "features/eval_utils.h"
#include "features/plane_eval.h"
#include "sketch/sketch.h"
#include "ui/part/feature_summaries.h"
#include "ui/part/page_command.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/profile_candidates.h"
#include "ui/part/profile_commands.h"
#include "ui/part/revolve_pages.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace choice = revolve_axis_choice;

std::string sketch_label(const Document& document, const SketchId& sketch) { return tree_row_label(document, sketch); }

bool is_reference_axis(const Document& document, const FeatureId& feature) {
    const FeatureNode* node = find_feature(document, feature);
    return node && std::holds_alternative<ReferenceAxis>(node->def);
}

}  // namespace

std::string revolve_display_name(bool cut) { return cut ? "Revolved Cut" : "Revolve"; }

// ---- opening

bool open_revolve_for_sketch(PartContext context, const SketchId& sketch, bool cut,
                             std::optional<std::uint64_t> origin) {
    RevolvePm pm;
    pm.cut = cut;
    // The profile is set while the state is still local, because the std::move below gives it
    // away. A failed profile does not stop the opening; the page then starts without one.
    const RevolveMessage message = set_revolve_profile(pm, sketch, pm_pick_context(context.session));
    if (!open_feature_page(context, NewCommandPage{std::make_unique<RevolveCommand>(std::move(pm)), origin}))
        return false;
    if (message) context.status_text = *message;
    return true;
}

// Looks for a profile in a fixed order: the sketch being edited, the first selected sketch the
// part still has, then the tree's current sketch row if the selection is empty. If none applies,
// begin_extrude_feature takes over with the revolve kind.
bool begin_revolve(AppState& app, bool cut) {
    const std::string name = revolve_display_name(cut);
    // A plain new sketch waiting for its plane gives way to the feature command.
    if (is_sketch_plane_pick(app.active_session().part_mode->panel_edit)) end_profile_step(SketchContext{app});
    // Revolve is a profile command: a pending one is named, as the extrude commands name it.
    if (auto refusal = feature_busy_refusal(PartContext{app},
                                            cut ? ProfileCommandKind::RevolvedCut : ProfileCommandKind::Revolve)) {
        app.status_text = std::move(*refusal);
        return false;
    }
    if (app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch) {
        const SketchId sketch = *app.active_session().active_sketch;
        exit_sketch(app);
        // Leaving the sketch can open a command of its own, and the revolve then gives way to it.
        if (pm_excluding_activity(ConstPartContext{app})) return false;
        return open_revolve_for_sketch(PartContext{app}, sketch, cut);
    }
    if (app.active_session().editor_mode == EditorMode::Sketch3d) {
        app.status_text = fmt::format("{}: exit the 3D sketch first", name);
        return false;
    }
    for (const SelectionItem& item : app.active_session().selection) {
        // A selected id can outlive its sketch, hence the lookup. With sketches A and B selected
        // in that order, A becomes the profile and B is ignored.
        if (item.kind == SelectionKind::Sketch && app.active_session().part.sketches.contains(SketchId(item.id)))
            return open_revolve_for_sketch(PartContext{app}, SketchId(item.id), cut);
    }
    // With nothing selected, the sketch row the tree made current is the profile.
    if (const auto& current = part_live_tab(app.active_session().wings).tree.current_key;
        app.active_session().selection.empty() && current && current->kind == TreeKeyKind::Sketch &&
        app.active_session().part.sketches.contains(SketchId(current->id)))
        return open_revolve_for_sketch(PartContext{app}, SketchId(current->id), cut);
    return begin_extrude_feature(app, cut ? ProfileCommandKind::RevolvedCut : ProfileCommandKind::Revolve);
}

bool cmd_begin_revolve(AppState& app) { return begin_revolve(app, false); }

// ---- the profile and the axis

RevolveMessage set_revolve_profile(RevolvePm& state, const SketchId& sketch, const PmPickContext& context) {
    const std::string name = revolve_display_name(state.cut);
    const Document& document = context.state.part;
    const auto node = document.sketches.find(sketch);
    if (node == document.sketches.end()) return std::unexpected(fmt::format("{}: that sketch no longer exists", name));
    state.profile = sketch;
    // A line the user picked in sketch A is dropped when B becomes the profile, while a model edge
    // or reference axis stays. A pre-selected axis goes even if the same sketch is chosen again,
    // and is then worked out anew below.
    if (state.axis) {
        const auto* line = std::get_if<choice::SketchLine>(&*state.axis);
        if (state.axis_preselected || (line && line->sketch != sketch)) {
            state.axis.reset();
            state.axis_preselected = false;
        }
    }
    const std::string label = sketch_label(document, sketch);
    // The kept axis is not resolved against the new profile here; finish_revolve does that and
    // reports a misfit.
    if (state.axis) {
        state.axis_box_active = false;
        return fmt::format("{}: profile {}", name, label);
    }
    if (const auto axis = preselected_revolve_axis(node->second.sketch)) {
        state.axis = choice::SketchLine{sketch, *axis};
        state.axis_preselected = true;
        state.axis_box_active = false;
        return fmt::format("{}: profile {}; axis pre-selected: {}", name, label,
                           revolve_axis_label(*state.axis, context));
    }
    state.axis_box_active = true;
    return fmt::format("{}: profile {}; now select the axis of revolution", name, label);
}

// The kind of item, not the active box, decides what a pick sets: a sketch becomes the profile
// even while the axis box is active. Refusals return before the state is touched.
RevolveMessage revolve_pick(RevolvePm& state, const SelectionItem& item, const PmPickContext& context) {
    const std::string name = revolve_display_name(state.cut);
    const Document& document = context.state.part;
    switch (item.kind) {
        case SelectionKind::Sketch: return set_revolve_profile(state, SketchId(item.id), context);
        case SelectionKind::SketchEntity: {
            const SketchId sketch(item.id);
            const SketchEntityId entity(item.entity);
            const sketch::Entity* found = revolve_axis_entity(document, sketch, entity);
            if (!found || !std::holds_alternative<sketch::Line>(found->geo))
                return std::unexpected(fmt::format("{}: the axis must be a straight line", name));
            return apply_revolve_axis(state, choice::SketchLine{sketch, entity}, context);
        }
        case SelectionKind::Edge: {
            const FeatureId feature(item.id);
            if (!straight_edge_axis(context.results.feature_results, feature, item.index))
                return std::unexpected(fmt::format("{}: pick a straight edge for the axis of revolution", name));
            return apply_revolve_axis(state, choice::Edge{feature, static_cast<std::int32_t>(item.index)}, context);
        }
        case SelectionKind::Feature: {
            const FeatureId feature(item.id);
            if (!is_reference_axis(document, feature))
                return std::unexpected(
                    fmt::format("{}: {} is not an axis; pick a centerline, straight edge or "
                                "reference axis",
                                name, feature_name_or_deleted(document, feature)));
            return apply_revolve_axis(state, choice::ReferenceAxis{feature}, context);
        }
        default:
            return std::unexpected(
                fmt::format("{}: pick a sketch for the profile, or a centerline, straight edge or reference axis for "
                            "the axis",
                            name));
    }
}

// Resolving comes before any write, so an axis that does not fit the profile leaves the earlier
// one in place. The resolved value serves only as a test; the state keeps the choice itself.
RevolveMessage apply_revolve_axis(RevolvePm& state, const RevolveAxisChoice& axis, const PmPickContext& context) {
    const std::string name = revolve_display_name(state.cut);
    if (state.profile) {
        const auto resolved =
            resolve_revolve_axis(axis, *state.profile, context.state.part, context.results.feature_results);
        if (!resolved) return std::unexpected(fmt::format("{}: {}", name, resolved.error()));
    } else {
        // Without a profile there is nothing to resolve against, so the axis is stored untested
        // and the Profile box becomes active.
        state.axis_box_active = false;
    }
    state.axis = axis;
    state.axis_preselected = false;
    return fmt::format("{}: axis of revolution {}", name, revolve_axis_label(axis, context));
}

std::string revolve_axis_label(const RevolveAxisChoice& axis, const PmPickContext& context) {
    return revolve_axis_label(axis, context.state.part, context.results.feature_results, context.units);
}

// ---- finishing, prompting, pruning

std::expected<Revolve, std::string> finish_revolve(const RevolvePm& state, const PmPickContext& context) {
    const Document& document = context.state.part;
    // The order of these checks matters: the profile must be set before it is dereferenced, and
    // found before its name is read for a message.
    if (!state.profile) return std::unexpected(std::string("Select a sketch profile to revolve"));
    const auto node = document.sketches.find(*state.profile);
    if (node == document.sketches.end()) return std::unexpected(std::string("The profile sketch no longer exists"));
    if (!has_closed_profile(document, *state.profile))
        return std::unexpected(
            fmt::format("'{}' has no closed contour; close the profile with Edit Sketch", node->second.name));
    if (!state.axis)
        return std::unexpected(
            std::string("Select the axis of revolution: a centerline, line, straight edge or "
                        "reference axis"));
    // Resolved again because the stored axis may have been chosen with no profile, or with a
    // different one.
    const auto axis = resolve_revolve_axis(*state.axis, *state.profile, document, context.results.feature_results);
    if (!axis) return std::unexpected(axis.error());

    const bool blind = state.end_condition == 0;
    Revolve revolve;
    revolve.sketch = *state.profile;
    revolve.axis_origin = axis->origin;
    // Reverse flips the axis and leaves the angle alone, so a direction component of 1 becomes -1.
    // Mid-Plane ignores the flag.
    revolve.axis_dir = blind && state.reverse ? axis->direction * -1.0 : axis->direction;
    // The state holds degrees and the definition radians: 90 becomes about 1.571, and the default
    // 360 about 6.283.
    revolve.angle = state.angle * kDegToRad;
    // Mid-Plane is tested first, so a direction_2 flag left set from Blind has no effect there.
    if (!blind) revolve.direction = revolve_direction::MidPlane{};
    else if (state.direction_2) revolve.direction = revolve_direction::TwoDirections{state.angle_2 * kDegToRad};
    else revolve.direction = revolve_direction::OneDirection{};
    // A cut is stored as merging whatever the state says: cut true with merge_result false still
    // gives true.
    revolve.merge_result = state.cut || state.merge_result;
    revolve.cut = state.cut;
    // Only a reference axis leaves a link to its feature; a line or an edge is stored just as the
    // resolved origin and direction.
    if (const auto* reference = std::get_if<choice::ReferenceAxis>(&*state.axis)) revolve.axis_ref = reference->feature;
    return revolve;
}

std::string revolve_prompt(const RevolvePm& state) {
    const std::string name = revolve_display_name(state.cut);
    if (!state.profile) return name + ": select the sketch to revolve";
    if (!state.axis)
        return name + ": select the axis of revolution (a centerline, line, straight edge or reference axis)";
    return name + ": check the axis and angle, then OK";
}

void prune_revolve_state(RevolvePm& state, const PmPickContext& context) {
    const Document& document = context.state.part;
    // A pre-selected axis was chosen for this sketch, so it goes too. One the user picked is
    // judged on its own below: a line of the deleted sketch fails there, while an existing
    // reference axis remains.
    if (state.profile && !document.sketches.contains(*state.profile)) {
        state.profile.reset();
        if (state.axis_preselected) {
            state.axis.reset();
            state.axis_preselected = false;
        }
    }
    if (!state.axis) return;
    const bool stays = revolve_axis_exists(*state.axis, document, context.results.feature_results);
    if (!stays) {
        state.axis.reset();
        state.axis_preselected = false;
    }
}

// ---- the command

std::optional<std::string> RevolveCommand::apply_pick(const SelectionItem& item, PmPickContext& context) {
    // Success and refusal both become plain text here, so the return value does not tell them
    // apart.
    RevolveMessage message = revolve_pick(state_, item, context);
    return message ? std::move(*message) : std::move(message.error());
}

std::expected<FeatureDef, std::string> RevolveCommand::finish(const PmPickContext& context) const {
    auto revolve = finish_revolve(state_, context);
    if (!revolve) return std::unexpected(std::move(revolve.error()));
    return FeatureDef(std::move(*revolve));
}

std::optional<PickFilter> RevolveCommand::pick_filter() const {
    if (state_.axis_box_active) return PickFilter::Edges;
    return std::nullopt;
}

std::unique_ptr<PmCommand> edit_command_for(const Revolve& existing) {
    RevolvePm pm;
    pm.cut = existing.cut;
    pm.angle = existing.angle * kRadToDeg;
    pm.merge_result = existing.merge_result;
    return std::make_unique<RevolveCommand>(std::move(pm));
}

// Null when nothing is open or the open command is of another class. The pointer leads into the
// command's own state, so edits through it take effect directly, and it must not be kept once the
// command closes.
RevolvePm* open_revolve_state(PartLiveTabState& part_mode) {
    const ActivePmCommand* open = part_mode.new_command();
    if (!open || !open->command) return nullptr;
    auto* command = dynamic_cast<RevolveCommand*>(open->command.get());
    return command ? &command->state() : nullptr;
}

}  // namespace cad::ui
