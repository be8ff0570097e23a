#pragma once
// Sketches added to a part on a plane reference, placed as the program places a new sketch there
// (new_sketch_for_plane): on a face of the part, the sketch's x and y are the part's. Needs only
// the document model.

#include <functional>

#include "cad_core/ids.h"
#include "document/document.h"
#include "sketch/sketch.h"

namespace cad::test {

// A sketch named "Sketch{n}" (n one more than the part's sketches) with what `draw` puts in it;
// its id.
SketchId sketch_on_plane(Document& part, const PlaneRef& plane, const std::function<void(sketch::Sketch&)>& draw);

SketchId circle_on_plane(Document& part, const PlaneRef& plane, Vec2 centre, double radius);
SketchId point_on_plane(Document& part, const PlaneRef& plane, Vec2 at);
// The corner rectangle from `a` to `b`.
SketchId rectangle_on_plane(Document& part, const PlaneRef& plane, Vec2 a, Vec2 b);

}  // namespace cad::test
