#include "ui/assembly/mate_texts.h"

#include "ui/assembly/assembly_refresh.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"

namespace cad::ui {

std::string component_display_name(const DocumentSession& state, const ComponentId& id) {
    return component_display_name(state.assembly(), id);
}

MateTextIndex::MateTextIndex(const DocumentSession& state)
    : cad::MateTextIndex(loaded_components(state), state.assembly_mode->mate_candidates,
                         state.assembly_mode->mate_solve_report),
      state_(state) {}

}  // namespace cad::ui
