/*
 * Each block is made in a fixed order: the sketch enters the part under an id, then the extrude
 * carrying that id is inserted as a feature.
 */
#include "support/block_feature.h"

namespace cad::test {

FeatureId add_block(Document& part, Vec2 corner_a, Vec2 corner_b, double height) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, corner_a, corner_b);
    const SketchId sketch = SketchId::new_id();
    // The names here are constant, so two blocks added this way to one part are told apart by
    // their ids; add_named_block gives each its own names.
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = height;
    return insert_feature_node(part, "Boss-Extrude1", std::move(boss));
}

FeatureId add_named_block(Document& part, const std::string& name, Vec2 corner_a, Vec2 corner_b, double height) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, corner_a, corner_b);
    const SketchId sketch =
        add_sketch(part, SketchNode{name + " sketch", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = height;
    return insert_feature_node(part, name, std::move(boss));
}

Document block_and_peg_part() {
    Document part = new_part_document("Plate");
    add_named_block(part, "Block", {-50, 0}, {50, 50}, 10);
    // The peg is sketched on the XY plane like the block, not on the block's top, so its 35 counts
    // from the bottom: it rises 25 above the top at 10.
    add_named_block(part, "Peg", {10, 10}, {20, 20}, 35);
    return part;
}

}  // namespace cad::test
