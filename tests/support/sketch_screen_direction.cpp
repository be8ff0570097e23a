/*
 * Projects the sketch point first, then passes its screen position, the same projector and the
 * step length taken from the context to ui::screen_direction_at, which supplies the result.
 */
#include "support/sketch_screen_direction.h"

#include "ui/sketch/sketch_measures.h"
#include "ui/state/app_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::test {

std::optional<ui::Pos2> screen_direction_at(ui::ConstSketchContext context, const ui::Rect& viewport,
                                            const Plane& frame, double x, double y, double dx, double dy) {
    const ui::ViewProjector project(context.session.camera, viewport);
    const auto a = project(frame.to_3d({x, y}));
    if (!a) return std::nullopt;
    return ui::screen_direction_at(project, frame, ui::screen_direction_step(context), *a, {x, y}, {dx, dy});
}

}  // namespace cad::test
