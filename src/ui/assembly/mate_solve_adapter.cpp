// The mate solver's side of the mate commands (mate_commands.h): the solver's problem built from
// the assembly and its loaded component models (the bodies' topologies, the mate entities, one
// solver part per component), the solves, the report's status read, and its placements written
// back into the assembly. The editor's commands in mate_commands.cpp call these. UI thread.
#include "ui/assembly/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_values.h"
#include "assembly/placement.h"
#include "document/rebuild_records.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"

namespace cad::ui {

namespace {

using cad::operator-;  // the vector one, beside the view's point arithmetic

const ComponentModel* model_of(const DocumentSession& state, const ComponentInstance& component) {
    return cad::loaded_model(loaded_components(state), component);
}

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

// ---- the solve report ---------------------------------------------------------------------------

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

// ---- the models behind the components ------------------------------------------------------------

std::vector<ComponentBodyTopology> component_body_topologies(ConstAssemblyContext state,
                                                             const ComponentInstance& component) {
    std::vector<ComponentBodyTopology> out;
    const ComponentModel* model = model_of(state.session, component);
    if (!model || model->is_assembly || !state.services.kernel) return out;
    const RebuildState& rebuild = model->shapes.rebuild;
    for (const auto& [key, mesh] : model->body_meshes) {
        (void)mesh;
        for (const BodyEntry& entry : rebuild.bodies) {
            const std::optional<FeatureId> owner = feature_owning_body(rebuild, model->document, entry.body);
            if (!owner || owner->bytes() != key) continue;
            auto topology = state.kernel().shared_topology(entry.shape);
            if (topology && *topology) out.push_back({key, *topology});
            break;
        }
    }
    return out;
}

std::vector<MateEntityGeometry> component_mate_entities(const DocumentSession& state,
                                                        const ComponentInstance& component) {
    const ComponentModel* model = model_of(state, component);
    if (!model) return {};
    return component_model_entities(state, state.assembly(), component.id, *model, model_mate_candidates(*model));
}

AssemblySolveReport solve_assembly_mates(const DocumentSession& state, const AssemblyDoc& assembly) {
    return solve_cached_mates(assembly, component_entity_cache(state, assembly),
                              flexible_subassembly_records(state, assembly));
}

AssemblySolveReport solve_mates_interactive(const DocumentSession& state, const AssemblyDoc& assembly,
                                            const InteractiveSolveFocus& focus) {
    return solve_cached_mates_interactive(assembly, component_entity_cache(state, assembly), focus,
                                          flexible_subassembly_records(state, assembly));
}

std::vector<std::string> mates_in_conflict_with(const DocumentSession& state, const AssemblyDoc& assembly,
                                                const MateId& mate) {
    // One entity list for every trial: the components and their models are the same in each.
    const ComponentEntityCache entities = component_entity_cache(state, assembly);
    const std::vector<FlexibleSubassembly> flexible = flexible_subassembly_records(state, assembly);
    std::vector<std::string> names;
    AssemblyDoc trial = assembly;
    for (std::size_t i = 0; i < trial.mates.size(); ++i) {
        MateDef& other = trial.mates[i];
        if (other.id == mate || other.suppressed) continue;
        other.suppressed = true;
        // The plain solve from the poses as they stand (a fifth of the interactive one's work):
        // the trial asks only whether the new mate can hold at all once the other is gone.
        const AssemblySolveReport report = solve_cached_mates(trial, entities, flexible);
        other.suppressed = false;
        const bool left_out =
            std::find(report.unresolved_ids.begin(), report.unresolved_ids.end(), mate) != report.unresolved_ids.end();
        if (mate_solve_succeeded(report) && !left_out &&
            std::find(names.begin(), names.end(), other.name) == names.end())
            names.push_back(other.name);
    }
    return names;
}

bool update_component_transforms(AssemblyDoc& assembly, const AssemblySolveReport& report) {
    bool changed = false;
    for (const auto& [id, pose] : report.placements) {
        ComponentInstance* component = find_component(assembly, id);
        if (!component || component->fixed) continue;
        if (solved_pose_moved(pose, component->transform) && set_component_transform(assembly, id, pose))
            changed = true;
    }
    std::map<ComponentId, std::map<ComponentId, Transform>> inside;
    for (auto& [flexible, poses] : group_flexible_poses(report)) {
        const ComponentInstance* component = find_component(assembly, flexible);
        if (!component || !component->flexible) continue;
        // The inner poses come back through the sub-assembly's placement and its inverse, so a
        // solve that leaves the inside alone still returns them a rounding away: an inner pose
        // within the placements' precision keeps its stored numbers.
        for (auto& [inner, pose] : poses) {
            const auto stored = component->flexible_poses.find(inner);
            if (stored != component->flexible_poses.end() && !solved_pose_moved(pose, stored->second))
                pose = stored->second;
        }
        inside.emplace(flexible, std::move(poses));
    }
    if (store_flexible_poses(assembly, inside)) changed = true;
    // Taken at the solved poses, the references leave every coupling where it stands; only the
    // zero its turns are measured from follows the parts.
    for (const auto& [id, reference] : report.coupled_references) {
        MateDef* mate = find_mate(assembly, id);
        if (!mate) continue;
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, GearReference>) {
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

}  // namespace cad::ui
