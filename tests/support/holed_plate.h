#pragma once
// The plate the drawing tests and benchmarks make drawings of: a 120 x 80 x 10 mm plate centred
// on the origin, its four vertical corner edges rounded with r8, and one Hole feature of 20
// through holes of diameter 10 in a 5 x 4 grid. Built as a user would build it, through features
// the evaluator rebuilds (an extrude of a rectangle sketched on Top, a Fillet naming the extrude's
// edges, a Hole placed by the points of a sketch on the plate's top face). Header-only and needs
// only the document model; the tests that rebuild it link the kernel and the evaluator.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad::test {

inline constexpr double kPlateLength = 120;
inline constexpr double kPlateWidth = 80;
inline constexpr double kPlateThickness = 10;
inline constexpr double kPlateRound = 8;
inline constexpr double kPlateHoleDiameter = 10;
inline constexpr int kPlateHoles = 20;

// The hole centres: five columns 22 mm apart, four rows 18 mm apart, about the origin.
inline std::vector<Vec2> holed_plate_centres() {
    std::vector<Vec2> centres;
    for (int i = 0; i < kPlateHoles; ++i) centres.push_back({-44.0 + 22 * (i % 5), -27.0 + 18 * (i / 5)});
    return centres;
}

struct HoledPlate {
    Document part;
    FeatureId plate;   // the extrude
    FeatureId fillet;  // the rounded corners
    FeatureId holes;   // the Hole feature
};

inline HoledPlate holed_plate(std::string name = "Plate") {
    HoledPlate out{new_part_document(std::move(name)), {}, {}, {}};
    Document& part = out.part;
    const double hx = kPlateLength / 2;
    const double hy = kPlateWidth / 2;

    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-hx, -hy}, {hx, hy});
    const SketchId outline_id =
        add_sketch(part, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    ExtrudeBoss boss;
    boss.sketch = outline_id;
    boss.distance = kPlateThickness;
    out.plate = insert_feature_node(part, "Extrude1", std::move(boss));

    // The four corner edges as a user would have picked them on the extrude: each edge's midpoint
    // and length are all the reference needs to find it again.
    Fillet fillet;
    std::uint32_t index = 0;
    for (const double x : {-hx, hx}) {
        for (const double y : {-hy, hy}) {
            fillet.edges.push_back(GeometryRef{.owning_feature = out.plate,
                                               .kind = TopoKind::Edge,
                                               .hint = TopoHint{.point = {x, y, kPlateThickness / 2},
                                                                .direction = std::nullopt,
                                                                .measure = kPlateThickness,
                                                                .index_at_creation = index++}});
        }
    }
    fillet.radius = kPlateRound;
    out.fillet = insert_feature_node(part, "Fillet1", std::move(fillet));

    sketch::Sketch points = sketch::new_sketch();
    for (const Vec2& c : holed_plate_centres()) sketch::add_entity(points, sketch::Entity{.geo = sketch::Point{c}});
    const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})),
                                           .distance = kPlateThickness};
    const SketchId points_id = add_sketch(part, SketchNode{"Sketch2", std::move(points), top, false});
    out.holes = insert_feature_node(
        part, "Hole1",
        Hole{.sketch = points_id, .kind = hole_kind::Through{.diameter = kPlateHoleDiameter}, .wizard = std::nullopt});
    return out;
}

// The plate saved as plate.cadpart in `dir`: the file the end-to-end runs open.
inline std::filesystem::path saved_holed_plate(const std::filesystem::path& dir) {
    const std::filesystem::path path = dir / "plate.cadpart";
    auto saved = save_part_file(holed_plate().part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

}  // namespace cad::test
