#pragma once
// The drags of the 3D view that the view keeps from press to release (view3d_kept_state.h): the
// window selection's box (ui/view3d/box_selection.h drives it) and the Ctrl-drag that makes an
// offset plane (ui/view3d/plane_drag.h). Plain values; user-interface thread.

#include <array>

#include "document/feature_refs.h"
#include "geometry/profile.h"

namespace cad::ui {

// The window selection: corners in points from the view's top-left corner.
struct BoxSelection {
    bool active = false;
    std::array<double, 2> start{};
    std::array<double, 2> end{};
    friend bool operator==(const BoxSelection&, const BoxSelection&) = default;
};

// A Ctrl-drag from a plane or planar face: the plane it started from and the offset so far.
struct PlaneDragState {
    PlaneRef base;
    Plane source;               // origin and the two in-plane axes at the press
    double current_offset = 0;  // millimetres along source's normal
};

}  // namespace cad::ui
