/*
 * Gives typed access to the sketch wing's slot in the live tab wings, from a sketch context or the
 * whole application state. Callers get a reference, so changes made through it persist.
 */
#include "ui/sketch/core/sketch_live_tab_state.h"

#include "ui/state/app_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

SketchLiveTabState& sketch_live_tab(SketchContext context) {
    return context.live_tab_wings[Wing::Sketch].get<SketchLiveTabState>();
}
SketchLiveTabState& sketch_live_tab(AppState& app) {
    return app.live_tab_wings[Wing::Sketch].get<SketchLiveTabState>();
}
const SketchLiveTabState& sketch_live_tab(const AppState& app) {
    return app.live_tab_wings[Wing::Sketch].get<SketchLiveTabState>();
}

}  // namespace cad::ui
