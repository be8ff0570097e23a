#include "support/block_feature.h"

namespace cad::test {

FeatureId add_block(Document& part, Vec2 corner_a, Vec2 corner_b, double height) {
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
