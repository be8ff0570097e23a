#pragma once
// A sheet-metal part to fold: sheet parameters and a Base Flange on a rectangle of the top
// plane, its body marked as the part's sheet. Needs only the document model.

#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

inline SheetParams sheet_params(double thickness = 2, double bend_radius = 1, double k_factor = 0.44,
                                Relief relief = Relief::Rect, double relief_width = 2, double relief_depth = 2) {
    return SheetParams{.thickness_mm = thickness,
                       .bend_radius_mm = bend_radius,
                       .k_factor = k_factor,
                       .relief = relief,
                       .relief_width_mm = relief_width,
                       .relief_depth_mm = relief_depth};
}

// A sketch of the given points (a closed loop when the last equals the first) on the top plane.
inline SketchId add_top_sketch(Document& part, const std::vector<Vec2>& points, std::string name = "Sketch1") {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, points);
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(sketch, SketchNode{.name = std::move(name),
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = false});
    return sketch;
}

// The part's sheet parameters set (when it has none) and a Base Flange of the rectangle
// (x0, y0)-(x1, y1) on the top plane, growing up by the thickness; its feature id, which is
// also its body's id and a member of the part's sheet bodies.
inline FeatureId add_base_flange(Document& part, Vec2 corner_a, Vec2 corner_b,
                                 FlangeDirection direction = FlangeDirection::Up) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, corner_a, corner_b);
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    const FeatureId id =
        insert_feature_node(part, "Base-Flange1", BaseFlange{.sketch = sketch, .direction = direction, .open_profile = {}});
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

}  // namespace cad::test
