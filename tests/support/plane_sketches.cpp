/*
 * Makes a sketch for a plane, lets a callback fill it and adds it to the part. The circle, point
 * and rectangle helpers go through sketch_on_plane and differ just in the callback they pass.
 */
#include "support/plane_sketches.h"

#include <string>
#include <utility>

#include "document/history.h"
#include "document/rebuild_planes.h"
#include "sketch/builders.h"

namespace cad::test {

SketchId sketch_on_plane(Document& part, const PlaneRef& plane, const std::function<void(sketch::Sketch&)>& draw) {
    // The callback works on a local sketch, which is moved into the part once it is complete.
    sketch::Sketch s = new_sketch_for_plane(part, plane);
    draw(s);
    // With two sketches in the part the new one is "Sketch3"; the number comes from the count, not
    // from the existing names.
    return add_sketch(
        part, SketchNode{
                  .name = "Sketch" + std::to_string(part.sketches.size() + 1), .sketch = std::move(s), .plane = plane});
}

SketchId circle_on_plane(Document& part, const PlaneRef& plane, Vec2 centre, double radius) {
    return sketch_on_plane(part, plane, [&](sketch::Sketch& s) {
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{centre, radius}});
    });
}

SketchId point_on_plane(Document& part, const PlaneRef& plane, Vec2 at) {
    return sketch_on_plane(part, plane, [&](sketch::Sketch& s) {
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{at}});
    });
}

SketchId rectangle_on_plane(Document& part, const PlaneRef& plane, Vec2 a, Vec2 b) {
    return sketch_on_plane(part, plane, [&](sketch::Sketch& s) { sketch::add_corner_rectangle(s, a, b); });
}

}  // namespace cad::test
