#pragma once
// The mate entity list a drag keeps for its frames, built from the tab's loaded models once per
// drag, so each frame only solves (assembly/candidate_solves.h). UI thread.

#include "assembly/candidate_solves.h"
#include "assembly/mate_candidates.h"
#include "document/assembly_doc.h"

namespace cad::ui {

struct DocumentSession;

// The assembly's mate entity list (build_mate_candidates): components, pattern instances and
// the assembly origin.
MateCandidates component_entity_cache(const DocumentSession& session, const AssemblyDoc& assembly);
MateCandidates component_entity_cache(const DocumentSession& session);  // of the active assembly

}  // namespace cad::ui
