// Mate solves for the component drags; see component_drag_solve.h.
#include "ui/component_drag_solve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>
#include <variant>

#include "assembly/placement.h"
#include "assembly/assembly_edits.h"
#include "ui/app_state.h"
#include "ui/mate_commands.h"

namespace cad::ui {

// The vector arithmetic of cad, not the screen points of this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

// Walks the unsuppressed components and describes each distinct loaded part model once. Components
// that are suppressed, have no loaded model or stand for a subassembly get no entry, and
// solver_parts_from_cache copes with the gap.
ComponentEntityCache component_entity_cache(const AppState& state, const AssemblyDoc& assembly) {
    ComponentEntityCache cache;
    // Keyed by the model's address, so two components count as sharing a model only when they
    // resolve to the same cache entry. The values point into `cache`, which works because an
    // unordered_map keeps its elements in place when it grows.
    std::map<const ComponentModel*, const std::vector<MateEntityGeometry>*> by_model;
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        const auto model = state.component_model_cache.find(component_model_key(state.file_path, component));
        if (model == state.component_model_cache.end() || model->second.is_assembly) continue;
        if (const auto seen = by_model.find(&model->second); seen != by_model.end()) {
            // A later instance of a model gets its own copy of the entities. With three instances
            // of one bolt, component_mate_entities runs for the first and the other two copy its
            // result.
            cache[component.id] = *seen->second;
            continue;
        }
        const auto [entry, fresh] = cache.insert_or_assign(component.id, component_mate_entities(state, component));
        by_model.emplace(&model->second, &entry->second);
    }
    return cache;
}

ComponentEntityCache component_entity_cache(const AppState& state) { return component_entity_cache(state, state.assembly); }

std::vector<SolverPart> solver_parts_from_cache(const AssemblyDoc& assembly, const ComponentEntityCache& entities) {
    std::vector<SolverPart> parts;
    parts.reserve(assembly.components.size());
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        SolverPart part;
        part.id = component.id;
        // A component without cached entities still becomes a part, with an empty entity list, so
        // the solver receives its placement and fixed flag all the same.
        if (const auto found = entities.find(component.id); found != entities.end()) part.entities = found->second;
        part.placement = component.transform;
        part.fixed = component.fixed;
        parts.push_back(std::move(part));
    }
    return parts;
}

AssemblySolveReport solve_cached_mates(const AssemblyDoc& assembly, const ComponentEntityCache& entities) {
    return solve_assembly_for_panel(solver_parts_from_cache(assembly, entities), assembly.mates, {});
}

AssemblySolveReport solve_cached_mates_interactive(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                                   const InteractiveSolveFocus& focus) {
    return solve_assembly_interactive(solver_parts_from_cache(assembly, entities), assembly.mates, {}, focus);
}

AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                      const ComponentId& component, const Vec3& target) {
    return solve_assembly_for_commands(solver_parts_from_cache(assembly, entities), assembly.mates, component, target);
}

// Only an under-constrained outcome carries a count: remaining_dof 3 gives 3. Any other outcome
// gives 0, so 0 alone does not say that the assembly is fully constrained.
std::uint64_t solve_free_dof(const AssemblySolveReport& report) {
    if (const auto* under = std::get_if<solve_outcome::UnderConstrained>(&report.outcome)) return under->remaining_dof;
    return 0;
}

}  // namespace cad::ui
