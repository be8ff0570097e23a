#pragma once
// The plate parts of the plate benchmarks, made through the document model as a user would: a
// plate with its four vertical edges rounded with r5 and a Hole feature of through holes of
// diameter 4 on a grid. Shared by the rebuild benchmarks (bench/features) and the benchmark of
// opening the part in the program (bench/app). Everything runs on the caller's thread.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_records.h"
#include "document/rebuild_waves.h"
#include "features/evaluator.h"
#include "geometry/kernel.h"
#include "sketch/builders.h"
#include "sketch/sketch.h"

namespace cad::bench_plate {

inline constexpr double kThickness = 10;
inline constexpr double kRound = 5;
inline constexpr double kDiameter = 4;

// A plate with a grid of through holes, `columns` a row from `first`, `pitch` apart both ways.
struct PlateSpec {
    double length;
    double width;
    int holes;
    int columns;
    double pitch;
    Vec2 first;
};

inline constexpr PlateSpec kPlate20{100, 60, 20, 5, 15, {20, 7.5}};

// Ten holes a row at the pitch of the dense plates, 10 mm of plate round the grid.
inline PlateSpec dense_plate(int holes) {
    constexpr double pitch = 16.0 / 3;
    const int rows = (holes + 9) / 10;
    return PlateSpec{20 + 9 * pitch, 20 + (rows - 1) * pitch, holes, 10, pitch, {10, 10}};
}

inline std::vector<Vec2> hole_centres(const PlateSpec& plate) {
    std::vector<Vec2> centres;
    for (int i = 0; i < plate.holes; ++i) {
        centres.push_back(plate.first + Vec2{plate.pitch * (i % plate.columns), plate.pitch * (i / plate.columns)});
    }
    return centres;
}

// The depth the rebuild computes for through holes: four times the farthest reach plus ten.
inline double through_depth(const PlateSpec& plate) {
    return 4 * std::hypot(plate.length, plate.width, kThickness) + 10;
}

inline SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch sketch) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(sketch), .plane = std::move(plane), .visible = false});
    return id;
}

// The four edges of the plate parallel to z, as references a user would have picked.
inline std::vector<GeometryRef> vertical_edges(const FeatureId& boss, const TopologyDescription& topology) {
    std::vector<GeometryRef> refs;
    for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
        const EdgeInfo& edge = topology.edges[e];
        if (edge.curve != CurveKind::Line || edge.vertices.size() != 2) continue;
        const Vec3 d = topology.vertices[edge.vertices[1]] - topology.vertices[edge.vertices[0]];
        if (std::abs(d[0]) > 1e-9 || std::abs(d[1]) > 1e-9) continue;
        refs.push_back(GeometryRef{
            .owning_feature = boss,
            .kind = TopoKind::Edge,
            .hint = TopoHint{
                .point = edge.midpoint, .direction = std::nullopt, .measure = edge.length, .index_at_creation = e}});
    }
    return refs;
}

// The plate's outline extruded: its first feature.
inline FeatureId add_plate(Document& doc, const PlateSpec& plate) {
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {plate.length, plate.width});
    ExtrudeBoss extrude;
    extrude.sketch = add_sketch(doc, PlaneRef(plane_ref::Reference{RefPlane::XY}), outline);
    extrude.distance = kThickness;
    return insert_feature_node(doc, "Plate", extrude);
}

// The plane of the plate's top face, where the holes' sketches lie.
inline PlaneRef top_plane() {
    return plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})),
                             .distance = kThickness};
}

// The plate, its fillet and the Hole feature; the fillet's references come from a first build
// of the plate alone.
inline Document plate_part(GeometryKernel& kernel, const PlateSpec& plate) {
    Document doc = new_part_document("Plate");
    const FeatureId boss = add_plate(doc, plate);
    RebuildState first = new_rebuild_state();
    rebuild_part_sequential(doc, kernel, feature_evaluator(), first);
    const std::vector<GeometryRef> edges = vertical_edges(boss, *first.outcomes.at(boss).topology);
    for (ShapeHandle shape : referenced_shapes(first)) kernel.release_shape(shape);

    Fillet fillet;
    fillet.edges = edges;
    fillet.radius = kRound;
    insert_feature_node(doc, "Fillet", fillet);

    sketch::Sketch points = sketch::new_sketch();
    for (const Vec2& c : hole_centres(plate)) {
        points.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{c}});
    }
    insert_feature_node(doc, "Holes",
                        Hole{.sketch = add_sketch(doc, top_plane(), points),
                             .kind = hole_kind::Through{.diameter = kDiameter},
                             .wizard = std::nullopt});
    doc.features_to_rebuild.clear();
    return doc;
}

// The plate without rounds, each of its holes a Hole feature of its own: a history as long as
// the holes are many.
inline Document plate_of_hole_features(const PlateSpec& plate) {
    Document doc = new_part_document("Plate");
    add_plate(doc, plate);
    int n = 0;
    for (const Vec2& c : hole_centres(plate)) {
        sketch::Sketch point = sketch::new_sketch();
        point.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{c}});
        insert_feature_node(doc, "Hole" + std::to_string(++n),
                            Hole{.sketch = add_sketch(doc, top_plane(), std::move(point)),
                                 .kind = hole_kind::Through{.diameter = kDiameter},
                                 .wizard = std::nullopt});
    }
    return doc;
}

}  // namespace cad::bench_plate
