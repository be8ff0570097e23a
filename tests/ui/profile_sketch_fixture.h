#pragma once
// Sketches of the shapes the Sweep and Loft commands tell apart, put straight into a part: one
// closed contour (a circle or a rectangle), two closed contours, an open polyline, an empty
// sketch; each on a standard plane or on an offset of one.
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad::ui::test {

enum class SketchShape { Circle, Rectangle, TwoCircles, OpenPath, Empty };

inline PlaneRef offset_plane(RefPlane base, double distance) {
    return plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{base})), distance};
}

inline SketchId add_shape_sketch(Document& part, std::string name, SketchShape shape,
                                 PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
    sketch::Sketch s = sketch::new_sketch();
    switch (shape) {
        case SketchShape::Circle: sketch::add_entity(s, {sketch::Circle{{0, 0}, 5}}); break;
        case SketchShape::Rectangle: sketch::add_corner_rectangle(s, {-5, -5}, {5, 5}); break;
        case SketchShape::TwoCircles:
            sketch::add_entity(s, {sketch::Circle{{0, 0}, 3}});
            sketch::add_entity(s, {sketch::Circle{{20, 0}, 3}});
            break;
        case SketchShape::OpenPath: sketch::entities_from_segments(s, {{0, 0}, {0, 30}, {20, 50}}); break;
        case SketchShape::Empty: break;
    }
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(
        id, SketchNode{.name = std::move(name), .sketch = std::move(s), .plane = std::move(plane), .visible = true});
    return id;
}

inline FeatureId add_helix(Document& part, std::string name, bool suppressed = false) {
    Helix helix;
    helix.radius = 10;
    helix.pitch = 5;
    helix.revolutions = 3;
    const FeatureId id = insert_feature_node(part, name, helix);
    for (FeatureNode& node : part.features)
        if (node.id == id) node.suppressed = suppressed;
    return id;
}

}  // namespace cad::ui::test
