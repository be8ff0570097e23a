#pragma once
// What the sketch wing keeps of a tab's windows, within the wing's state of the tab
// (sketch_tab_state.h): only this wing and those above it read it. It goes to the background
// with its tab, and a document replacing the tab's own drops it. The New
// Sketch on Offset Plane window: whether it is shown and the base it offers to offset from; its
// distance is the tool memory's. UI thread only.

#include <cstdint>

namespace cad::ui {

struct AppState;
struct SketchContext;

struct SketchLiveTabState {
    bool offset_plane_window_open = false;
    std::uint8_t offset_plane_base = 0;  // 0 XY, 1 YZ, 2 XZ, 3 the selected planar face
};

SketchLiveTabState& sketch_live_tab(SketchContext context);
SketchLiveTabState& sketch_live_tab(AppState& app);
const SketchLiveTabState& sketch_live_tab(const AppState& app);

}  // namespace cad::ui
