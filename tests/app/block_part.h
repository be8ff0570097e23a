#pragma once
// The block the program and window tests model on: a 120 x 80 x 40 mm extrusion of a rectangle
// sketched on the top plane, centred on the origin.
#include <string_view>
#include <utility>

#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

// Adds the block's sketch ("Sketch1") and its extrusion to the part; the extrusion's id.
inline FeatureId add_block(Document& part, std::string_view feature_name = "Boss-Extrude1",
                           bool sketch_visible = true) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-60, -40}, {60, 40});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(sketch, SketchNode{.name = "Sketch1",
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = sketch_visible});
    return insert_feature_node(part, feature_name, ExtrudeBoss{.sketch = sketch, .distance = 40});
}

}  // namespace cad::test
