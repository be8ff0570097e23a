/*
 * Builds solver parts from an assembly and its listed mate entities, runs the solver over them and
 * carries the result back into the document. The three solve functions share
 * solver_parts_from_cache and effective_mates, differ in the driver call they make, and leave the
 * assembly as it was. Their report can be asked for its status and then handed to
 * update_component_transforms, the one function here that writes into the caller's assembly.
 * mates_in_conflict_with works on a copy of its own and runs one plain solve for each other active
 * mate.
 */
#include "assembly/candidate_solves.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_lists.h"
#include "assembly/assembly_patterns.h"
#include "assembly/assembly_values.h"
#include "assembly/placement.h"

namespace cad {

namespace {

// q and -q describe the same rotation, so the squared distance is taken to both signs and one
// small sum is enough. The bound 1e-24 is the square of a distance of 1e-12. For p = (1, 0, 0, 0)
// and q = (-1, 0, 0, 0), plus is 4 but minus is 0, so they match. A NaN sum fails both comparisons
// and counts as the same rotation.
bool same_rotation(const Quat& a, const Quat& b) {
    const Quat p = normalized_quaternion(a), q = normalized_quaternion(b);
    double plus = 0, minus = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        plus += (p[i] - q[i]) * (p[i] - q[i]);
        minus += (p[i] + q[i]) * (p[i] + q[i]);
    }
    return !(plus > 1e-24 && minus > 1e-24);
}

// A solved pose moved from the stored one: by more than 1e-9 mm, or to another rotation than q or -q.
bool solved_pose_moved(const Transform& solved, const Transform& stored) {
    return norm(solved.translation - stored.translation) > 1e-9 || !same_rotation(solved.rotation, stored.rotation);
}

}  // namespace

std::vector<SolverPart> solver_parts_from_cache(const AssemblyDoc& assembly, const MateCandidates& entities) {
    std::vector<SolverPart> parts;
    parts.reserve(assembly.components.size());
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        SolverPart part;
        part.id = component.id;
        // A component without listed entities still gets its part, with an empty entity list.
        if (const auto found = entities.find(component.id); found != entities.end()) part.entities = found->second;
        part.placement = component.transform;
        part.fixed = component.fixed;
        parts.push_back(std::move(part));
    }
    for (const ComponentPattern& pattern : assembly.patterns) {
        for (const PatternInstanceId& instance : pattern_instance_indices(pattern)) {
            // Pattern instances are no components of the document, so their entities are listed
            // under a key packed from the instance, which then serves as the part's id.
            const ComponentId key = pack_ref_key(instance);
            // The placement is the identity because the entities already stand in the assembly
            // frame; a real placement would move them twice.
            if (const auto found = entities.find(key); found != entities.end())
                parts.push_back(SolverPart{key, found->second, Transform{}, true});
        }
    }
    return parts;
}

AssemblySolveReport solve_cached_mates(const AssemblyDoc& assembly, const MateCandidates& entities,
                                       std::span<const FlexibleSubassembly> flexible) {
    return solve_assembly_for_panel(solver_parts_from_cache(assembly, entities), effective_mates(assembly), flexible);
}

AssemblySolveReport solve_cached_mates_interactive(const AssemblyDoc& assembly, const MateCandidates& entities,
                                                   const InteractiveSolveFocus& focus,
                                                   std::span<const FlexibleSubassembly> flexible) {
    return solve_assembly_interactive(solver_parts_from_cache(assembly, entities), effective_mates(assembly), flexible,
                                      focus);
}

AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const MateCandidates& entities,
                                      const ComponentId& component, const Vec3& target,
                                      std::span<const FlexibleSubassembly> flexible, solver::ClassificationMemo* memo) {
    // Flexible sub-assemblies take part in a drag too: their own mates must hold while the drag moves them.
    return solve_assembly_document(solver_parts_from_cache(assembly, entities), effective_mates(assembly), flexible,
                                   AssemblyDragRequest{component, target}, memo);
}

// 0 comes back for a fully constrained solve and for a failed one alike, so mate_solve_status has
// to tell them apart.
std::uint64_t solve_free_dof(const AssemblySolveReport& report) {
    if (const auto* under = std::get_if<solve_outcome::UnderConstrained>(&report.outcome)) return under->remaining_dof;
    return 0;
}

int mate_solve_status(const AssemblySolveReport& report) {
    return std::visit(
        [](const auto& outcome) {
            using O = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<O, solve_outcome::NothingSolvable>) return -1;
            else if constexpr (std::is_same_v<O, solve_outcome::UnderConstrained>) return 0;
            else if constexpr (std::is_same_v<O, solve_outcome::FullyConstrained>) return 1;
            else return 2;
        },
        report.outcome);
}

bool mate_solve_succeeded(const AssemblySolveReport& report) {
    const int status = mate_solve_status(report);
    return status == 0 || status == 1;
}

bool update_component_transforms(AssemblyDoc& assembly, const AssemblySolveReport& report) {
    bool changed = false;
    for (const auto& [id, pose] : report.placements) {
        ComponentInstance* component = find_component(assembly, id);
        // The report may name parts that are no components, such as pattern instances; they are
        // passed over, and grounded components keep their placement.
        if (!component || component->fixed) continue;
        if (solved_pose_moved(pose, component->transform) && set_component_transform(assembly, id, pose))
            changed = true;
    }
    std::map<ComponentId, std::map<ComponentId, Transform>> inside;
    for (auto& [flexible, poses] : group_flexible_poses(report)) {
        const ComponentInstance* component = find_component(assembly, flexible);
        // Inner poses are kept only for components that are still marked flexible.
        if (!component || !component->flexible) continue;
        // The inner poses come back through the sub-assembly's placement and its inverse, so a
        // solve that leaves the inside alone still returns them a rounding away: an inner pose
        // within the placements' precision keeps its stored numbers.
        for (auto& [inner, pose] : poses) {
            const auto stored = component->flexible_poses.find(inner);
            if (stored != component->flexible_poses.end() && !solved_pose_moved(pose, stored->second))
                pose = stored->second;
        }
        // The whole inner map is handed on and replaces the stored one if they differ, so a stored
        // inner pose the report does not mention is dropped then.
        inside.emplace(flexible, std::move(poses));
    }
    // The comparison in there is exact, which is why small differences were put back to the stored
    // numbers above. An inner pose 1e-12 mm off now equals the stored one, and the solve reports
    // no change for it.
    if (store_flexible_poses(assembly, inside)) changed = true;
    // Taken at the solved poses, the references leave every coupling where it stands; only the
    // zero its turns are measured from follows the parts.
    for (const auto& [id, reference] : report.coupled_references) {
        // The references are written whether or not anything moved, and they leave `changed`
        // alone.
        MateDef* mate = find_mate(assembly, id);
        if (!mate) continue;
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, GearReference>) {
                    // A reference is refreshed only where the mate already holds one of that kind,
                    // so a report never gives a mate a reference it did not have.
                    if (mate->gear_reference) mate->gear_reference = r;
                } else if constexpr (std::is_same_v<R, RackPinionReference>) {
                    if (mate->rack_pinion_reference) mate->rack_pinion_reference = r;
                } else {
                    if (mate->screw_reference) mate->screw_reference = r;
                }
            },
            reference);
    }
    return changed;
}

std::vector<std::string> mates_in_conflict_with(const AssemblyDoc& assembly, const MateCandidates& entities,
                                                std::span<const FlexibleSubassembly> flexible, const MateId& mate) {
    std::vector<std::string> names;
    // Suppression is switched on this copy, so the caller's assembly stays as it is.
    AssemblyDoc trial = assembly;
    for (std::size_t i = 0; i < trial.mates.size(); ++i) {
        MateDef& other = trial.mates[i];
        if (other.id == mate || other.suppressed) continue;
        other.suppressed = true;
        // The plain solve from the poses as they stand (a fifth of the interactive one's work):
        // the trial asks only whether the new mate can hold at all once the other is gone.
        const AssemblySolveReport report = solve_cached_mates(trial, entities, flexible);
        // Restored before the next round, so each trial leaves out exactly one mate more than the
        // assembly itself does.
        other.suppressed = false;
        const bool left_out =
            std::find(report.unresolved_ids.begin(), report.unresolved_ids.end(), mate) != report.unresolved_ids.end();
        // A solve can succeed while it leaves `mate` unresolved, so both conditions are needed.
        // Names are listed once: two conflicting mates with the same name give one entry.
        if (mate_solve_succeeded(report) && !left_out &&
            std::find(names.begin(), names.end(), other.name) == names.end())
            names.push_back(other.name);
    }
    return names;
}

}  // namespace cad
