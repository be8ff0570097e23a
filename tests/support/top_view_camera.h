#pragma once
// The camera of the pixel tests: looking straight down in parallel projection, the view 400 mm
// high, so a 200-pixel-high view shows 2 mm per pixel. Header only: include it from test programs
// that link the viewport.

#include <cmath>

#include "viewport/camera.h"

namespace cad::test {

inline Camera two_mm_top_view(Vec3 target) {
    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Top);
    cam.projection = Projection::Orthographic;
    cam.fov_y = 2 * std::atan(0.5);
    cam.distance = 400;
    cam.target = target;
    return cam;
}

// A standard view in parallel projection, `distance` from `target`, with no turn under way: where
// the pick tests aim their clicks.
inline Camera orthographic_view(StandardView view, Vec3 target, double distance) {
    Camera cam = default_camera();
    camera_set_standard_view(cam, view);
    cam.animation.reset();
    cam.projection = Projection::Orthographic;
    cam.target = target;
    cam.distance = distance;
    return cam;
}

// The default camera turned to a standard view, or to a yaw and pitch (radians).
inline Camera looking(StandardView view) {
    Camera cam = default_camera();
    camera_set_standard_view(cam, view);
    return cam;
}
inline Camera looking_from(double yaw, double pitch) {
    Camera cam = default_camera();
    cam.yaw = yaw;
    cam.pitch = pitch;
    return cam;
}

}  // namespace cad::test
