#pragma once
// What the 3D view keeps between frames in the view wing's slots (ui/state/wing_slot.h): only this
// wing and those above it read it. The application's slot holds what outlives a tab switch (the
// window selection under way, the Measure panel's last report); the tab's slot holds, beside the
// tab's own windows (viewport_windows_state.h), what goes to the background with the tab and
// what a document replacing the tab's own drops (the Ctrl-drag that makes an offset plane, the
// selection toolbar the last click asked for). UI thread only.

#include <optional>

#include "ui/view3d/core/measure_state.h"
#include "ui/view3d/core/view_drag_state.h"
#include "ui/view3d/selection_toolbar_state.h"

namespace cad::ui {

struct AppState;
struct ViewContext;
struct WingSlots;

struct View3dAppState {
    BoxSelection box_selection;
    MeasureCache measure;
};

struct View3dLiveTabState {
    std::optional<PlaneDragState> plane_drag;
    // The selection toolbar the last plain click asked for, from one click to the next (none: no
    // bar).
    std::optional<SelectionToolbarRequest> selection_toolbar;
};

View3dAppState& view3d_app_state(ViewContext view);
View3dAppState& view3d_app_state(AppState& app);

View3dLiveTabState& view3d_live_tab(ViewContext view);
View3dLiveTabState& view3d_live_tab(AppState& app);
const View3dLiveTabState& view3d_live_tab(const AppState& app);

// Takes down the tab's selection toolbar: the selection it stood for was cleared.
void drop_selection_toolbar(WingSlots& tab_wings);

}  // namespace cad::ui
