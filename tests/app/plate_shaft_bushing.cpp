/*
 * Builds small parts directly in the document model and saves each to its own file, then builds an
 * assembly that refers to those files. The shaft and the bushing share one path, circles extruded
 * up from the XY plane, while the plate adds a second sketch of points for its holes. The assembly
 * step needs the part files on disk first, since it takes its mate faces from them. Sizes come
 * from the shared constants, so parts and placements agree.
 */
#include "plate_shaft_bushing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/mate_faces.h"

namespace cad::test {

namespace p = psb;

namespace {

// A failed save is recorded as a test failure without stopping, so the path is returned even then.
std::filesystem::path save(const Document& part, const std::filesystem::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// A part of one extrusion, `height` up from the top plane, of the circles (centre and radius) given.
Document round_part(std::string name, const std::vector<std::pair<Vec2, double>>& circles, double height) {
    Document part = new_part_document(std::move(name));
    sketch::Sketch s = sketch::new_sketch();
    // Two circles about one centre give a ring: the bushing's radii 15 and 10 leave a wall 5
    // thick.
    for (const auto& [centre, radius] : circles) sketch::add_entity(s, {sketch::Circle{centre, radius}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = height;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return part;
}

}  // namespace

PlateShaftBushing saved_plate_shaft_bushing(const std::filesystem::path& dir) {
    Document plate = new_part_document("plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-p::kPlateHalf, -p::kPlateHalf}, {p::kPlateHalf, p::kPlateHalf});
    ExtrudeBoss boss;
    boss.sketch =
        add_sketch(plate, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = p::kPlateThickness;
    insert_feature_node(plate, "Extrude1", std::move(boss));
    sketch::Sketch points = sketch::new_sketch();
    // Gives (-30, -30), (-30, 30), (30, -30) and (30, 30). A hole of radius 10 there reaches 40
    // from the axis, inside the plate's edge at 50.
    for (const double x : {-p::kHoleAt, p::kHoleAt})
        for (const double y : {-p::kHoleAt, p::kHoleAt})
            sketch::add_entity(points, sketch::Entity{.geo = sketch::Point{Vec2{x, y}}});
    // The points lie on the plate's top face, so this offset must equal the extrusion's distance
    // above.
    const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})),
                                           .distance = p::kPlateThickness};
    const SketchId holes = add_sketch(plate, SketchNode{"Sketch2", std::move(points), top, false});
    insert_feature_node(
        plate, "Hole1",
        Hole{.sketch = holes, .kind = hole_kind::Through{.diameter = 2 * p::kShaftRadius}, .wizard = std::nullopt});

    return {
        save(plate, dir / "plate.cadpart"), save_shaft(dir / "shaft.cadpart", p::kShaftLength),
        save(round_part("bushing", {{{0, 0}, p::kBushingOuterRadius}, {{0, 0}, p::kShaftRadius}}, p::kBushingHeight),
             dir / "bushing.cadpart")};
}

std::filesystem::path save_shaft(const std::filesystem::path& path, double length) {
    return save(round_part("shaft", {{{0, 0}, p::kShaftRadius}}, length), path);
}

// The components name their parts by bare file name, so `dir` should be the directory the three
// parts were saved in.
std::filesystem::path save_seated_bushing(const std::filesystem::path& dir, const PlateShaftBushing& parts) {
    AssemblyDoc assembly = new_assembly_document("Bench");
    const ComponentId plate = new_component_instance(assembly, "plate", RelativePath{"plate.cadpart"});
    const ComponentId shaft = new_component_instance(assembly, "shaft", RelativePath{"shaft.cadpart"});
    const ComponentId bushing = new_component_instance(assembly, "bushing", RelativePath{"bushing.cadpart"});
    find_component(assembly, plate)->fixed = true;
    find_component(assembly, shaft)->transform.translation = {100, 0, 0};
    // Already in its seated place: the bushing's bottom, modelled at z = 0, moves to z = 10, the
    // height of the plate's top, so the mate below agrees with the starting position.
    find_component(assembly, bushing)->transform.translation = {0, 0, p::kPlateThickness};
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = mate_kind::Coincident{};
    // The direction chooses the face: up for the plate's top, down for the bushing's bottom.
    mate.a = {plate, EntityRef{MateEntityKind::Plane, face_key(parts.plate, {0, 0, 1})}};
    mate.b = {bushing, EntityRef{MateEntityKind::Plane, face_key(parts.bushing, {0, 0, -1})}};
    assembly.mates.push_back(std::move(mate));
    const std::filesystem::path path = dir / "bench.cadasm";
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

}  // namespace cad::test
