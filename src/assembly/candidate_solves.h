#pragma once
// The mate solves over a built mate entity list (mate_candidates.h): one solver part per
// component and pattern instance, every mate solved, the focused solve of a new or edited mate,
// a drag frame, what the report says (its status, the freedoms left), its placements written
// back into the assembly, and the mates that stand in one mate's way. The list is built once
// and handed in, so a drag's frames and a conflict search's trials only solve. Pure, any thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assembly/mate_candidates.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "document/assembly_doc.h"

namespace cad {

// One solver part per unsuppressed component, in document order, with its listed entities, then
// one grounded part per pattern instance the list holds: instances follow their seed outside
// the solve and their entities already stand in the assembly frame.
std::vector<SolverPart> solver_parts_from_cache(const AssemblyDoc& assembly, const MateCandidates& entities);

// Every mate solved from the listed entities; the focused solve of a new or edited mate. The
// flexible sub-assemblies are solved with the assembly, so its mates may move their insides.
AssemblySolveReport solve_cached_mates(const AssemblyDoc& assembly, const MateCandidates& entities,
                                       std::span<const FlexibleSubassembly> flexible = {});
AssemblySolveReport solve_cached_mates_interactive(const AssemblyDoc& assembly, const MateCandidates& entities,
                                                   const InteractiveSolveFocus& focus,
                                                   std::span<const FlexibleSubassembly> flexible = {});

// One frame of a drag: the component's origin pulled toward `target` while the mates hold, the
// flexible sub-assemblies' inner mates among them. The drag's `memo` lets a frame take over the
// last frame's classification while nothing it rested on changed.
AssemblySolveReport drag_solve_toward(const AssemblyDoc& assembly, const MateCandidates& entities,
                                      const ComponentId& component, const Vec3& target,
                                      std::span<const FlexibleSubassembly> flexible = {},
                                      solver::ClassificationMemo* memo = nullptr);

// The freedoms left for status 0, else 0.
std::uint64_t solve_free_dof(const AssemblySolveReport& report);

// -1 nothing could be solved (every active mate unresolved, or none), 0 solved with freedoms
// left, 1 solved and fully constrained, 2 inconsistent.
int mate_solve_status(const AssemblySolveReport& report);
bool mate_solve_succeeded(const AssemblySolveReport& report);

// Writes the report's placements into the assembly's free components where they moved (more
// than 1e-9 mm, or a rotation other than q and -q), and the flexible poses where one of them
// moved by the same measure (the inner poses that did not move keep their stored numbers), then
// the report's coupled references into their mates. True when a placement or a flexible pose was
// written: a reference taken again at the poses changes no coupling.
bool update_component_transforms(AssemblyDoc& assembly, const AssemblySolveReport& report);

// The active mates of `assembly` other than `mate` whose leaving out lets `mate` solve: the mates
// it conflicts with, as the solver finds them for it (those the inconsistent solve's residuals
// blame need not be). In the assembly's order; empty when no one of them alone is in the way.
std::vector<std::string> mates_in_conflict_with(const AssemblyDoc& assembly, const MateCandidates& entities,
                                                std::span<const FlexibleSubassembly> flexible, const MateId& mate);

}  // namespace cad
