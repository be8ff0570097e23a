// Mate solves for the component drags; see component_drag_solve.h.
#include "ui/assembly/component_drag_solve.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <variant>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_lists.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The vector arithmetic of cad, not the screen points of this namespace.
using cad::operator+;
using cad::operator-;
using cad::operator*;

ComponentEntityCache component_entity_cache(const DocumentSession& state, const AssemblyDoc& assembly) {
    return build_mate_candidates(state, assembly);
}

ComponentEntityCache component_entity_cache(const DocumentSession& state) {
    return component_entity_cache(state, state.assembly());
}

std::vector<SolverPart> solver_parts_from_cache(const AssemblyDoc& assembly, const ComponentEntityCache& entities) {
    std::vector<SolverPart> parts;
    parts.reserve(assembly.components.size());
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        SolverPart part;
        part.id = component.id;
        if (const auto found = entities.find(component.id); found != entities.end()) part.entities = found->second;
        part.placement = component.transform;
        part.fixed = component.fixed;
        parts.push_back(std::move(part));
    }
    for (const ComponentPattern& pattern : assembly.patterns) {
        for (const PatternInstanceId& instance : pattern_instance_indices(pattern)) {
            const ComponentId key = pack_ref_key(instance);
            if (const auto found = entities.find(key); found != entities.end())
                parts.push_back(SolverPart{key, found->second, Transform{}, true});
        }
    }
    return parts;
}

AssemblySolveReport solve_cached_mates(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                       std::span<const FlexibleSubassembly> flexible) {
    return solve_assembly_for_panel(solver_parts_from_cache(assembly, entities), effective_mates(assembly), flexible);
}

AssemblySolveReport solve_cached_mates_interactive(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                                   const InteractiveSolveFocus& focus,
                                                   std::span<const FlexibleSubassembly> flexible) {
    return solve_assembly_interactive(solver_parts_from_cache(assembly, entities), effective_mates(assembly), flexible,
                                      focus);
}

AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                      const ComponentId& component, const Vec3& target,
                                      std::span<const FlexibleSubassembly> flexible) {
    // Flexible sub-assemblies take part in a drag too: their own mates must hold while the drag moves them.
    return solve_assembly_document(solver_parts_from_cache(assembly, entities), effective_mates(assembly), flexible,
                                   AssemblyDragRequest{component, target});
}

std::uint64_t solve_free_dof(const AssemblySolveReport& report) {
    if (const auto* under = std::get_if<solve_outcome::UnderConstrained>(&report.outcome)) return under->remaining_dof;
    return 0;
}

}  // namespace cad::ui
