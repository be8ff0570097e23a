#pragma once
// The mate entities a drag keeps for its frames, and the solve toward a drag target. The entity
// lists come from the loaded models once per drag, so each frame only solves. UI thread.

#include <span>
#include <unordered_map>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "document/assembly_doc.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The assembly's mate entity list (build_mate_candidates): components, pattern instances and
// the assembly origin.
using ComponentEntityCache = std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>;
ComponentEntityCache component_entity_cache(const DocumentSession& state, const AssemblyDoc& assembly);
ComponentEntityCache component_entity_cache(const DocumentSession& state);  // of the active assembly

// One solver part per unsuppressed component, in document order, with its cached entities, then
// one grounded part per pattern instance the list holds: instances follow their seed outside
// the solve and their entities already stand in the assembly frame.
std::vector<SolverPart> solver_parts_from_cache(const AssemblyDoc& assembly, const ComponentEntityCache& entities);

// Every mate solved from the cached entities; the focused solve of a new or edited mate. The
// flexible sub-assemblies are solved with the assembly, so its mates may move their insides.
AssemblySolveReport solve_cached_mates(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                       std::span<const FlexibleSubassembly> flexible = {});
AssemblySolveReport solve_cached_mates_interactive(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                                   const InteractiveSolveFocus& focus,
                                                   std::span<const FlexibleSubassembly> flexible = {});

// One frame of a drag: the component's origin pulled toward `target` while the mates hold, the
// flexible sub-assemblies' inner mates among them.
AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const ComponentEntityCache& entities,
                                      const ComponentId& component, const Vec3& target,
                                      std::span<const FlexibleSubassembly> flexible = {});

// The freedoms left for status 0, else 0.
std::uint64_t solve_free_dof(const AssemblySolveReport& report);

}  // namespace cad::ui
