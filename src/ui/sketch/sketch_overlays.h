#pragma once
// The visible sketches of the part drawn over the 3D view in one flat style: every curve with the
// sketch's stroke, construction curves dashed, points as small dots. The sketch open in sketch
// mode is left to sketch mode's own painter. The viewport panel calls `draw_sketch_overlays` once
// per frame on the user-interface thread; curves are flattened anew each frame.

#include <optional>

#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/sketch_context.h"
#include "viewport/camera.h"

namespace cad::ui {

// The one stroke of an overlay sketch: blue and 2 wide while the sketch is selected, grey and
// 1.2 wide otherwise.
Stroke sketch_overlay_stroke(bool selected);

// Every entity of the sketch on its plane but its origin and its points linked to model
// vertices.
void paint_overlay_sketch(Painter& painter, const Camera& camera, const Rect& viewport, const sketch::Sketch& sketch,
                          const Plane& plane, Stroke stroke);

// The part's visible sketches, in map order, while sketches are shown in part or sketch mode.
void draw_sketch_overlays(Painter& painter, const Rect& viewport, ConstSketchContext context);

}  // namespace cad::ui
