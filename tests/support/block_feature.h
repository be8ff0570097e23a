#pragma once
// A block standing on the top plane, added to a part as its sketch and extrude. Needs only the
// document model, so the tests of every module can use it.

#include <utility>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

// An extrude of the rectangle (x0, y0)-(x1, y1) on the top plane, `height` up; its feature id.
inline FeatureId add_block(Document& part, Vec2 corner_a, Vec2 corner_b, double height) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, corner_a, corner_b);
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = height;
    return insert_feature_node(part, "Boss-Extrude1", std::move(boss));
}

}  // namespace cad::test
