/*
 * Answers pointer questions for the sketch under edit by reading the part, the camera and the
 * frame's input. Positions come back as optionals, so callers must handle a pointer that gives no
 * usable point.
 */
#include "ui/sketch/sketch_hit.h"

#include <algorithm>

#include "ui/kit/frame_input.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/state/app_state.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"

namespace cad::ui {

const sketch::Sketch* find_part_sketch(ConstSketchContext context, const SketchId& sketch) {
    const auto it = context.session.part.sketches.find(sketch);
    return it == context.session.part.sketches.end() ? nullptr : &it->second.sketch;
}

// With a half height of 50 units and a view 700 points high this gives 7 * 2 * 50 / 700 = 1 unit.
// The lower bound of 1 keeps a collapsed view from dividing by zero.
double sketch_pick_tolerance(const Camera& camera, double view_height) {
    return 7.0 * 2.0 * camera_half_height(camera) / std::max(view_height, 1.0);
}

std::optional<Vec2> pointer_sketch_point(ConstSketchContext context, const Rect& view, const Plane& frame,
                                         const ViewportResponse& response, const InputState& input) {
    std::optional<Pos2> at;
    if (response.hovered && input.hover_pos()) {
        at = input.hover_pos();
    } else if (response.pointer) {
        at = response.pointer;
    }
    if (!at) return std::nullopt;
    return pointer_to_sketch_ray(context, view, frame, *at);
}

std::optional<Pos2> pointer_click_in_rect(const ViewportResponse& response, const InputState& input,
                                          const std::optional<Rect>& rect) {
    if (!rect) return std::nullopt;
    const ButtonFrame& primary = input.button(PointerButton::Primary);
    // A click the view reports already reaches the tools through its response; returning it here
    // too would handle it twice.
    if (response.clicked && primary.clicked) return std::nullopt;
    if (!primary.clicked) return std::nullopt;
    const std::optional<Pos2> at = input.interact_pos();
    if (!at || !rect->contains(*at)) return std::nullopt;
    return at;
}

}  // namespace cad::ui
