#pragma once
// The mate side of the assembly refresh: the entity candidates (planes, axes, cylinders, edges,
// points) every component, every component pattern instance and the assembly origin offer to
// mates, the solve of the mates over them, and the two checks that use that solve: the full
// refresh's "apply or explain" and the quiet mate status check after an undo or a configuration
// switch. UI thread; the candidates are rebuilt from scratch at every refresh.

#include <optional>
#include <string>

#include "assembly/solve_driver.h"
#include "document/assembly_doc.h"

namespace cad::ui {

struct AppState;

// Fills `mate_candidates` for the unsuppressed components (their part's last body, computed
// once per model, then the component origin unless a model supplies one), the assembly origin
// under its reserved id, and each pattern instance (the seed's planes and axes carried to the
// instance) under the instance's packed id.
void refresh_mate_candidates(AppState& state);

// Solves the assembly's mates over `mate_candidates` without changing anything.
AssemblySolveReport solve_refresh_mates(const AppState& state, const AssemblyDoc& assembly);

// Gives every component the report names its solved placement; true when one changed.
bool apply_solved_placements(AssemblyDoc& assembly, const AssemblySolveReport& report);

// The full refresh's mate half: solve; with component errors, unavailable entities or
// inconsistent mates keep every placement and say why, otherwise apply the placements as one
// "refresh assembly" step when they move something. The report is kept in `mate_solve_report`.
void refresh_mates_and_placements(AppState& state);

// Whether the stored placements already satisfy the mates: the report when they do, or when
// the solve could not run cleanly (so the panel can show why); none when the mates need a Solve,
// naming the unavailable entities on the status line if there are any.
std::optional<AssemblySolveReport> mates_need_solve_message(AppState& state);

}  // namespace cad::ui
