/*
 * Applies pointer input to the assembly's selection, hover and collected mate faces, all of which
 * live in the tab state. A frame enters through assembly_pointer_step, which updates the hover,
 * handles a click and compares the state before and after to decide whether the scene must be
 * built again. A click picks once, and that one hit drives both the component selection and the
 * face kept for a mate. The primary component is kept out of the set of further ones, and the
 * selection code here preserves that.
 */
#include "ui/assembly/assembly_selection.h"

#include <set>

#include "document/assembly_doc.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/quick_mate_popup.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

namespace {

// A selection change first commits a component move the gizmo left pending, so that the move
// is recorded for the component it was made on.
// The smallest further component takes the primary place; none when there is no further one.
void promote_smallest(DocumentSession& session) {
    if (assembly_tab_state(session).selected_components.empty()) {
        assembly_tab_state(session).selected_component.reset();
        return;
    }
    // The set is ordered, so its first element is the smallest. It has to be copied out before the
    // erase, and the erase keeps the new primary from also being listed as a further one.
    assembly_tab_state(session).selected_component = *assembly_tab_state(session).selected_components.begin();
    assembly_tab_state(session).selected_components.erase(assembly_tab_state(session).selected_components.begin());
}

}  // namespace

void select_picked_component(AssemblyContext context, const std::optional<ComponentId>& picked, bool additive) {
    // Runs before the selection is read or changed, and on every path, so even an additive click
    // on empty space commits a pending move.
    commit_pending_component_move(context);
    AssemblyTabState& mode = assembly_tab_state(context.session);
    const std::optional<ComponentId> primary_before = mode.selected_component;
    const std::set<ComponentId> further_before = mode.selected_components;
    // With primary 5 and further {3, 7}, an additive pick of 5 gives primary 3 and further {7}, a
    // pick of 7 leaves {3}, and a pick of 9 gives {3, 7, 9}. A plain pick of 9 leaves 9 alone, and
    // a plain click on nothing clears both.
    if (!additive) {
        mode.selected_component = picked;
        mode.selected_components.clear();
    } else if (!picked) {
        return;
    } else if (mode.selected_component == picked) {
        promote_smallest(context.session);
    } else if (mode.selected_components.contains(*picked)) {
        mode.selected_components.erase(*picked);
    } else if (mode.selected_component) {
        mode.selected_components.insert(*picked);
    } else {
        mode.selected_component = picked;
    }
    // Comparing with the state at entry keeps the measurement when a click ends in the same
    // selection, such as a plain click on the component that is already the only one selected.
    if (mode.selected_component != primary_before || mode.selected_components != further_before)
        clear_clearance_measurement(context.session);
}

void drop_missing_component_selection(DocumentSession& session) { drop_missing_component_picks(session); }

void update_component_hover(DocumentSession& session, const AssemblyScene& scene, std::optional<Pos2> pointer,
                            Pos2 view_size, bool pointer_held) {
    // The hover is cleared rather than left alone, so no component stays tinted after the pointer
    // leaves or while it is held.
    if (!pointer || pointer_held) {
        assembly_tab_state(session).hovered_component.reset();
        return;
    }
    const std::optional<ComponentUnderPointer> pick = component_at_point(session, scene, *pointer, view_size);
    assembly_tab_state(session).hovered_component =
        pick ? std::optional<ComponentId>(pick->owner.component) : std::nullopt;
}

void component_selection_click(AssemblyContext context, const AssemblyScene& scene, Pos2 click, Pos2 view_size,
                               bool additive) {
    // The result holds its own copy of the owner and the hit, and both the selection and the mate
    // face below are taken from it.
    const std::optional<ComponentUnderPointer> pick = component_at_point(context.session, scene, click, view_size);
    select_picked_component(context, pick ? std::optional<ComponentId>(pick->owner.component) : std::nullopt, additive);
    // The face under the click, as a mate would take it; a pattern instance's copy offers none.
    std::optional<MateSide> side;
    if (pick) {
        if (const std::optional<FaceMateEntity> at =
                mate_entity_at_face(context.session, ComponentId(pick->hit.key), pick->hit.index))
            side = MateSide{at->component, EntityRef{at->kind, at->key}};
    }
    // Called even without a side, because a plain click that offers no mate face must still empty
    // the list. It also has to come before the suggestions are asked for, so that they take the
    // new pick into account.
    record_component_pick(context.session, side, additive);
    if (side) {
        context.status_text = quick_mate_suggestions(context.session).empty()
                                  ? "Face selected; Ctrl+click a face on another component to mate them"
                                  : "Two faces selected: choose a mate on the Quick Mate bar, or Add Mate\u2026";
    }
}

void record_component_pick(DocumentSession& session, const std::optional<MateSide>& picked, bool additive) {
    std::vector<MateSide>& picks = assembly_tab_state(session).mate_entity_picks;
    if (!additive) {
        picks.clear();
        if (picked) picks.push_back(*picked);
        return;
    }
    if (!picked) return;
    // One pick per component: a second face of a component replaces its first.
    std::erase_if(picks, [&](const MateSide& side) { return side.first == picked->first; });
    picks.push_back(*picked);
    // After A and B, a pick on C leaves B and C. A new face on A instead removes A's old pick
    // first, giving B and then A, so the newest pick is last.
    if (picks.size() > 2) picks.erase(picks.begin(), picks.end() - 2);
}

AssemblyScene assembly_pointer_step(AssemblyContext context, AssemblyScene scene, const AssemblyPointerInput& input) {
    // These are copies, not references, since the calls below change the same state and the
    // comparison needs the old values.
    const std::optional<ComponentId> hovered_before = assembly_tab_state(context.session).hovered_component;
    const std::optional<ComponentId> selected_before = assembly_tab_state(context.session).selected_component;
    const std::set<ComponentId> further_before = assembly_tab_state(context.session).selected_components;
    const std::vector<MateSide> picks_before = assembly_tab_state(context.session).mate_entity_picks;
    // Blocked input hides the hover and drops the click, while holds_pointer affects the hover
    // alone.
    update_component_hover(context.session, scene, input.blocked ? std::nullopt : input.hover, input.view_size,
                           input.holds_pointer);
    if (input.click && !input.blocked)
        component_selection_click(context, scene, *input.click, input.view_size, input.additive);
    const bool changed = hovered_before != assembly_tab_state(context.session).hovered_component ||
                         selected_before != assembly_tab_state(context.session).selected_component ||
                         further_before != assembly_tab_state(context.session).selected_components ||
                         picks_before != assembly_tab_state(context.session).mate_entity_picks;
    // Tints and face highlights are fixed when a scene is built, so a change made in this frame
    // shows in this frame only if the scene is built again.
    return changed ? build_assembly_scene(context) : scene;
}

}  // namespace cad::ui
