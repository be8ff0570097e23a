// An assembly built, mated, dragged and edited end to end: the real program in test mode,
// driven only through the test mode's verbs. New Assembly opens "Assembly1"; two saved blocks
// are inserted with clicks in the view; the Mate command takes a face of each picked in the
// view, the mate editor's Apply applies the draft, and the second block turns and moves so that
// its front face lies on the first one's top; the saved .cadasm holds that solved placement. On
// such an assembly as written by the libraries, reopened: the mate already holds, a drag of the
// second block in the view keeps it, and Edit Part then Exit Edit Part leaves the block unchanged.
// A tangent mate of a shaft and a bushing's outside, left to the closest sense: Flip on its row
// takes the bushing from touching the shaft outside to holding it inside, one undo step.
// A screw mate dragged along its axis past half a turn keeps turning with its travel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "assembly/placement.h"
#include "block_part.h"
#include "cad_core/rotation.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "plate_shaft_bushing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/mate_faces.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using AssemblyMatesProgram = test::ProgramTest;

AssemblyDoc load(const fs::path& path) {
    auto assembly = load_assembly_file(path);
    EXPECT_TRUE(assembly.has_value()) << assembly.error().to_string();
    return assembly ? std::move(*assembly) : AssemblyDoc{};
}

// The block is 120 x 80 x 40 from z = 0, centred on the z axis: the centre of each face.
constexpr Vec3 kFaceCentres[] = {{0, 0, 40}, {0, 0, 0}, {60, 0, 20}, {-60, 0, 20}, {0, 40, 20}, {0, -40, 20}};

// The world point of the second block's highest face centre: always in view from above.
Vec3 highest_face_centre(const Transform& placement) {
    Vec3 best = transform_point(placement, kFaceCentres[0]);
    for (const Vec3& local : kFaceCentres) {
        const Vec3 world = transform_point(placement, local);
        if (world[2] > best[2]) best = world;
    }
    return best;
}

// Whether the second block's front face (y = -40, normal -y) lies on the plane z = 40.
void expect_front_on_top_of_base(const Transform& placement) {
    const Vec3 p = transform_point(placement, {0, -40, 20});
    const Vec3 q = transform_point(placement, {0, -41, 20});
    EXPECT_NEAR(p[2], 40, 1e-6);
    EXPECT_NEAR(std::abs(q[2] - p[2]), 1, 1e-6) << "the face normal is vertical";
    EXPECT_NEAR(transform_point(placement, {50, -40, 10})[2], 40, 1e-6) << "the whole face, not a point";
}

Json json_point(const Vec3& p) { return {{"x", p[0]}, {"y", p[1]}, {"z", p[2]}}; }

// The assembly the Mate step leaves, saved as `path`: the first block fixed at the origin, the
// second turned a quarter about x and lifted so that its front face lies on the first one's top,
// where the mate of the two faces holds it.
void save_mated_assembly(const fs::path& path, const fs::path& block) {
    AssemblyDoc assembly = new_assembly_document("Assembly1");
    const ComponentId first = new_component_instance(assembly, "block-1", RelativePath{block.filename().string()});
    const ComponentId second = new_component_instance(assembly, "block-2", RelativePath{block.filename().string()});
    find_component(assembly, first)->fixed = true;
    const double half = std::numbers::sqrt2 / 2;
    find_component(assembly, second)->transform = Transform{{half, 0, 0, half}, {130, 0, 80}};
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = mate_kind::Coincident{};
    mate.a = {first, EntityRef{MateEntityKind::Plane, test::face_key(block, {0, 0, 1})}};
    mate.b = {second, EntityRef{MateEntityKind::Plane, test::face_key(block, {0, -1, 0})}};
    assembly.mates.push_back(std::move(mate));
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
}

TEST_F(AssemblyMatesProgram, TwoBlocksInsertedMatedAndSaved) {
    const fs::path block = test::saved_block_part(dir.path());
    const fs::path saved = dir / "Assembly1.cadasm";

    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1024}, {"height", 1000}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // New Assembly: the window shows "Assembly1 - Korvex CAD", nothing unsaved yet.
    const Json fresh = ok(qa, "command", {{"name", "New Assembly"}});
    EXPECT_EQ(fresh["document"], "Assembly1");
    EXPECT_EQ(fresh["dirty"], false);
    EXPECT_EQ(fresh["mode"], "Assembly");

    // Two blocks: the first at the origin, grounded; the second where the view is clicked.
    ok(qa, "standard_view", {{"name", "top"}});
    for (double x : {0.5, 0.8}) {
        ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", block.string()}});
        ok(qa, "command", {{"name", "Insert Component"}});
        ok(qa, "click_viewport", {{"x", x}, {"y", 0.5}});
        ok(qa, "settle", {{"timeout_ms", 20000}});
    }
    ok(qa, "save_as", {{"path", saved.string()}});
    AssemblyDoc placed = load(saved);
    ASSERT_EQ(placed.components.size(), 2u);
    const Transform second_start = placed.components[1].transform;
    ASSERT_GT(second_start.translation[0], 20.0) << "the second block stands right of the first";

    // Mate: the first block's top face and the second's front face, seen from the isometric view.
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);
    ok(qa, "command", {{"name", "Mate"}});
    ok(qa, "pick_world", json_point({-50, -30, 40}));
    ok(qa, "pick_world", json_point(transform_point(second_start, {10, -40, 20})));
    const Json mated = ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_EQ(mated["status"], "Added mate") << mated.dump(2);

    // Saved and read back: the solved placement is in the file.
    ok(qa, "save", {});
    AssemblyDoc solved = load(saved);
    ASSERT_EQ(solved.mates.size(), 1u);
    EXPECT_EQ(solved.components[0].transform, Transform{}) << "the grounded block stays";
    expect_front_on_top_of_base(solved.components[1].transform);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMatesProgram, ReopenedTheMateHoldsThroughADragAndEditPart) {
    const fs::path block = test::saved_block_part(dir.path());
    const fs::path saved = dir / "Assembly1.cadasm";
    save_mated_assembly(saved, block);
    const AssemblyDoc solved = load(saved);
    ASSERT_EQ(solved.components.size(), 2u);
    expect_front_on_top_of_base(solved.components[1].transform);

    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "standard_view", {{"name", "isometric"}});

    // Reopened, the mates already hold: nothing to solve, nothing unsaved.
    ok(qa, "open", {{"path", saved.string()}});
    Json reopened = settled_state(qa);
    EXPECT_EQ(reopened["dirty"], false) << reopened.dump(2);
    EXPECT_TRUE(reopened["data"]["assembly"]["errors"].empty()) << reopened.dump(2);

    // A drag of the second block in the view moves it and keeps the mate.
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);
    Json args = json_point(highest_face_centre(solved.components[1].transform));
    args["dx"] = -40;
    args["dy"] = 30;
    ok(qa, "drag_viewport", args);
    Json dragged = settled_state(qa);
    EXPECT_EQ(dragged["data"]["assembly"]["undo_label"], "drag component") << dragged.dump(2);
    ok(qa, "save", {});
    AssemblyDoc moved = load(saved);
    expect_front_on_top_of_base(moved.components[1].transform);
    EXPECT_GT(norm(moved.components[1].transform.translation - solved.components[1].transform.translation), 1.0);

    // Edit Part on the second block, then Exit Edit Part without a change.
    ok(qa, "pick_world", json_point(highest_face_centre(moved.components[1].transform)));
    Json selected = settled_state(qa);
    ASSERT_EQ(selected["data"]["assembly"]["selected"].size(), 1u) << selected.dump(2);
    const std::string label = selected["data"]["assembly"]["selected"][0].get<std::string>();
    const Json editing = ok(qa, "command", {{"name", "Edit Part"}});
    EXPECT_EQ(editing["mode"], "Part") << editing.dump(2);
    const Json back = ok(qa, "command", {{"name", "Edit Part"}});
    EXPECT_EQ(back["status"], "Back in Assembly1; " + label + " unchanged") << back.dump(2);
    EXPECT_EQ(back["mode"], "Assembly");
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyMatesProgram, FlipTakesATangentPairToTheOtherSideOfTheContact) {
    namespace p = test::psb;
    const test::PlateShaftBushing parts = test::saved_plate_shaft_bushing(dir.path());
    AssemblyDoc assembly = new_assembly_document("Pair");
    const ComponentId shaft = new_component_instance(assembly, "shaft", RelativePath{"shaft.cadpart"});
    const ComponentId bushing = new_component_instance(assembly, "bushing", RelativePath{"bushing.cadpart"});
    find_component(assembly, shaft)->fixed = true;
    const double outside = p::kShaftRadius + p::kBushingOuterRadius;
    find_component(assembly, bushing)->transform.translation = {outside, 0, 0};
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Tangent1";
    mate.kind = mate_kind::Tangent{};
    mate.a = {shaft, EntityRef{MateEntityKind::Cylinder, test::cylinder_key(parts.shaft, p::kShaftRadius)}};
    mate.b = {bushing, EntityRef{MateEntityKind::Cylinder, test::cylinder_key(parts.bushing, p::kBushingOuterRadius)}};
    assembly.mates.push_back(std::move(mate));
    const fs::path saved = dir / "pair.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, saved));

    START_PROGRAM(qa, dir, parts.shaft);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ok(qa, "open", {{"path", saved.string()}});
    const auto axis_distance = [&] {
        const Json state = settled_state(qa);
        for (const Json& c : state["data"]["assembly"]["components"])
            if (c["name"] == "bushing")
                return std::hypot(c["translation"][0].get<double>(), c["translation"][1].get<double>());
        ADD_FAILURE() << state.dump(2);
        return 0.0;
    };
    EXPECT_NEAR(axis_distance(), outside, 1e-6) << "the mate holds as saved";

    const Json flipped = ok(qa, "click", {{"role", "Button"}, {"name", "Flip mate: Tangent1"}});
    EXPECT_EQ(flipped["status"], "Flipped Tangent1") << flipped.dump(2);
    EXPECT_NEAR(axis_distance(), p::kBushingOuterRadius - p::kShaftRadius, 1e-6) << "the shaft inside the bushing";
    EXPECT_EQ(settled_state(qa)["data"]["assembly"]["undo_label"], "flip mate");
    ok(qa, "quit", {{"discard", true}});
}

// A screw mate: the second block stands on the first one's axis and turns a whole turn for every
// 40 mm it travels along it. Dragged up in the view by more than half a pitch, it keeps turning
// with its travel: each frame measures the turn from where the last one left it.
TEST_F(AssemblyMatesProgram, AScrewDraggedUpItsAxisPastHalfATurnKeepsItsPitch) {
    const fs::path block = test::saved_block_part(dir.path());
    const fs::path saved = dir / "Screw.cadasm";
    {
        AssemblyDoc assembly = new_assembly_document("Screw");
        const RelativePath part{block.filename().string()};
        const ComponentId first = new_component_instance(assembly, "block-1", part);
        const ComponentId second = new_component_instance(assembly, "block-2", part);
        find_component(assembly, first)->fixed = true;
        find_component(assembly, second)->transform.translation = {0, 0, 60};
        MateDef screw;
        screw.id = MateId::new_id();
        screw.name = "Screw1";
        screw.kind = mate_kind::Screw{40, false};
        screw.a = {first, EntityRef{MateEntityKind::Axis, "origin:z"}};
        screw.b = {second, EntityRef{MateEntityKind::Axis, "origin:z"}};
        screw.screw_reference = ScrewReference{kIdentityRotation, {0, 0, 60}, 0};
        assembly.mates.push_back(std::move(screw));
        ASSERT_TRUE(save_assembly_file(assembly, saved));
    }

    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "open", {{"path", saved.string()}});
    settled_state(qa);
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);

    Json args = json_point({0, 0, 100});  // the middle of the second block's top
    args["dx"] = 0;
    args["dy"] = -200;
    ok(qa, "drag_viewport", args);
    const Json dragged = settled_state(qa);
    EXPECT_EQ(dragged["data"]["assembly"]["undo_label"], "drag component") << dragged.dump(2);
    ok(qa, "save", {});

    const Transform moved = load(saved).components[1].transform;
    const double travel = moved.translation[2] - 60;
    EXPECT_GT(travel, 25) << "past half a pitch";
    EXPECT_NEAR(std::hypot(moved.translation[0], moved.translation[1]), 0, 1e-6) << "still on the axis";
    // The turn that belongs to the travel, one turn per 40 mm (a quaternion and its negative are
    // the same turn).
    const double turn = 2 * std::numbers::pi * travel / 40;
    const Quat expected{0, 0, std::sin(turn / 2), std::cos(turn / 2)};
    const Quat q = normalized_quaternion(moved.rotation);
    double same = 0;
    for (int i = 0; i < 4; ++i) same += q[i] * expected[i];
    EXPECT_NEAR(std::abs(same), 1, 1e-6) << "travel " << travel;
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
