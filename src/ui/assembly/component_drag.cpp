// The pending component move and the gizmo drags of the selected components; see
// component_drag.h. The drags with mates and onto a face are in component_drag_mates.cpp.
#include "ui/assembly/component_drag.h"
#include "assembly/component_drag_geometry.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <fmt/format.h>
#include <cmath>
#include <string>
#include <vector>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_lists.h"
#include "assembly/assembly_undo.h"
#include "assembly/placement.h"
#include "document/undo.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

// The vector arithmetic of cad, not the screen points of this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;
namespace {

// Any of the seven numbers differs (a NaN always does).
bool numbers_differ(const Transform& a, const Transform& b) {
    // Compares exactly, without the tolerance of transform_differs: a shift of 1e-9 counts here
    // but not there. That suits the question whether the view showed anything other than the
    // start.
    for (std::size_t i = 0; i < 4; ++i)
        if (!(a.rotation[i] == b.rotation[i])) return true;
    for (std::size_t i = 0; i < 3; ++i)
        if (!(a.translation[i] == b.translation[i])) return true;
    return false;
}

// The change test of a re-solved copy: a component missing from the live assembly, or whose
// placement or flexible poses differ from the live one. A solve that lands a component within
// the solver's own precision of where it was has not moved it.
bool copy_differs(const AssemblyDoc& copy, const AssemblyDoc& live) {
    // Walks the copy's components, which suffices for a copy of the live assembly whose components
    // were only placed anew.
    for (const ComponentInstance& component : copy.components) {
        const ComponentInstance* current = find_component(live, component.id);
        if (!current || transform_differs(component.transform, current->transform) ||
            component.flexible_poses != current->flexible_poses)
            return true;
    }
    return false;
}

// Writes straight into the assembly, without an undo step or a redraw mark; the callers see to
// both. An id that no longer exists is skipped, so a stale drag does no harm.
void write_pose(AssemblyDoc& assembly, const ComponentId& id, const Transform& pose) {
    if (ComponentInstance* component = find_component(assembly, id)) component->transform = pose;
}

// The report of the mates as the components now stand, after a move applied without solving:
// the mates the move broke are named as the solver names mates it cannot satisfy (the panel then
// reads "Inconsistent: {names}"); when every mate still holds, the freedoms left. True when a
// mate is broken.
bool report_mates_as_placed(DocumentSession& session) {
    // Without mates the stored report is left as it is.
    if (session.assembly().mates.empty()) return false;
    const MateCandidates cache = component_entity_cache(session);
    std::vector<SolverPart> held = solver_parts_from_cache(session.assembly(), cache);
    // With every part fixed the solver can move nothing, so an inconsistent outcome means that
    // some mate does not hold at the present placements.
    for (SolverPart& part : held) part.fixed = true;
    AssemblySolveReport check = solve_assembly_mates_only(held, effective_mates(session.assembly()));
    if (std::holds_alternative<solve_outcome::Inconsistent>(check.outcome)) {
        check.placements.clear();  // nothing is to be moved by this report
        assembly_tab_state(session).mate_solve_report = std::move(check);
        return true;
    }
    // The check above fixed every part and so cannot tell the freedoms left. This second solve
    // uses the parts' own state; its placements are stored in the report but not applied here.
    assembly_tab_state(session).mate_solve_report =
        solve_cached_mates(session.assembly(), cache, flexible_subassembly_records(session, session.assembly()));
    return false;
}

// What a recorded move says on the status line.
std::string moved_status(bool solved, bool has_mates, std::size_t count) {
    // The order of the tests matters: the count is used only when nothing was solved and there are
    // no mates. Three moved components then give "Moved 3 components", whereas with mates the text
    // does not mention the number.
    if (solved) return "Moved components — mates resolved";
    if (has_mates) return "Component moved — mates not re-solved. Use the Mates panel to solve.";
    if (count == 1) return "Moved component";
    return fmt::format("Moved {} components", count);
}

}  // namespace

// Matches by prefix, so the texts of moved_status and the "mates not satisfied" variants are
// recognised. "Move cancelled" and "Move unchanged" are not, lacking the "d". Rewording a move
// message means checking this test.
bool is_move_status(std::string_view status) {
    return status.starts_with("Moved component") || status.starts_with("Moved ") ||
           status.starts_with("Component moved");
}

namespace {

// One component of a finished drag: its placement before the drag and the one the drag left it at.
// Both are needed because the live assembly is set back before the step is recorded.
struct MoveEntry {
    ComponentId id;
    Transform before;
    Transform current;
};

}  // namespace

bool transform_differs(const Transform& a, const Transform& b) {
    // Positions less than 1e-6 apart count as the same, which keeps solver rounding from passing
    // as a move.
    if (norm(a.translation - b.translation) > 1e-6) return true;
    const Quat p = normalized_quaternion(a.rotation), q = normalized_quaternion(b.rotation);
    // A quaternion and its negative describe the same rotation, so the distance to both q and -q
    // is measured. For p = (1,0,0,0) and q = (-1,0,0,0), minus is 4 but plus is 0, and the
    // rotations count as equal.
    double minus = 0, plus = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        minus += (p[i] - q[i]) * (p[i] - q[i]);
        plus += (p[i] + q[i]) * (p[i] + q[i]);
    }
    // The sums are squared distances, so 1e-12 stands for a distance of 1e-6. For a small turn
    // that distance is about half the angle, which puts the limit near 2e-6 radians.
    return minus > 1e-12 && plus > 1e-12;
}

std::optional<std::pair<ComponentId, Transform>> moved_component_start(const AssemblyDoc& assembly, bool skip,
                                                                       const std::pair<ComponentId, Transform>& moved) {
    // Compares the placement in `moved` with the live one and, if they differ, returns the id with
    // the live placement, the start of that move. Nothing is returned for a missing component or
    // when the caller asks to skip.
    const ComponentInstance* component = find_component(assembly, moved.first);
    if (!component || skip || !transform_differs(moved.second, component->transform)) return std::nullopt;
    return std::pair{moved.first, component->transform};
}

// ---- the pending move ---------------------------------------------------------------------------

void commit_pending_component_move(AssemblyContext context) {
    // Taking the pending move out first means that it is dealt with once, whichever of the returns
    // below is taken.
    std::optional<PendingComponentMove> pending =
        std::exchange(assembly_tab_state(context.session).component_drag.pending_component_move, std::nullopt);
    if (!pending) return;
    ComponentInstance* component = find_component(context.session.assembly(), pending->component);
    if (!component) {
        mark_assembly_changed(context.session);
        return;
    }
    // During the drag the live assembly holds the dragged placement. It is saved and the start put
    // back, so that the undo step is recorded from the state before the move.
    const Transform dragged = component->transform;
    component->transform = pending->start;
    // The view shows the dragged placement; whatever happens below it must be redrawn.
    const bool shown_moved = numbers_differ(dragged, pending->start);

    if (assembly_tab_state(context.session).solve_after_edit && !context.session.assembly().mates.empty()) {
        // Solved on a copy: until the step is recorded, the live assembly stays at the start
        // placement, and an early return leaves it there.
        AssemblyDoc copy = context.session.assembly();
        if (!set_component_transform(copy, pending->component, dragged)) {
            if (shown_moved) mark_assembly_changed(context.session);
            return;
        }
        const AssemblySolveReport report = solve_cached_mates(copy, component_entity_cache(context.session),
                                                              flexible_subassembly_records(context.session, copy));
        const int status = mate_solve_status(report);
        // Solved placements are taken over for these two results only; with any other the copy
        // keeps the dragged placement.
        if (status == 0 || status == 1) update_component_transforms(copy, report);
        const bool changed = copy_differs(copy, context.session.assembly());
        // A re-solve that lands every component where it was changes nothing: no step.
        if (changed)
            undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), kMoveComponentLabel,
                               std::move(copy));
        // The report is stored even when no step is recorded, since it describes the latest solve.
        assembly_tab_state(context.session).mate_solve_report = report;
        if (changed || shown_moved) mark_assembly_changed(context.session);
        // The status line must not go on saying what it said before the move ("Saved ...").
        if (changed) context.status_text = moved_status(true, true, 1);
        return;
    }
    // Exactly the start placement again: the live assembly already holds it, so there is neither a
    // step nor a redraw.
    if (!shown_moved) return;
    if (!undo_move_component(context.session.assembly_history(), context.session.assembly(), pending->component,
                             dragged))
        return;
    mark_assembly_changed(context.session);
    // The last solve no longer describes the placements: say what the mates are now.
    if (report_mates_as_placed(context.session))
        context.status_text = "Component moved — mates not satisfied: " +
                              mate_name_list(assembly_tab_state(context.session).mate_solve_report->failing_mate_names);
    else context.status_text = moved_status(false, !context.session.assembly().mates.empty(), 1);
}

void begin_component_move(AssemblyContext context, const ComponentId& id, const Transform& placement) {
    auto& pending = assembly_tab_state(context.session).component_drag.pending_component_move;
    // A move of another component is its own undo step, not lost under this one.
    if (pending && pending->component != id) commit_pending_component_move(context);
    // Looked up after the commit above, which may replace the assembly and leave earlier pointers
    // dangling.
    ComponentInstance* component = find_component(context.session.assembly(), id);
    // The start is recorded by the first call alone. Later calls for the same component keep it,
    // so a run of moves from x = 0 through 5 to 12 becomes one step from 0 to 12.
    if (!pending) pending = PendingComponentMove{id, component ? component->transform : Transform{}};
    if (component) component->transform = placement;
    mark_assembly_changed(context.session);
}

// ---- gizmo drags --------------------------------------------------------------------------------

void begin_component_move(AssemblyContext context, MoveHandleKind kind, std::uint8_t axis, const PointerRay& ray) {
    if (!assembly_tab_state(context.session).selected_component) return;
    // An earlier pending move becomes its own step first, so the start poses read below are those
    // of a settled assembly.
    commit_pending_component_move(context);
    const ComponentInstance* component =
        find_component(context.session.assembly(), *assembly_tab_state(context.session).selected_component);
    if (!component) return;
    ComponentDragSession& drag = assembly_tab_state(context.session).component_drag;
    drag.move_handle = move_handle_drag_start(kind, axis, component->transform.translation, component->transform, ray);
    // The other selected components are remembered at their start poses. The primary one is left
    // out because the handle moves it; included here, it would be written twice.
    drag.move_group_poses.clear();
    for (const ComponentId& id : assembly_tab_state(context.session).selected_components) {
        if (id == component->id) continue;
        if (const ComponentInstance* member = find_component(context.session.assembly(), id))
            drag.move_group_poses.push_back({id, member->transform});
    }
}

void update_component_move(AssemblyContext context, const PointerRay& ray) {
    ComponentDragSession& drag = assembly_tab_state(context.session).component_drag;
    if (!drag.move_handle || !assembly_tab_state(context.session).selected_component) return;
    const ComponentId id = *assembly_tab_state(context.session).selected_component;
    const Transform pose = move_handle_drag_transform(*drag.move_handle, ray);
    if (!drag.move_group_poses.empty()) {
        // The primary's motion since the start of the drag, as a transform. If it went from x = 10
        // to x = 15 without turning, a member that began at x = 40 is placed at x = 45. Applying
        // it to the start poses, not to the current ones, keeps the motion from adding up frame by
        // frame.
        const Transform relative = compose_transforms(pose, invert_transform(drag.move_handle->drag.start));
        for (const ComponentPose& member : drag.move_group_poses)
            write_pose(context.session.assembly(), member.id, compose_transforms(relative, member.pose));
    }
    if (drag.pending_component_move && drag.pending_component_move->component != id)
        commit_pending_component_move(context);
    // The start must be read before the new pose is written below, otherwise the dragged pose
    // would be taken for the start and cancelling could not bring the component back.
    if (!drag.pending_component_move) {
        const ComponentInstance* component = find_component(context.session.assembly(), id);
        drag.pending_component_move = PendingComponentMove{id, component ? component->transform : Transform{}};
    }
    write_pose(context.session.assembly(), id, pose);
    mark_assembly_changed(context.session);
}

void cancel_component_move(AssemblyContext context) {
    ComponentDragSession& drag = assembly_tab_state(context.session).component_drag;
    drag.move_handle.reset();
    // Members go back to the poses saved when the drag began. The redraw further down covers them
    // too, because an update that moves members also leaves a pending move behind.
    for (const ComponentPose& member : drag.move_group_poses)
        write_pose(context.session.assembly(), member.id, member.pose);
    drag.move_group_poses.clear();
    // A handle that was pressed but not yet moved has no pending move, so cancelling it writes no
    // pose of the primary and no status.
    if (const auto pending = std::exchange(drag.pending_component_move, std::nullopt)) {
        write_pose(context.session.assembly(), pending->component, pending->start);
        mark_assembly_changed(context.session);
        context.status_text = "Move cancelled";
    }
}

// Ends a gizmo drag and records the primary and its group as a single step. Unlike
// commit_pending_component_move, it gives up the whole move when the solve reports unresolved
// entities or conflicting mates.
void drag_components(AssemblyContext context) {
    ComponentDragSession& drag = assembly_tab_state(context.session).component_drag;
    drag.move_handle.reset();
    const std::optional<PendingComponentMove> pending = std::exchange(drag.pending_component_move, std::nullopt);
    const std::vector<ComponentPose> group = std::exchange(drag.move_group_poses, {});
    // The handle was released without an update, so nothing was moved.
    if (!pending) return;

    std::vector<MoveEntry> entries;
    // The dragged placements are read from the live assembly here, before the loop below
    // overwrites them with the start poses.
    if (const ComponentInstance* primary = find_component(context.session.assembly(), pending->component))
        entries.push_back({primary->id, pending->start, primary->transform});
    for (const ComponentPose& member : group)
        if (const ComponentInstance* component = find_component(context.session.assembly(), member.id))
            entries.push_back({member.id, member.pose, component->transform});
    // From here on the live assembly stands as it did before the drag. The refusals below
    // therefore need only drop the copy and ask for a redraw.
    for (const MoveEntry& entry : entries) write_pose(context.session.assembly(), entry.id, entry.before);
    // Components that ended exactly where they began are dropped, so the label and the count on
    // the status line cover those that were really dragged.
    std::erase_if(entries, [](const MoveEntry& e) { return !numbers_differ(e.before, e.current); });
    if (entries.empty()) {
        mark_assembly_changed(context.session);
        return;
    }

    const std::string_view label = entries.size() == 1 ? "move component" : "move components";
    const bool has_mates = !context.session.assembly().mates.empty();
    const bool solve = assembly_tab_state(context.session).solve_after_edit && has_mates;
    AssemblyDoc copy = context.session.assembly();
    for (const MoveEntry& entry : entries) set_component_transform(copy, entry.id, entry.current);

    if (solve) {
        const AssemblySolveReport report = solve_cached_mates(copy, component_entity_cache(context.session),
                                                              flexible_subassembly_records(context.session, copy));
        if (!report.unresolved_names.empty()) {
            mark_assembly_changed(context.session);
            context.status_text = "Move cancelled — entity unavailable: " + mate_name_list(report.unresolved_names);
            return;
        }
        if (mate_solve_status(report) == 2) {
            mark_assembly_changed(context.session);
            context.status_text = "Move cancelled — conflicting mates: " + mate_name_list(report.failing_mate_names);
            return;
        }
        update_component_transforms(copy, report);
        assembly_tab_state(context.session).mate_solve_report = report;
        bool any_differs = false;
        // Compared by position in the list, which relies on the copy keeping the order of the live
        // assembly; the smaller size keeps the index within both lists.
        const std::size_t n = std::min(copy.components.size(), context.session.assembly().components.size());
        for (std::size_t i = 0; i < n; ++i) {
            ComponentInstance& solved = copy.components[i];
            const ComponentInstance& live = context.session.assembly().components[i];
            if (transform_differs(solved.transform, live.transform)) any_differs = true;
            else solved.transform = live.transform;
            // The mates may move only the inside of a flexible sub-assembly.
            if (solved.flexible_poses != live.flexible_poses) any_differs = true;
        }
        // The mates pulled everything back to where it was: only the view needs to catch up, and
        // no step is recorded.
        if (!any_differs) {
            mark_assembly_changed(context.session);
            context.status_text = "Move unchanged — mates restored the original poses";
            return;
        }
    }

    // Reached with solved poses or, when solving after edits is off or there are no mates, with
    // the dragged poses as they are.
    undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), label, std::move(copy));
    mark_assembly_changed(context.session);
    // Without a solve the last report no longer describes the poses: say what the mates are now.
    const bool broken = !solve && has_mates && report_mates_as_placed(context.session);
    if (broken)
        context.status_text =
            "Component moved — mates not satisfied: " +
            mate_name_list(assembly_tab_state(context.session).mate_solve_report->failing_mate_names) +
            ". Use the Mates panel to solve.";
    else context.status_text = moved_status(solve, has_mates, entries.size());
}

// ---- the commands -------------------------------------------------------------------------------

void show_component_gizmo(DocumentSession& session, bool rotate) {
    // Sets only which gizmo is shown; a drag or a pending move is not touched.
    assembly_tab_state(session).component_drag.component_drag_rotates = rotate;
    assembly_tab_state(session).component_drag.gizmo_shown = true;
}

bool component_move_in_progress(const DocumentSession& session) {
    const ComponentDragSession& drag = assembly_tab_state(session).component_drag;
    // A pressed handle counts even before its first update, and a pending move counts without any
    // handle.
    return drag.pending_component_move || drag.move_handle || drag.active_body_drag || drag.smart_mate_drag;
}

}  // namespace cad::ui
