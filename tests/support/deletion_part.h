#pragma once
// A part whose deletions take things with them, for the tests of the deletion plan and of the
// Delete command. Header-only, needs only the document model.
#include <string>
#include <utility>

#include "document/document.h"
#include "document/history.h"

namespace cad::test {

inline PlaneRef deletion_part_plane() { return plane_ref::Reference{RefPlane::XY}; }

inline GeometryRef deletion_part_ref(const FeatureId& owner, TopoKind kind) {
    GeometryRef ref;
    ref.owning_feature = owner;
    ref.kind = kind;
    return ref;
}

// Sketch1 -> Extrude1; Sketch2 on a face of Extrude1 -> Cut1; Fillet1 on edges of Cut1;
// Sketch4 consumed by Boss3 and Boss4; Sweep1 of Sketch5 along 3DSketch1; Sketch3 free.
struct DeletionPart {
    Document doc = new_part_document("Part1");
    SketchId s1, s2, s3, s4, s5, t1;
    FeatureId e1, c1, f1, b3, b4, w1;

    DeletionPart() {
        const auto sketch = [&](std::string name, PlaneRef plane, bool visible) {
            return add_sketch(doc, SketchNode{std::move(name), new_sketch_for_node(), std::move(plane), visible});
        };
        s1 = sketch("Sketch1", deletion_part_plane(), false);
        e1 = insert_feature_node(doc, "Extrude1", ExtrudeBoss{.sketch = s1, .distance = 10});
        s2 = sketch("Sketch2", plane_ref::Face{deletion_part_ref(e1, TopoKind::Face)}, false);
        c1 = insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s2, .distance = 2});
        f1 = insert_feature_node(doc, "Fillet1", Fillet{.edges = {deletion_part_ref(c1, TopoKind::Edge)}, .radius = 1});
        s3 = sketch("Sketch3", deletion_part_plane(), true);
        s4 = sketch("Sketch4", deletion_part_plane(), false);
        b3 = insert_feature_node(doc, "Boss3", ExtrudeBoss{.sketch = s4, .distance = 5, .merge_result = false});
        b4 = insert_feature_node(doc, "Boss4", ExtrudeBoss{.sketch = s4, .distance = 7, .merge_result = false});
        s5 = sketch("Sketch5", deletion_part_plane(), false);
        t1 = add_sketch_3d(doc, Sketch3dNode{"3DSketch1", {}, false});
        w1 = insert_feature_node(doc, "Sweep1", Sweep{.profile_sketch = s5, .path_sketch = t1});
    }
};

}  // namespace cad::test
