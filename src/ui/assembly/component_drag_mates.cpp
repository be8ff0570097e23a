// The drags that keep or make mates: a component following the pointer while the solver holds
// every mate, and a component dragged by a face onto a face of another. See component_drag.h.
#include <fmt/format.h>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "assembly/component_drag_geometry.h"
#include "assembly/solve_loop.h"
#include "document/undo.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/core/assembly_tab_state.h"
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

// Copies the id and transform of each component, not just the grabbed one, since the solver can
// move others through their mates. It holds neither the poses inside a flexible sub-assembly nor
// the mates; callers that need those keep them separately.
std::vector<ComponentPose> every_pose(const AssemblyDoc& assembly) {
    std::vector<ComponentPose> poses;
    poses.reserve(assembly.components.size());
    for (const ComponentInstance& component : assembly.components) poses.push_back({component.id, component.transform});
    return poses;
}

// Undoes a drag's motion by id, not by position in the list. An id that no longer exists is
// skipped, and a component missing from `poses` keeps its current transform.
void write_back(AssemblyDoc& assembly, const std::vector<ComponentPose>& poses) {
    for (const ComponentPose& pose : poses)
        if (ComponentInstance* component = find_component(assembly, pose.id)) component->transform = pose.pose;
}

// The stored inside of every flexible sub-assembly, by component. The frames of a drag leave
// these alone, so what the drag began with is what its end restores and records against.
using InsidePoses = std::vector<std::pair<ComponentId, std::map<ComponentId, Transform>>>;

// Copies the inner pose map of each flexible component, so later writes to the live assembly do
// not change what was captured. Rigid components get no entry.
InsidePoses flexible_inside(const AssemblyDoc& assembly) {
    InsidePoses out;
    for (const ComponentInstance& component : assembly.components)
        if (component.flexible) out.emplace_back(component.id, component.flexible_poses);
    return out;
}

// Counterpart of `flexible_inside`. It replaces the whole pose map of each listed component, so
// inner poses added by a solve disappear as well.
void write_back_inside(AssemblyDoc& assembly, const InsidePoses& inside) {
    for (const auto& [id, poses] : inside)
        if (ComponentInstance* component = find_component(assembly, id)) component->flexible_poses = poses;
}

// A frame's placements without its inner poses: the view keeps drawing the inside from before the
// drag until the drag ends, while the solve still holds the inner mates.
AssemblySolveReport placements_only(AssemblySolveReport report) {
    // `report` is a by-value copy, so clearing it leaves the caller's report whole.
    // `active_body_drag` depends on that: it stores the full report afterwards, and
    // `records_after_frames` reads the inner poses from there.
    report.flexible_poses.clear();
    return report;
}

// The flexible records of the live assembly with each inner component starting where the last
// frame's solve put it (kept in `mate_solve_report`; a blocked frame drops it and puts every
// component back, and the stored inside is then where things stand).
std::vector<FlexibleSubassembly> records_after_frames(const DocumentSession& session) {
    // Starts from the stored inside and overrides a part's placement only where the last report
    // has a pose for it. A sub-assembly or part the report does not mention keeps its stored
    // placement.
    std::vector<FlexibleSubassembly> records = flexible_subassembly_records(session, session.assembly());
    if (!assembly_tab_state(session).mate_solve_report) return records;
    const auto solved = group_flexible_poses(*assembly_tab_state(session).mate_solve_report);
    for (FlexibleSubassembly& record : records) {
        const auto poses = solved.find(record.component);
        if (poses == solved.end()) continue;
        for (SolverPart& part : record.parts)
            if (const auto pose = poses->second.find(part.id); pose != poses->second.end())
                part.placement = pose->second;
    }
    return records;
}

// Returns a copy of the name, with a neutral word when the id is unknown, so status texts can be
// built without a further check.
std::string component_name(const AssemblyDoc& assembly, const ComponentId& id) {
    const ComponentInstance* component = find_component(assembly, id);
    return component ? component->name : "component";
}

// The grab: the selection becomes the one component, the move waiting before is committed.
void take_grab(AssemblyContext context, const ComponentId& id) {
    // The commit comes first because it edits the assembly. Callers take their pose snapshot after
    // this function, so the snapshot already contains the committed move and a cancelled drag does
    // not undo it.
    commit_pending_component_move(context);
    assembly_tab_state(context.session).selected_component = id;
    assembly_tab_state(context.session).selected_components.clear();
    // The entity cache is fetched once per grab, and the frames of the drag reuse it instead of
    // asking for it each time.
    assembly_tab_state(context.session).component_drag.entity_cache = component_entity_cache(context.session);
}

}  // namespace

// ---- drags with mates ---------------------------------------------------------------------------

void begin_active_body_drag(AssemblyContext context, const ComponentId& id, const Vec3& grab_point,
                            const Vec3& plane_normal) {
    const ComponentInstance* component = find_component(context.session.assembly(), id);
    if (!component) return;
    if (component->fixed) {
        context.status_text = fmt::format("{} is grounded — release it to move it", component->name);
        return;
    }
    // Read while `component` is known to point into the live assembly. `take_grab` may edit that
    // assembly, so the pointer is not used after it.
    const Vec3 translation = component->transform.translation;
    take_grab(context, id);
    ActiveBodyDrag drag;
    // Kept so that an unrecorded or cancelled drag can put back the solve report that belongs to
    // the restored poses.
    drag.report_before = assembly_tab_state(context.session).mate_solve_report;
    drag.poses_before = every_pose(context.session.assembly());
    drag.mates_before = context.session.assembly().mates;
    drag.component = id;
    // Distance from the component's origin to the grabbed point, so the part does not jump to the
    // pointer. With the origin at x = 10 and a grab at x = 12 the offset is 2; a later plane hit
    // at x = 17 then asks for an origin at x = 15.
    drag.grab_offset = grab_point - translation;
    drag.plane_point = grab_point;
    drag.plane_normal = plane_normal;
    // One memo lives as long as the drag and is handed to the solve of each frame as a raw
    // pointer; the record owns it.
    drag.classification = std::make_shared<solver::ClassificationMemo>();
    assembly_tab_state(context.session).component_drag.active_body_drag = std::move(drag);
}

void active_body_drag(AssemblyContext context, const PointerRay& ray) {
    auto& record = assembly_tab_state(context.session).component_drag.active_body_drag;
    if (!record) return;
    const auto hit = drag_plane_hit(ray, record->plane_point, record->plane_normal);
    // Without a point on the drag plane there is no target, so the frame is dropped and poses,
    // report and `blocked` stay as the previous frame left them.
    if (!hit) return;
    const Vec3 target = *hit - record->grab_offset;
    const AssemblySolveReport report = drag_solve_toward(
        context.session.assembly(), assembly_tab_state(context.session).component_drag.entity_cache, record->component,
        target, flexible_subassembly_records(context.session, context.session.assembly()),
        record->classification.get());
    const std::string name = component_name(context.session.assembly(), record->component);
    // As used here, 2 is a conflict, -1 means no mate took part, 0 leaves degrees of freedom, and
    // the remaining case is reported as fully defined.
    const int status = mate_solve_status(report);
    if (!report.unresolved_names.empty() || status == 2) {
        // Goes back to the start of the drag, not to the last good frame. The record stays in
        // place, so the next frame solves again from these poses.
        write_back(context.session.assembly(), record->poses_before);
        context.session.assembly().mates = record->mates_before;
        record->blocked = true;
        // The report of an earlier good frame no longer matches the restored poses. Left in place,
        // it would give `records_after_frames` inner placements from a position the parts have
        // left.
        assembly_tab_state(context.session).mate_solve_report.reset();
        context.status_text = report.unresolved_names.empty()
                                  ? fmt::format("{} cannot move — mates conflict", name)
                                  : fmt::format("{} cannot move — unavailable entities: {}", name,
                                                mate_name_list(report.unresolved_names));
        return;
    }
    // A good frame lifts an earlier block, so the release is judged by the last frame that was
    // solved, not by whether a conflict occurred along the way.
    record->blocked = false;
    if (status == -1) context.status_text = fmt::format("Dragging {}", name);
    else if (status == 0) context.status_text = fmt::format("Dragging {} — {} DOF free", name, solve_free_dof(report));
    else context.status_text = fmt::format("{} is fully defined — no free degrees of freedom", name);
    update_component_transforms(context.session.assembly(), placements_only(report));
    assembly_tab_state(context.session).mate_solve_report = report;
}

void drag_component_command(AssemblyContext context) {
    // Taking the record out ends the drag on whichever path returns below, and a second call finds
    // nothing to do.
    std::optional<ActiveBodyDrag> record =
        std::exchange(assembly_tab_state(context.session).component_drag.active_body_drag, std::nullopt);
    if (!record) return;
    // Where each component the frames moved stands now; none for one still where it began.
    const auto moved = [&](const ComponentPose& before) {
        return moved_component_start(context.session.assembly(), false, {before.id, before.pose});
    };
    // Tested on the poses the frames left, before the final solve. The lambda reads the live
    // assembly on each call, so asking again later can give another answer: a part dragged 5 mm
    // that the solve returns to its start counts here but yields no entry in `moves`.
    const bool any_moved = std::any_of(record->poses_before.begin(), record->poses_before.end(),
                                       [&](const ComponentPose& before) { return moved(before).has_value(); });
    // Must be captured before the final solve is applied, because that update writes inner poses
    // too.
    const InsidePoses inside_before = flexible_inside(context.session.assembly());
    // A blocked drag already stands at its starting poses, and without mates the dragged poses are
    // final, so neither needs this solve.
    if (any_moved && !record->blocked && !context.session.assembly().mates.empty()) {
        const AssemblySolveReport report = solve_cached_mates(
            context.session.assembly(), assembly_tab_state(context.session).component_drag.entity_cache,
            records_after_frames(context.session));
        if (!report.unresolved_names.empty()) {
            context.status_text = "Move cancelled — unavailable entities: " + mate_name_list(report.unresolved_names);
            // Marking the drag as blocked leaves `moves` and `inside_moves` empty. Control then
            // falls through to the restore at the end, which keeps this message instead of
            // reporting an unchanged position.
            record->blocked = true;
        } else if (mate_solve_status(report) == 2) {
            context.status_text = "Move cancelled — mates cannot be satisfied";
            record->blocked = true;
        } else {
            // Unlike the frames, this passes the full report, so the stored inside of flexible
            // sub-assemblies now follows as well and can be compared with `inside_before`.
            update_component_transforms(context.session.assembly(), report);
            assembly_tab_state(context.session).mate_solve_report = report;
        }
    }
    std::vector<std::pair<ComponentId, Transform>> moves;
    InsidePoses inside_moves;
    if (!record->blocked) {
        // The results have to be collected before the write-back below; after it the live poses
        // equal `poses_before` and nothing would count as moved.
        for (const ComponentPose& before : record->poses_before)
            if (auto move = moved(before)) moves.push_back(*std::move(move));
        // A flexible sub-assembly can change inside while its own transform stays put, so this
        // comparison is separate from the one above.
        for (const auto& [id, poses] : inside_before) {
            const ComponentInstance* component = find_component(context.session.assembly(), id);
            if (component && component->flexible_poses != poses)
                inside_moves.emplace_back(id, component->flexible_poses);
        }
    }
    // The frames' solves moved the coupled mates' references along with the parts: they belong to
    // the step with the poses, and go back with them when nothing is recorded.
    std::vector<MateDef> mates_after = std::exchange(context.session.assembly().mates, record->mates_before);
    const bool references_moved = !record->blocked && mates_after != record->mates_before;
    // The live assembly must be in its state from before the drag when the undo step is made, so
    // that undoing returns there and not to some frame in the middle.
    write_back(context.session.assembly(), record->poses_before);
    write_back_inside(context.session.assembly(), inside_before);
    // Plain case: only component transforms changed, so the list of moves describes the whole step
    // and no second document is needed.
    if (!moves.empty() && inside_moves.empty() && !references_moved) {
        undo_drag_component(context.session.assembly_history(), context.session.assembly(), moves);
        mark_assembly_changed(context.session);
        context.status_text = "Component moved";
        return;
    }
    // An inner change is enough for a step by itself, but changed mate references count only
    // together with a moved component. If they are all that changed, nothing is recorded and the
    // earlier mates, already back in place, remain.
    if (!inside_moves.empty() || (!moves.empty() && references_moved)) {
        // The same step with the inside the final solve found for the flexible sub-assemblies
        // and the coupled mates' references where the parts now stand.
        AssemblyDoc after = context.session.assembly();
        // Built on a copy of the restored assembly, which gives the undo step a complete state
        // after the drag beside the live one from before it.
        for (const auto& [id, pose] : moves) (void)set_component_transform(after, id, pose);
        for (auto& [id, poses] : inside_moves) (void)set_component_flexible_poses(after, id, std::move(poses));
        if (references_moved) after.mates = std::move(mates_after);
        undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), "drag component",
                           std::move(after));
        mark_assembly_changed(context.session);
        context.status_text = "Component moved";
        return;
    }
    // The live poses went back to where they were; the view must follow.
    if (any_moved) mark_assembly_changed(context.session);
    // Reached only when nothing was recorded. The poses are back at the start, so the report from
    // that moment is the one that fits them.
    assembly_tab_state(context.session).mate_solve_report = record->report_before;
    // A blocked drag keeps the text that says why it was refused, whether it came from the last
    // solved frame or from the final solve.
    if (!record->blocked) context.status_text = "Component position unchanged";
}

void cancel_component_drag(AssemblyContext context) {
    std::optional<ActiveBodyDrag> record =
        std::exchange(assembly_tab_state(context.session).component_drag.active_body_drag, std::nullopt);
    if (!record) return;
    // Transforms and mates are enough to restore here: the frames leave the stored inside of
    // flexible sub-assemblies unwritten, so it still has its values from before the drag.
    write_back(context.session.assembly(), record->poses_before);
    context.session.assembly().mates = record->mates_before;
    mark_assembly_changed(context.session);
    assembly_tab_state(context.session).mate_solve_report = record->report_before;
    context.status_text = "Drag cancelled";
}

// ---- drags onto a face --------------------------------------------------------------------------

void begin_smart_mate_drag(AssemblyContext context, const ComponentId& id, const EntityRef& entity_a,
                           const Vec3& grab_point, const Vec3& plane_normal) {
    const ComponentInstance* component = find_component(context.session.assembly(), id);
    if (!component) return;
    if (component->fixed) {
        context.status_text = fmt::format("{} is grounded — release it to drag mate", component->name);
        return;
    }
    const Vec3 translation = component->transform.translation;
    take_grab(context, id);
    SmartMateDrag drag;
    drag.entity_a = entity_a;
    // Poses are the whole snapshot for this gesture. Its frames write component transforms and
    // leave the stored solve report alone, so there is no earlier report to keep.
    drag.poses_before = every_pose(context.session.assembly());
    drag.component_a = id;
    // Same offset as in a drag with mates: each frame subtracts it from the plane hit to get the
    // wanted origin.
    drag.grab_offset = grab_point - translation;
    drag.plane_point = grab_point;
    drag.plane_normal = plane_normal;
    assembly_tab_state(context.session).component_drag.smart_mate_drag = std::move(drag);
    context.status_text = "Drag mate: drag onto a face on another component";
}

void update_smart_mate_drag(AssemblyContext context, const PointerRay& ray,
                            const std::optional<MateSide>& face_under_pointer) {
    auto& record = assembly_tab_state(context.session).component_drag.smart_mate_drag;
    if (!record) return;
    const auto hit = drag_plane_hit(ray, record->plane_point, record->plane_normal);
    if (!hit) return;
    const AssemblySolveReport report =
        drag_solve_toward(context.session.assembly(), assembly_tab_state(context.session).component_drag.entity_cache,
                          record->component_a, *hit - record->grab_offset,
                          flexible_subassembly_records(context.session, context.session.assembly()));
    // On a conflict the parts stay where the last accepted frame put them, instead of going back
    // to the start. The face test below still runs, so a target can be found even while the part
    // cannot follow the pointer.
    if (mate_solve_status(report) != 2) {
        for (const auto& [id, placement] : report.placements)
            if (ComponentInstance* component = find_component(context.session.assembly(), id))
                component->transform = placement;
    }
    // Faces of the dragged component do not count, since it usually lies under the pointer itself
    // and a mate needs two different components.
    if (face_under_pointer && face_under_pointer->first != record->component_a) {
        record->target_found = true;
        record->target_component = face_under_pointer->first;
        record->target_entity = face_under_pointer->second;
        context.status_text = "Drag mate: release to create mate";
    } else {
        // The target is decided anew in each frame that gets this far, so moving off a face
        // withdraws it and a release over empty space makes no mate.
        record->target_found = false;
        record->target_entity.reset();
        context.status_text = "Drag mate: drag onto a face on another component";
    }
}

void smart_mate(AssemblyContext context) {
    std::optional<SmartMateDrag> record =
        std::exchange(assembly_tab_state(context.session).component_drag.smart_mate_drag, std::nullopt);
    if (!record) return;
    // The motion was only a preview. Putting the poses back first means the mate is solved from
    // the original positions, and each refusal below can simply return with the assembly as it
    // was.
    write_back(context.session.assembly(), record->poses_before);
    mark_assembly_changed(context.session);
    if (!record->target_found || !record->target_entity) {
        context.status_text = "Drag mate cancelled — no target face";
        return;
    }
    // The kinds depend on the two entity kinds, and the first one offered is used. An empty list
    // means the faces cannot be mated, which ends the gesture without a change.
    const std::vector<MateKind> kinds =
        compatible_mate_kinds(record->entity_a.kind, record->target_entity->kind, kDefaultMateValue);
    const std::optional<MateKind> kind = kinds.empty() ? std::nullopt : std::optional<MateKind>(kinds.front());
    if (!kind) {
        context.status_text = "Drag mate: incompatible face pair";
        return;
    }
    MateDef mate;
    mate.id = new_mate_id();
    mate.name = unique_mate_name(context.session.assembly().mates, *kind);
    mate.kind = *kind;
    mate.a = {record->component_a, record->entity_a};
    mate.b = {record->target_component, *record->target_entity};
    // Names the two components and the new mate, so the interactive solve knows which ones the
    // gesture is about. The id must therefore be assigned before this line.
    const InteractiveSolveFocus focus{{record->target_component, record->component_a}, mate.id};

    // The mate is tried on a copy, so a rejected one never enters the live assembly or its undo
    // history.
    AssemblyDoc copy = context.session.assembly();
    copy.mates.push_back(mate);
    const AssemblySolveReport report = solve_cached_mates_interactive(
        copy, component_entity_cache(context.session), focus, flexible_subassembly_records(context.session, copy));
    const int status = mate_solve_status(report);
    // A mate the solve had to leave out took no part in it: committing it would record a mate
    // that holds nothing.
    const bool skipped =
        std::find(report.unresolved_ids.begin(), report.unresolved_ids.end(), mate.id) != report.unresolved_ids.end();
    // Nothing resolved is no over-constraint: the text says what missed instead.
    if (skipped || status == -1) {
        context.status_text =
            report.unresolved_names.empty()
                ? std::string("Drag mate rejected — no active constraint could be solved")
                : "Drag mate rejected — entity unavailable: " + mate_name_list(report.unresolved_names);
        return;
    }
    if (status == 2) {
        // Runs on the copy because the new mate exists only there. The names found go into the
        // message; without any, the text just says over-constrained.
        const std::vector<std::string> conflicts = mates_in_conflict_with(context.session, copy, mate.id);
        context.status_text = conflicts.empty() ? std::string("Drag mate rejected — over-constrained")
                                                : "Drag mate rejected — over-constrained: " + mate_name_list(conflicts);
        return;
    }
    // The solved poses join the new mate in the copy before it is handed over, so a single undo
    // removes the mate and returns the parts together.
    update_component_transforms(copy, report);
    undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), kSmartMateLabel,
                       std::move(copy));
    // Stored only once the mate is accepted; the rejections above leave the previous report in
    // place.
    assembly_tab_state(context.session).mate_solve_report = report;
    context.status_text = "Drag mate applied";
}

void cancel_smart_mate(AssemblyContext context) {
    std::optional<SmartMateDrag> record =
        std::exchange(assembly_tab_state(context.session).component_drag.smart_mate_drag, std::nullopt);
    if (!record) return;
    // Restoring the transforms is sufficient, because the mate is not created until release.
    write_back(context.session.assembly(), record->poses_before);
    mark_assembly_changed(context.session);
    context.status_text = "Drag mate cancelled";
}

}  // namespace cad::ui
