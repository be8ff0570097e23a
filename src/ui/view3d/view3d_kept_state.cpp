#include "ui/view3d/view3d_kept_state.h"

#include "ui/state/app_state.h"
#include "ui/state/view_context.h"

namespace cad::ui {

View3dAppState& view3d_app_state(ViewContext view) { return view.app_slot.get<View3dAppState>(); }
View3dAppState& view3d_app_state(AppState& app) { return app.wings[Wing::View3d].get<View3dAppState>(); }

View3dLiveTabState& view3d_live_tab(ViewContext view) {
    return view.live_tab_wings[Wing::View3d].get<View3dLiveTabState>();
}
View3dLiveTabState& view3d_live_tab(AppState& app) {
    return app.live_tab_wings[Wing::View3d].get<View3dLiveTabState>();
}
const View3dLiveTabState& view3d_live_tab(const AppState& app) {
    return app.live_tab_wings[Wing::View3d].get<View3dLiveTabState>();
}

void drop_selection_toolbar(WingSlots& live_tab_wings) {
    live_tab_wings[Wing::View3d].get<View3dLiveTabState>().selection_toolbar.reset();
}

}  // namespace cad::ui
