// The mate entity list of the drags; see component_drag_solve.h.
#include "ui/assembly/component_drag_solve.h"

#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/state/app_state.h"

namespace cad::ui {

MateCandidates component_entity_cache(const DocumentSession& state, const AssemblyDoc& assembly) {
    return build_mate_candidates(state, assembly);
}

MateCandidates component_entity_cache(const DocumentSession& state) {
    return component_entity_cache(state, state.assembly());
}

}  // namespace cad::ui
