/*
 * Gives typed access to what the view keeps in its wing slots, for the application and for a tab.
 * The accessors return references to the kept state, so callers change it in place.
 */
#include "ui/view3d/view3d_kept_state.h"

#include "ui/state/app_state.h"
#include "ui/state/view_context.h"
#include "ui/view3d/viewport_windows_state.h"

namespace cad::ui {

View3dAppState& view3d_app_state(ViewContext view) { return view.app_slot.get<View3dAppState>(); }
View3dAppState& view3d_app_state(AppState& app) { return app.wings[Wing::View3d].get<View3dAppState>(); }

View3dLiveTabState& view3d_live_tab(ViewContext view) { return viewport_windows(view.session).live; }
View3dLiveTabState& view3d_live_tab(AppState& app) { return viewport_windows(app.active_session()).live; }
const View3dLiveTabState& view3d_live_tab(const AppState& app) { return viewport_windows(app.active_session()).live; }

// Needs only the tab's slots, no session. A plane drag kept beside the toolbar request is left as
// it is.
void drop_selection_toolbar(WingSlots& tab_wings) {
    tab_wings[Wing::View3d].get<ViewportWindowsState>().live.selection_toolbar.reset();
}

}  // namespace cad::ui
