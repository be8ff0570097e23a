#pragma once
// The plate the long-work tests and benchmarks pattern: 100 x 100 x 10 mm centred on the origin,
// from z = 0 up, with one round hole of radius 3 at x = 30 cut through it from the top face.
// Header-only and needs only the document model.

#include <utility>

#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

inline Document one_hole_plate() {
    Document part = new_part_document("Plate");
    sketch::Sketch plate = sketch::new_sketch();
    sketch::add_corner_rectangle(plate, {-50, -50}, {50, 50});
    ExtrudeBoss boss;
    boss.sketch =
        add_sketch(part, SketchNode{"Plate sketch", std::move(plate), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = 10;
    insert_feature_node(part, "Plate", std::move(boss));
    sketch::Sketch hole = sketch::new_sketch();
    hole.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{30, 0}, 3}});
    ExtrudeCut cut;
    cut.sketch = add_sketch(
        part, SketchNode{"Hole sketch", std::move(hole),
                         plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), .distance = 10},
                         false});
    cut.distance = 1;
    cut.through_all = true;
    insert_feature_node(part, "Hole", std::move(cut));
    return part;
}

}  // namespace cad::test
