#pragma once
// A plate 120 x 80 x 10 ("Extrude1"), a chamfer of `chamfer` mm on its vertical edge at
// (120, 80) ("Chamfer1"), then `holes` Hole features ("Hole1" …), each one Ø4 hole sketched on the
// top face as the feature before it left it, so that every sketch reads what the features before
// passed on: a part whose later features all depend on the earlier ones. A chamfer the plate
// cannot take (500) fails. Built through the document model with references as picks record
// them; header-only, the benchmarks that rebuild it link the kernel.
#include <cstdint>
#include <string>
#include <utility>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad::test {

inline Document chained_holes_plate(std::int64_t holes, double chamfer) {
    Document doc = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {120, 80});
    const SketchId base = add_sketch(
        doc, SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
    const FeatureId extrude = insert_feature_node(doc, "Extrude1", ExtrudeBoss{.sketch = base, .distance = 10});
    Chamfer corner;
    corner.edges = {GeometryRef{
        .owning_feature = extrude, .kind = TopoKind::Edge, .hint = TopoHint{.point = {120, 80, 5}, .measure = 10}}};
    corner.distance = chamfer;
    FeatureId last = insert_feature_node(doc, "Chamfer1", corner);
    for (std::int64_t i = 0; i < holes; ++i) {
        const PlaneRef top = plane_ref::Face{
            GeometryRef{.owning_feature = last,
                        .kind = TopoKind::Face,
                        .hint = TopoHint{.point = {60, 40, 10}, .direction = Vec3{0, 0, 1}, .measure = 9600}}};
        sketch::Sketch point = new_sketch_for_plane(doc, top);
        const Vec2 at{10.0 + 10 * static_cast<double>(i % 10), 10.0 + 10 * static_cast<double>(i / 10)};
        point.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{at}});
        const SketchId sketch = add_sketch(
            doc, SketchNode{.name = "Sketch" + std::to_string(i + 2), .sketch = std::move(point), .plane = top});
        last = insert_feature_node(doc, "Hole" + std::to_string(i + 1),
                                   Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = 4}});
    }
    return doc;
}

}  // namespace cad::test
