/*
 * Builds the plate and bracket documents feature by feature, saves them, and writes an assembly
 * that mates them. The order matters: a sketch is added before the feature that needs its id, and
 * both parts are saved before their face keys are read, since the key lookups load the files. Save
 * failures are recorded as test failures and the code goes on.
 */
#include "support/mated_bracket.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "document/assembly_doc.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/mate_faces.h"

namespace cad::test {

namespace m = mated;

namespace {

// Half the plate's side: the corners lie at -50 and 50, and the top face's area is 4 * 50 * 50 =
// 10000 before any hole.
constexpr double kPlateHalf = 50;

std::filesystem::path save(const Document& part, const std::filesystem::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

Document bracket_part() {
    Document part = new_part_document("bracket");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-m::kBracketHalf, -m::kBracketHalf}, {m::kBracketHalf, m::kBracketHalf});
    // The circle lies inside the rectangle, so the extruded profile is a ring and the block gets
    // its bore without a cut feature.
    sketch::add_entity(s, {sketch::Circle{{0, 0}, 10}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = m::kBracketHeight;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return part;
}

}  // namespace

Document base_plate(double thickness, Vec2 first_hole, bool holes) {
    Document plate = new_part_document("plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-kPlateHalf, -kPlateHalf}, {kPlateHalf, kPlateHalf});
    ExtrudeBoss boss;
    boss.sketch =
        add_sketch(plate, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = thickness;
    // The id is kept because the reference to the top face below names the feature that owns it.
    const FeatureId extrude = insert_feature_node(plate, "Extrude1", std::move(boss));
    if (!holes) return plate;
    // A sketch on an upward face has its origin at the face's centroid, its x axis along -y and its
    // y axis along +x: the point for (x, y) on the plate is (-y, x).
    sketch::Sketch points = sketch::new_sketch();
    // Only the first hole can be moved; the second stays at (-30, -30). By the swap of axes, (30,
    // 30) is drawn at (-30, 30) and (-30, -30) at (30, -30).
    for (const Vec2& at : {first_hole, Vec2{-m::kHoleX, -m::kHoleY}})
        sketch::add_entity(points, sketch::Entity{.geo = sketch::Point{Vec2{-at[1], at[0]}}});
    // The top face as a click on it names it: its centroid, normal and area on Extrude1.
    const GeometryRef top{.owning_feature = extrude,
                          .kind = TopoKind::Face,
                          .hint = TopoHint{.point = {0, 0, thickness},
                                           .direction = Vec3{0, 0, 1},
                                           .measure = 4 * kPlateHalf * kPlateHalf,
                                           .index_at_creation = 5}};
    // The sketch hangs on the face reference, not on a plane at a fixed height, which ties Hole1
    // to Extrude1's result.
    const SketchId sketch = add_sketch(plate, SketchNode{"Sketch2", std::move(points), plane_ref::Face{top}, false});
    insert_feature_node(plate, "Hole1",
                        Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = 20}, .wizard = std::nullopt});
    return plate;
}

void set_plate_thickness(Document& plate, double thickness) {
    for (FeatureNode& node : plate.features) {
        if (node.name != "Extrude1") continue;
        auto* boss = std::get_if<ExtrudeBoss>(&node.def);
        // ASSERT_TRUE leaves the function on failure, which works only because it returns void;
        // the null pointer is then never written through.
        ASSERT_TRUE(boss) << "Extrude1 is no extrusion";
        boss->distance = thickness;
        // Invalidation starts at the edited extrusion itself, so its old result is not kept
        // either. The face hint in the hole's sketch still holds the height from when the plate
        // was built.
        invalidate_features_from(plate, node.id);
        return;
    }
    ADD_FAILURE() << "the plate has no Extrude1";
}

MatedBracket saved_mated_bracket(const std::filesystem::path& dir) {
    MatedBracket out;
    out.plate = save(base_plate(), dir / "plate.cadpart");
    out.bracket = save(bracket_part(), dir / "bracket.cadpart");
    AssemblyDoc assembly = new_assembly_document("Bench");
    // Bare file names are enough, because the assembly is saved in the same directory as the
    // parts.
    out.plate_id = new_component_instance(assembly, "plate", RelativePath{"plate.cadpart"});
    out.bracket_id = new_component_instance(assembly, "bracket", RelativePath{"bracket.cadpart"});
    find_component(assembly, out.plate_id)->fixed = true;
    // The bracket starts where the mates want it: moved by (30, 30, 10), its bottom at z = 0 lies
    // on the plate's top at z = 10 and its bore is over the first hole.
    find_component(assembly, out.bracket_id)->transform.translation = {m::kHoleX, m::kHoleY, m::kThickness};
    // Each key costs a rebuild of the part, so the two axis keys are read once and shared by the
    // Concentric and Screw mates.
    const std::string hole = hole_axis_key(out.plate, {m::kHoleX, m::kHoleY});
    const std::string bore = hole_axis_key(out.bracket, {0, 0});
    // Side a is the plate and side b the bracket in every mate, with the same entity kind on both;
    // the keys must be passed in that order.
    const auto mate = [&](const char* name, MateKind kind, MateEntityKind entity, std::string a, std::string b) {
        MateDef def;
        def.id = MateId::new_id();
        def.name = name;
        def.kind = std::move(kind);
        def.a = {out.plate_id, EntityRef{entity, std::move(a)}};
        def.b = {out.bracket_id, EntityRef{entity, std::move(b)}};
        assembly.mates.push_back(std::move(def));
    };
    // The touching faces look at each other, so the plate's normal is +z and the bracket's is -z.
    mate("Coincident1", mate_kind::Coincident{}, MateEntityKind::Plane, face_key(out.plate, {0, 0, 1}),
         face_key(out.bracket, {0, 0, -1}));
    mate("Concentric1", mate_kind::Concentric{}, MateEntityKind::Axis, hole, bore);
    mate("Screw1", mate_kind::Screw{.pitch = m::kScrewPitch, .left_hand = false}, MateEntityKind::Axis, hole, bore);
    out.assembly = dir / "bench.cadasm";
    auto saved = save_assembly_file(assembly, out.assembly);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return out;
}

}  // namespace cad::test
