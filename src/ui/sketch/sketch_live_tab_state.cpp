/*
 * Each overload resolves to the `live` member of a tab's sketch state; the AppState forms go
 * through the active session, so their result follows the active tab.
 */
#include "ui/sketch/sketch_live_tab_state.h"

#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

SketchLiveTabState& sketch_live_tab(SketchContext context) { return sketch_tab_state(context.session).live; }
SketchLiveTabState& sketch_live_tab(AppState& app) { return sketch_tab_state(app.active_session()).live; }
const SketchLiveTabState& sketch_live_tab(const AppState& app) { return sketch_tab_state(app.active_session()).live; }

}  // namespace cad::ui
