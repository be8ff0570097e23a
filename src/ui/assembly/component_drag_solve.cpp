// The mate entity list of the drags; see component_drag_solve.h.
#include "ui/assembly/component_drag_solve.h"

#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/state/app_state.h"

namespace cad::ui {

MateCandidates component_entity_cache(const DocumentSession& session, const AssemblyDoc& assembly) {
    return build_mate_candidates(session, assembly);
}

MateCandidates component_entity_cache(const DocumentSession& session) {
    return component_entity_cache(session, session.assembly());
}

}  // namespace cad::ui
