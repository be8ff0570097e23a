#pragma once
// The mate solves the component drags run: the solver's input built from the active assembly
// (each component's mate entities from its loaded model), a full solve, a solve toward a drag
// target, the focused solve of a new mate, and writing solved placements back into an assembly.
// UI thread; the solves run synchronously in the calling frame.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "document/assembly_doc.h"

namespace cad::ui {

struct AppState;

using ComponentEntityCache = std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>;

// STAND-IN: mate_entity_cache (assembly refresh, mate steps)
// The mate entities of every unsuppressed component whose part model is loaded, in the
// component's frame; each distinct model is described once.
ComponentEntityCache component_mate_entities(const AppState& state);

// STAND-IN: mate_solver_components (assembly mate commands)
// One solver part per unsuppressed component, in document order, with its cached entities.
std::vector<SolverPart> drag_solver_parts(const AssemblyDoc& assembly, const ComponentEntityCache& entities);

// STAND-IN: solve_assembly_mates (assembly mate commands)
AssemblySolveReport drag_solve_assembly_mates(const AssemblyDoc& assembly, const ComponentEntityCache& entities);

// STAND-IN: solve_mates_interactive (assembly mate commands)
AssemblySolveReport drag_solve_mates_interactive(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                                 const InteractiveSolveFocus& focus);

// One frame of a drag: the component's origin pulled toward `target` while the mates hold.
AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                      const ComponentId& component, const Vec3& target);

// STAND-IN: update_component_transforms (assembly mate commands)
// Writes each solved placement of an existing, free component that moved (more than 1e-9 mm, or
// a rotation other than q and -q) and the flexible poses that differ; true when anything changed.
bool apply_solved_placements(AssemblyDoc& assembly, const AssemblySolveReport& report);

// -1 nothing solvable, 0 solved with freedom left, 1 fully constrained, 2 inconsistent.
int solve_status_code(const AssemblySolveReport& report);
// The freedoms left for status 0, else 0.
std::uint64_t solve_free_dof(const AssemblySolveReport& report);

// STAND-IN: compatible_mate_kinds (mate picks)
// The first mate kind two entity kinds accept, none when they accept none.
std::optional<MateKind> first_compatible_mate_kind(MateEntityKind a, MateEntityKind b);

// STAND-IN: default_mate_name (mate commands)
// The kind's label followed by the first whole number from 1 that no mate is named with.
std::string next_mate_name(const AssemblyDoc& assembly, const MateKind& kind);

}  // namespace cad::ui
