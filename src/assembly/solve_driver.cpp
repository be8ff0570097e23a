/*
 * Builds a solver problem from an assembly's parts and mates, runs it, and translates the result
 * back into the caller's ids and names. Parts are registered first, then the inner components of
 * flexible sub-assemblies together with their own mates, and the assembly's mates last, because a
 * mate can only be tied to components that already have solver ids. The id maps and relation names
 * gathered on the way in are read again after the solve to write the report. The solver lives for
 * one call; what can carry over is the caller's memo and the references and poses handed back in
 * the report.
 */
#include "assembly/solve_driver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "assembly/assembly_lists.h"
#include "assembly/assembly_solver.h"
#include "assembly/coupled_mates.h"
#include "assembly/mate_resolution.h"
#include "assembly/mate_rules.h"
#include "assembly/placement.h"
#include "cad_core/fatal.h"

namespace cad {
namespace {

using ComponentIds = std::map<ComponentId, ids::ComponentId>;
using EntityHandles = std::map<ids::ComponentId, std::vector<EntityHandle>>;

bool has_signature_prefix(const SolverPart& part, std::string_view prefix) {
    return std::any_of(part.entities.begin(), part.entities.end(),
                       [&](const MateEntityGeometry& e) { return e.signature.starts_with(prefix); });
}

// Sits at the identity placement. The top-level origin is fixed in space, while the origin of a
// flexible sub-assembly is registered free and then locked to its instance.
SolverPart assembly_origin_part(bool fixed) {
    return SolverPart{ASSEMBLY_ORIGIN_ID, assembly_origin_entities(), Transform{}, fixed};
}

// Placement and fixedness are separate arguments because inner components start at a composed
// placement and are never fixed, whatever the part itself says. The part's own `placement` and
// `fixed` are not read here.
ids::ComponentId register_part(solver::AssemblySolver& solver, EntityHandles& entity_handles, const SolverPart& part,
                               const Transform& placement, bool fixed) {
    BuiltSolverComponent built = build_solver_component(part.entities);
    built.component.id = ids::ComponentId(solver::next_solver_id(solver));
    built.component.translation = placement.translation;
    // The solver varies three rotation numbers per component, not four, so the quaternion is
    // converted on the way in.
    built.component.rotation = solver::quaternion_to_rodrigues(placement.rotation);
    built.component.fixed = fixed;
    const ids::ComponentId id = solver::add_solver_component(solver, std::move(built.component));
    // Only `built.component` was moved from above, so the handles are still intact. They are filed
    // under the solver id, which differs for each registration even when two instances contain the
    // same inner part.
    entity_handles[id] = std::move(built.handles);
    return id;
}

Transform solved_placement(const solver::ComponentMap& components, const ids::ComponentId& id,
                           const ComponentId& part) {
    return solver_record_pose(solver_record(components, id, part));
}

// A missing id means the driver's own bookkeeping is broken, not that the input is bad, hence the
// fatal error. The returned reference points into the map.
const ids::ComponentId& solver_id_of(const ComponentIds& component_ids, const ComponentId& part) {
    const auto found = component_ids.find(part);
    if (found == component_ids.end()) fatal("solve driver: component " + part.to_string() + " was not registered");
    return found->second;
}

// One inner component within one flexible instance. The solver id is kept here because the shared
// id map holds a single entry per document id, while two instances may contain the same inner id.
struct FlexibleEntry {
    ComponentId flexible;
    ComponentId inner;
    ids::ComponentId solver_id;
};

// Suppressed mates are left out so that the total can be compared with the number of unresolved
// names.
std::size_t active_count(std::span<const MateDef> mates) {
    return static_cast<std::size_t>(
        std::count_if(mates.begin(), mates.end(), [](const MateDef& m) { return !m.suppressed; }));
}

// Keeps the order of first appearance. Relations that share a name would otherwise list it several
// times.
void push_unique(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool has_stored_reference(const MateDef& mate) {
    return mate.gear_reference || mate.rack_pinion_reference || mate.screw_reference;
}

// A coupled relation's reference taken again at the poses of `components`. Each solve then
// measures the turns from the previous one, so a part that keeps turning over many solves (the
// frames of a drag) never reaches the half turn where the measured angle wraps.
std::optional<CoupledMateReference> rebased_reference(const solver::ComponentMap& components,
                                                      const solver::SolverMate& relation) {
    namespace sm = solver::mates;
    // The component's full orientation at the solved pose, from which the phase functions work out
    // how far it has turned.
    const auto turn = [&](const solver::SolverEntityRef& axis) {
        return solver::component_quaternion(solver::solver_component(components, axis.component));
    };
    // Taken in the component's own coordinates, so this direction stays the same however far the
    // component has turned.
    const auto local_direction = [&](const solver::SolverEntityRef& axis) {
        return solver::local_axis(components, axis).direction;
    };
    if (const auto* gear = std::get_if<sm::Gear>(&relation))
        return solver::gear_mate_phase(gear->reference, turn(gear->a), turn(gear->b), local_direction(gear->a),
                                       local_direction(gear->b), gear->ratio, gear->reverse);
    if (const auto* rack = std::get_if<sm::RackPinion>(&relation)) {
        // A rack side may be given by a plane or by an axis, and each kind has its own way to
        // yield a world point.
        const Vec3 origin = rack->rack.kind == solver::MateSideKind::Plane
                                ? solver::world_plane(components, rack->rack.entity).origin
                                : solver::world_axis(components, rack->rack.entity).origin;
        return solver::rack_pinion_mate_phase(
            rack->reference, turn(rack->pinion), origin, local_direction(rack->pinion),
            solver::side_direction(components, rack->rack), rack->pitch_radius, rack->reverse);
    }
    // The two sides are not interchangeable: turn and origin are read from `b`, while the
    // direction of travel comes from `a`.
    if (const auto* screw = std::get_if<sm::Screw>(&relation))
        return solver::screw_mate_phase(screw->reference, turn(screw->b),
                                        solver::world_axis(components, screw->b).origin, local_direction(screw->b),
                                        solver::world_axis(components, screw->a).direction, screw->pitch,
                                        screw->left_hand);
    // Other relation kinds carry no turn count, so there is nothing to renew.
    return std::nullopt;
}

}  // namespace

// Works on a copy and adds origin geometry only where no entity has the matching signature prefix,
// so a part that already carries it gets no duplicates. With `add_origin` false, a missing
// assembly origin is left for the caller to supply.
std::vector<SolverPart> prepare_solver_parts(std::span<const SolverPart> parts, bool add_origin) {
    std::vector<SolverPart> prepared(parts.begin(), parts.end());
    bool origin_present = false;
    for (SolverPart& part : prepared) {
        if (part.id == ASSEMBLY_ORIGIN_ID) {
            origin_present = true;
            if (!has_signature_prefix(part, kAssemblyOriginPrefix)) {
                const std::vector<MateEntityGeometry> origin = assembly_origin_entities();
                part.entities.insert(part.entities.end(), origin.begin(), origin.end());
            }
        } else if (!has_signature_prefix(part, kComponentOriginPrefix)) {
            const std::vector<MateEntityGeometry> origin = component_origin_entities();
            part.entities.insert(part.entities.end(), origin.begin(), origin.end());
        }
    }
    // An origin supplied by the caller is kept with its own placement and fixed flag; only a
    // missing one is added, last in the list and fixed.
    if (add_origin && !origin_present) prepared.push_back(assembly_origin_part(true));
    return prepared;
}

AssemblySolveReport solve_assembly_document(std::span<const SolverPart> parts, std::span<const MateDef> mates,
                                            std::span<const FlexibleSubassembly> flexible,
                                            const std::optional<AssemblyDragRequest>& drag,
                                            solver::ClassificationMemo* memo) {
    solver::AssemblySolver solver;
    // Maps document ids to solver ids. Top-level parts enter first and inner components only where
    // the id is still unused, so a name in the assembly's own mates leads to one component.
    ComponentIds component_ids;
    EntityHandles entity_handles;
    MateResolutionOutput resolution;

    // The caller's parts and the assembly origin; inner components of flexible sub-assemblies
    // join this list as they are registered, so the assembly's own mates can name them.
    std::vector<SolverPart> combined = prepare_solver_parts(parts, true);
    for (const SolverPart& part : combined)
        component_ids[part.id] = register_part(solver, entity_handles, part, part.placement, part.fixed);

    std::vector<FlexibleEntry> flexible_entries;
    if (!flexible.empty() && !component_ids.empty()) {
        for (const FlexibleSubassembly& record : flexible) {
            const auto instance = component_ids.find(record.component);
            // Searches the caller's parts and not the growing combined list, so an inner component
            // of another sub-assembly does not qualify as an instance.
            const auto caller_part =
                std::find_if(parts.begin(), parts.end(), [&](const SolverPart& p) { return p.id == record.component; });
            // A record without such an instance is passed over whole: its components are not
            // registered and its mates are not resolved.
            if (instance == component_ids.end() || caller_part == parts.end()) continue;
            const ids::ComponentId flexible_id = instance->second;
            const Transform& placement = caller_part->placement;

            std::vector<SolverPart> inner = prepare_solver_parts(record.parts, false);
            // The sub-assembly's own origin moves with its instance, so it is held by a lock
            // rather than fixed.
            if (has_mate_to_assembly_origin(record.mates)) inner.push_back(assembly_origin_part(false));

            // Ids valid within this one instance. A second instance with the same inner ids gets a
            // map of its own, so each set of inner mates binds to its own copies.
            ComponentIds record_ids;
            for (const SolverPart& part : inner) {
                // Inner placements are relative to the sub-assembly, so they are composed with the
                // instance's placement to get a starting pose in the assembly. An instance at (10,
                // 0, 0) with an inner part at (2, 0, 0) starts that part at (12, 0, 0) when
                // nothing is rotated.
                const ids::ComponentId id =
                    register_part(solver, entity_handles, part, compose_transforms(placement, part.placement), false);
                record_ids[part.id] = id;
                const bool origin = part.id == ASSEMBLY_ORIGIN_ID;
                if (!origin) {
                    flexible_entries.push_back({record.component, part.id, id});
                    // The first holder of an id keeps it: a top-level part or an earlier instance
                    // is not displaced, and the assembly's own mates refer to that one.
                    if (!component_ids.contains(part.id)) {
                        component_ids[part.id] = id;
                        combined.push_back(part);
                    }
                }
                // A grounded inner component stays where the sub-assembly puts it, and moves with it.
                if (part.fixed || origin) {
                    // The lock's offset is the inner part's placement within the sub-assembly,
                    // which for the origin is the identity. Fixing the part instead would pin it
                    // in the assembly and stop the whole instance from moving.
                    const MateId lock = solver::add_solver_mate(
                        solver, solver::mates::Lock{flexible_id, id, normalized_quaternion(part.placement.rotation),
                                                    part.placement.translation});
                    // The lock matches no mate in the document, so it gets a descriptive name that
                    // can stand in the report if the solver flags it.
                    resolution.relation_names[lock] = origin ? "(flexible origin " + record.component.to_string() + ")"
                                                             : "(flexible ground " + part.id.to_string() + ")";
                }
            }
            // Resolved against this instance's list and ids, so a mate to the assembly origin
            // inside the record means the sub-assembly's origin.
            resolve_mates(solver, record.mates, inner, record_ids, entity_handles, resolution);
        }
    }

    // Must follow the loop above, since only now do the list and the id map include the inner
    // components these mates may name.
    resolve_mates(solver, mates, combined, component_ids, entity_handles, resolution);

    std::optional<ids::ComponentId> drag_id;
    if (drag && !component_ids.empty()) {
        const auto found = component_ids.find(drag->component);
        // An unknown component leaves `drag_id` empty, and the call becomes a plain solve. Inner
        // components can be dragged too, as they are in the same map.
        if (found != component_ids.end()) drag_id = found->second;
    }
    // The memo is passed only to the dragging run, where successive frames often repeat the same
    // classification; a plain solve ignores it.
    const solver::AssemblySolveResult result =
        drag_id ? solver::run_assembly_solver_with_drag(solver, solver::DragTarget{*drag_id, drag->target}, memo)
                : solver::run_assembly_solver(solver);

    AssemblySolveReport report;
    report.unresolved_names = resolution.unresolved_names;
    report.unresolved_ids = resolution.unresolved_ids;

    // Covers the caller's parts alone. Inner components are reported further down as poses
    // relative to their instance.
    report.placements.reserve(parts.size());
    for (SolvedPose& solved : solved_poses<SolverPart>(parts, component_ids, result.components))
        report.placements.emplace_back(solved.id, solved.pose);

    // Every flagged relation is first filed as failing. The outcome step below moves the names to
    // the redundant list when the solution turns out to be consistent, so this loop has to run
    // before it.
    for (const MateId& id : result.flagged_mates) {
        const auto name = resolution.relation_names.find(id);
        if (name != resolution.relation_names.end()) push_unique(report.failing_mate_names, name->second);
    }

    for (const auto& [id, name] : resolution.limited_relations) {
        const auto state = result.limit_states.find(id);
        // A limited relation for which the solver recorded no state is left out of both lists.
        if (state == result.limit_states.end()) continue;
        report.limit_entries.push_back({name, state->second.at_minimum, state->second.at_maximum});
        if (state->second.at_minimum || state->second.at_maximum) push_unique(report.at_limit_mate_names, name);
    }

    std::size_t active = active_count(mates);
    for (const FlexibleSubassembly& record : flexible) active += active_count(record.mates);
    // With three active mates and three unresolved names there was nothing to solve, whatever
    // status the solver returned. With two unresolved, the solver's status decides.
    if (active == 0 || report.unresolved_names.size() == active) {
        report.outcome = solve_outcome::NothingSolvable{};
    } else {
        report.outcome = std::visit(
            [&](const auto& status) -> AssemblySolveOutcome {
                using S = std::decay_t<decltype(status)>;
                namespace ss = solver::solve_status;
                if constexpr (std::is_same_v<S, ss::UnderConstrained>) {
                    return solve_outcome::UnderConstrained{status.remaining_dof};
                } else if constexpr (std::is_same_v<S, ss::FullyConstrained>) {
                    return solve_outcome::FullyConstrained{};
                } else if constexpr (std::is_same_v<S, ss::OverConstrained>) {
                    // Consistent but with relations to spare: the flagged mates are redundant,
                    // not failing, and the freedoms left decide the outcome.
                    report.redundant_mate_names = std::move(report.failing_mate_names);
                    // A moved-from vector is valid but its content is unspecified, so it is
                    // cleared explicitly.
                    report.failing_mate_names.clear();
                    if (result.remaining_dof == 0) return solve_outcome::FullyConstrained{};
                    return solve_outcome::UnderConstrained{result.remaining_dof};
                } else if constexpr (std::is_same_v<S, ss::Inconsistent>) {
                    return solve_outcome::Inconsistent{};
                } else {
                    // The condition depends on S, so it is checked only if a status reaches this
                    // branch: a newly added status stops the build until it is given an outcome.
                    static_assert(std::is_same_v<S, void>, "every solve status needs an outcome");
                }
            },
            result.status);
    }

    // Both poses are in assembly coordinates, and inverting the outer one expresses the inner pose
    // in the sub-assembly's frame. An instance solved to (10, 0, 0) with its inner part at (12, 0,
    // 0) reports (2, 0, 0) when nothing is rotated.
    for (const FlexibleEntry& entry : flexible_entries) {
        const Transform outer =
            solved_placement(result.components, solver_id_of(component_ids, entry.flexible), entry.flexible);
        const Transform inner = solved_placement(result.components, entry.solver_id, entry.inner);
        report.flexible_poses.push_back(
            {entry.flexible, entry.inner, compose_transforms(invert_transform(outer), inner)});
    }

    // Built from the combined list, so inner components can be named among the thrown ones as well
    // as the caller's parts.
    std::vector<ComponentId> combined_ids;
    combined_ids.reserve(combined.size());
    for (const SolverPart& part : combined) combined_ids.push_back(part.id);
    report.thrown_components =
        ids_mapped_into<ComponentId, ids::ComponentId>(combined_ids, component_ids, result.thrown_components);
    for (const SolverPart& part : parts) {
        const auto dof = result.component_dof.find(solver_id_of(component_ids, part.id));
        // A part without a count is omitted, not reported as having zero freedoms.
        if (dof != result.component_dof.end()) report.component_dof.emplace_back(part.id, dof->second);
    }
    // The mates with a stored reference, by id: most assemblies have none, and a search of the
    // whole list per relation grew with the square of a large one.
    std::map<MateId, const MateDef*> referenced;
    // Indexes only the assembly's own mates; those inside flexible records are not entered.
    for (const MateDef& m : mates)
        if (has_stored_reference(m)) referenced.emplace(m.id, &m);
    for (const auto& [id, relation] : solver.mates) {
        // The map does not change during the loop, so an empty one ends it on the first pass.
        if (referenced.empty()) break;
        // Leads from a solver relation back to the document mate it was made for, whose id the new
        // reference is reported under.
        const auto group = solver.groups.find(id);
        if (group == solver.groups.end()) continue;
        const auto mate = referenced.find(group->second);
        if (mate == referenced.end()) continue;
        if (auto reference = rebased_reference(result.components, relation))
            report.coupled_references.emplace_back(mate->second->id, std::move(*reference));
    }
    report.residual_norm = result.residual_norm;
    return report;
}

AssemblySolveReport solve_assembly_for_panel(std::span<const SolverPart> parts, std::span<const MateDef> mates,
                                             std::span<const FlexibleSubassembly> flexible) {
    return solve_assembly_document(parts, mates, flexible, std::nullopt);
}

// Without flexible records, a sub-assembly instance takes part as one rigid component.
AssemblySolveReport solve_assembly_mates_only(std::span<const SolverPart> parts, std::span<const MateDef> mates) {
    return solve_assembly_document(parts, mates, {}, std::nullopt);
}

// Groups the poses by instance and then by inner component, since the same inner id may occur in
// several instances. If a pair is repeated, the later pose wins.
std::unordered_map<ComponentId, std::map<ComponentId, Transform>> group_flexible_poses(
    const AssemblySolveReport& report) {
    std::unordered_map<ComponentId, std::map<ComponentId, Transform>> groups;
    for (const FlexiblePose& pose : report.flexible_poses)
        groups[pose.flexible_component].insert_or_assign(pose.inner_component, pose.pose);
    return groups;
}

}  // namespace cad
