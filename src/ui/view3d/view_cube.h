#pragma once
// The orientation cube of the 3D view as the interface shows it: its place in the view's
// rectangle, what the pointer is over and the drawing in the theme's colours. The cube's geometry
// and the camera turn a click asks for are the viewport's (`viewport/view_cube.h`). The viewport
// panel calls it on the user-interface thread.

#include <optional>

#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "viewport/camera.h"
#include "viewport/view_cube.h"

namespace cad::ui {

// The cube's centre for the view's rectangle.
CubePoint view_cube_centre(const Rect& viewport);
// `pointer` in the same coordinates as `viewport`; none: nothing is hovered.
ViewCubeHover view_cube_hit_test(const Rect& viewport, const Camera& camera, std::optional<Pos2> pointer);
void paint_view_cube(Painter& painter, const Rect& viewport, const Camera& camera, const ViewCubeHover& hover,
                     bool dark);

}  // namespace cad::ui
