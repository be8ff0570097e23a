#pragma once
// The mate side of the assembly refresh: the entity candidates (planes, axes, cylinders, edges,
// points) every component, every component pattern instance and the assembly origin offer to
// mates, the solve of the mates over them, and the two checks that use that solve: the full
// refresh's "apply or explain" and the quiet mate status check after an undo or a configuration
// switch. UI thread; the candidates are rebuilt from scratch at every refresh.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembly/loaded_components.h"
#include "assembly/mate_candidates.h"
#include "assembly/mate_sides.h"
#include "assembly/solve_driver.h"
#include "document/assembly_doc.h"
#include "ui/state/assembly_context.h"

namespace cad {
struct ComponentModel;
}  // namespace cad

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The one builder of the mate entity list (assembly/mate_candidates.h) over the tab's loaded
// models and the open mate editor's picks, for the refresh, the mate commands and the drags
// alike: the unsuppressed components of `assembly` (each distinct model scanned once, then
// component_model_entities, then the component origin unless the model supplies one), the
// assembly origin under its reserved id, the own components of each flexible, unsuppressed
// sub-assembly (what their models list, then their origin, as the solve registers them), and each
// pattern instance (the seed's entities carried to the instance) under the instance's packed id.
MateCandidates build_mate_candidates(const DocumentSession& session, const AssemblyDoc& assembly);

// The active assembly's loaded models (of `assembly`, a draft of it, when given) with the sides
// the open mate editor has picked, which mate sides are looked up in (assembly/mate_sides.h).
MateSideModels mate_side_models(const DocumentSession& session);
MateSideModels mate_side_models(const DocumentSession& session, const AssemblyDoc& assembly);

// Fills `mate_candidates` for the active assembly.
void refresh_mate_candidates(DocumentSession& session);

// The full refresh's mate half: solve; with component errors, unavailable entities or
// inconsistent mates keep every placement and say why, otherwise apply the placements as one
// "refresh assembly" step when they move something. The report is kept in `mate_solve_report`.
void refresh_mates_and_placements(AssemblyContext context);

// Whether the stored placements already satisfy the mates: the report when they do, or when
// the solve could not run cleanly (so the panel can show why); none when the mates need a Solve,
// naming the unavailable entities on the status line if there are any.
std::optional<AssemblySolveReport> mates_need_solve_message(AssemblyContext context);

}  // namespace cad::ui
