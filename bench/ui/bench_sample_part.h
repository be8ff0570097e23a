/*
 * Builds a part document by inserting features one at a time and keeping the latest id for the
 * next definition, so the result is a series of four-feature dependency chains.
 */
#pragma once
// The part the user-interface benchmarks work on: `features` features, cycling through extrudes
// (each on its own rectangle sketch), fillets of eight edges, linear patterns and offset planes.
#include <cstdint>
#include <optional>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::ui {

inline Document sample_part(std::uint32_t features) {
    Document doc = new_part_document("Bench");
    std::optional<FeatureId> previous;
    for (std::uint32_t i = 0; i < features; ++i) {
        FeatureDef def;
        // Case 0 has to come first: it alone does not read `previous`, which is still empty at i =
        // 0. Six features give extrude, fillet, pattern, plane, extrude, fillet.
        switch (i % 4) {
            case 0: {
                SketchNode node{"Sketch" + std::to_string(i), new_sketch_for_node(), {}, true};
                // The width grows with i, 10 at i = 0 and 14 at i = 4, so no two sketches are
                // alike.
                sketch::add_corner_rectangle(node.sketch, {0.0, 0.0}, {10.0 + i, 20.0});
                ExtrudeBoss boss;
                boss.sketch = add_sketch(doc, std::move(node));
                boss.distance = 10;
                def = boss;
                break;
            }
            case 1: {
                Fillet fillet;
                for (int e = 0; e < 8; ++e) {
                    GeometryRef edge;
                    edge.owning_feature = *previous;
                    edge.kind = TopoKind::Edge;
                    // The eight references share owner and kind; only the hint's x, 0 to 7, tells
                    // them apart.
                    edge.hint.point = {double(e), 0, 0};
                    fillet.edges.push_back(edge);
                }
                fillet.radius = 1;
                def = fillet;
                break;
            }
            case 2: {
                LinearPattern pattern;
                pattern.feature = *previous;
                pattern.count = 4;
                pattern.spacing = 20;
                def = pattern;
                break;
            }
            default: {
                ReferencePlane plane;
                plane.plane = plane_ref::Offset{Box<PlaneRef>(plane_ref::Datum{*previous}), 5};
                def = plane;
                break;
            }
        }
        // After a plane this id goes unread, since the following extrude starts a new chain.
        previous = insert_feature_node(doc, "Feature" + std::to_string(i), std::move(def));
    }
    return doc;
}

}  // namespace cad::ui
