#include "ui/sketch/sketch_live_tab_state.h"

#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

SketchLiveTabState& sketch_live_tab(SketchContext state) { return sketch_tab_state(state.session).live; }
SketchLiveTabState& sketch_live_tab(AppState& state) { return sketch_tab_state(state.active_session()).live; }
const SketchLiveTabState& sketch_live_tab(const AppState& state) {
    return sketch_tab_state(state.active_session()).live;
}

}  // namespace cad::ui
