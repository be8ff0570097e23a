/*
 * Lifts the sketch point onto its plane, projects it for the view's size, then shifts the result
 * by the view's min corner.
 */
#include "ui/sketch/sketch_point_keys.h"

#include "viewport/camera.h"

namespace cad::ui {

std::optional<Pos2> sketch_to_screen(const Camera& camera, const Rect& view, const Plane& frame, Vec2 point) {
    const auto s = camera_world_to_screen(camera, frame.to_3d(point), view.width(), view.height());
    if (!s) return std::nullopt;
    return Pos2{view.min.x + static_cast<float>((*s)[0]), view.min.y + static_cast<float>((*s)[1])};
}

}  // namespace cad::ui
