// A flexible sub-assembly end to end: the real program in test mode on an assembly saved to
// disk whose mate names a component inside a grounded sub-assembly. Rigid, the mate cannot
// reach it; the Properties panel's "Flexible" box solves the sub-assembly with its parent, the
// view draws and picks the inner block where the mate puts it, and the saved file holds the
// solved pose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "assembly/mate_entities.h"
#include "assembly/placement.h"
#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FlexibleSubassemblyProgram = test::ProgramTest;

// The component origin's XY plane, which every component offers to mates.
EntityRef origin_xy_plane() {
    for (const MateEntityGeometry& e : component_origin_entities()) {
        if (e.kind == MateEntityKind::Plane && e.plane && std::abs(e.plane->normal[2]) > 0.5)
            return {e.kind, e.signature};
    }
    ADD_FAILURE() << "no origin XY plane";
    return {};
}

Json json_point(const Vec3& p) { return {{"x", p[0]}, {"y", p[1]}, {"z", p[2]}}; }

Json selected(QaRun& qa) { return settled_state(qa)["data"]["assembly"]["selected"]; }

TEST_F(FlexibleSubassemblyProgram, FlexibleBoxLetsTheParentsMateMoveTheInside) {
    const fs::path block = test::saved_block_part(dir.path());

    // Inside: one free block lifted 100 mm. Outside: a grounded block at the origin and the
    // grounded sub-assembly beside it, with the inner block's XY plane mated to the base's.
    AssemblyDoc inside = new_assembly_document("Sub");
    const ComponentId inner = new_component_instance(inside, "Inner", RelativePath{"block.cadpart"});
    find_component(inside, inner)->transform.translation = {0, 0, 100};
    ASSERT_TRUE(save_assembly_file(inside, dir / "sub.cadasm").has_value());
    AssemblyDoc top = new_assembly_document("Top");
    const ComponentId base = new_component_instance(top, "Base", RelativePath{"block.cadpart"});
    find_component(top, base)->fixed = true;
    const ComponentId sub = new_component_instance(top, "S", RelativePath{"sub.cadasm"});
    find_component(top, sub)->fixed = true;
    find_component(top, sub)->transform.translation = {200, 0, 0};
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = mate_kind::Coincident{};
    mate.a = {base, origin_xy_plane()};
    mate.b = {inner, origin_xy_plane()};
    top.mates.push_back(mate);
    const fs::path saved = dir / "top.cadasm";
    ASSERT_TRUE(save_assembly_file(top, saved).has_value());

    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", saved.string()}});
    ASSERT_EQ(settled_state(qa)["mode"], "Assembly");

    // Seen from the front the inner block stands 100 mm up; a pick there selects the sub-assembly.
    ok(qa, "standard_view", {{"name", "front"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "pick_world", json_point({200, -40, 120}));
    const Json picked = selected(qa);
    ASSERT_EQ(picked.size(), 1u) << picked.dump(2);
    const std::string label = picked[0].get<std::string>();

    const Json flexible = ok(qa, "click", {{"role", "CheckBox"}, {"name", "Flexible"}});
    EXPECT_EQ(flexible["status"], "Flexible subassembly enabled") << flexible.dump(2);

    // The inner block now lies on the base's plane: the view (same camera) picks it there and
    // not above.
    ok(qa, "pick_world", json_point({200, -40, 120}));
    EXPECT_TRUE(selected(qa).empty()) << "nothing is drawn where it stood";
    ok(qa, "pick_world", json_point({200, -40, 20}));
    const Json moved = selected(qa);
    ASSERT_EQ(moved.size(), 1u) << moved.dump(2);
    EXPECT_EQ(moved[0], label);

    ok(qa, "save", {});
    auto read = load_assembly_file(saved);
    ASSERT_TRUE(read.has_value()) << read.error().to_string();
    const ComponentInstance* stored = find_component(*read, sub);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->flexible);
    EXPECT_EQ(stored->transform.translation, (Vec3{200, 0, 0})) << "the grounded sub-assembly stays";
    ASSERT_TRUE(stored->flexible_poses.contains(inner));
    const Transform world = compose_transforms(stored->transform, stored->flexible_poses.at(inner));
    EXPECT_NEAR(transform_point(world, {0, 0, 0})[2], 0.0, 1e-6);
    EXPECT_NEAR(std::abs(transform_point(world, {0, 0, 1})[2]), 1.0, 1e-6) << "the planes stay parallel";
    ok(qa, "quit", {{"discard", true}});
}

struct HeldInner {
    ComponentId inner;
    ComponentId lid;
    fs::path saved;  // the top assembly
};

// The inner block's file puts it 100 mm up, but the flexible sub-assembly "S" holds it on the
// base's plane (its stored pose), and that is where the view draws it (z 0..40, 200 mm along x).
// A free lid stands off to the side.
HeldInner save_held_inner_scene(const fs::path& dir) {
    AssemblyDoc inside = new_assembly_document("Sub");
    const ComponentId inner = new_component_instance(inside, "Inner", RelativePath{"block.cadpart"});
    find_component(inside, inner)->transform.translation = {0, 0, 100};
    EXPECT_TRUE(save_assembly_file(inside, dir / "sub.cadasm").has_value());
    AssemblyDoc top = new_assembly_document("Top");
    const ComponentId base = new_component_instance(top, "Base", RelativePath{"block.cadpart"});
    find_component(top, base)->fixed = true;
    const ComponentId sub = new_component_instance(top, "S", RelativePath{"sub.cadasm"});
    ComponentInstance& s = *find_component(top, sub);
    s.fixed = true;
    s.transform.translation = {200, 0, 0};
    s.flexible = true;
    s.flexible_poses[inner] = Transform{};
    const ComponentId lid = new_component_instance(top, "Lid", RelativePath{"block.cadpart"});
    find_component(top, lid)->transform.translation = {-200, 0, 70};
    MateDef level;
    level.id = MateId::new_id();
    level.name = "Coincident1";
    level.kind = mate_kind::Coincident{};
    level.a = {base, origin_xy_plane()};
    level.b = {inner, origin_xy_plane()};
    top.mates.push_back(level);
    const fs::path saved = dir / "top.cadasm";
    EXPECT_TRUE(save_assembly_file(top, saved).has_value());
    return {inner, lid, saved};
}

TEST_F(FlexibleSubassemblyProgram, AFacePickedInsideIsMatedWhereItIsDrawn) {
    const fs::path block = test::saved_block_part(dir.path());

    const HeldInner scene = save_held_inner_scene(dir.path());
    const ComponentId inner = scene.inner;
    const ComponentId lid = scene.lid;
    const fs::path saved = scene.saved;

    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1280}, {"height", 1060}});  // room for the mate editor's Apply
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", saved.string()}});
    ASSERT_EQ(settled_state(qa)["mode"], "Assembly");

    // From above: the inner block's top face where it is drawn (z = 40), then the lid's top.
    ok(qa, "standard_view", {{"name", "top"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);  // the camera has come to rest
    ok(qa, "command", {{"name", "Mate"}});
    ok(qa, "pick_world", json_point({200, 0, 40}));
    ok(qa, "pick_world", json_point({-200, 0, 110}));
    const Json mated = ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_EQ(mated["status"], "Added mate") << mated.dump(2);

    ok(qa, "save", {});
    auto read = load_assembly_file(saved);
    ASSERT_TRUE(read.has_value()) << read.error().to_string();
    ASSERT_EQ(read->mates.size(), 2u);
    const MateDef& added = read->mates[1];
    EXPECT_EQ(added.a.first, inner) << "the pick lands on the inner part, not on its sub-assembly";
    EXPECT_EQ(added.b.first, lid);
    // The lid's top lies on the inner block's top as drawn, not 100 mm above where the file has it.
    const ComponentInstance* moved = find_component(*read, lid);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(transform_point(moved->transform, {0, 0, 40})[2], 40.0, 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(FlexibleSubassemblyProgram, AnEdgePickedInsideIsMatedWhereItIsDrawn) {
    const fs::path block = test::saved_block_part(dir.path());

    const HeldInner scene = save_held_inner_scene(dir.path());
    const ComponentId inner = scene.inner;
    const ComponentId lid = scene.lid;
    const fs::path saved = scene.saved;

    START_PROGRAM(qa, dir, block);
    ok(qa, "resize", {{"width", 1280}, {"height", 1060}});  // room for the mate editor's Apply
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", saved.string()}});
    ASSERT_EQ(settled_state(qa)["mode"], "Assembly");

    // From above: the inner block's top front edge where it is drawn (z = 40), then the lid's top.
    ok(qa, "standard_view", {{"name", "top"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);  // the camera has come to rest
    ok(qa, "command", {{"name", "Mate"}});
    const Json edge = ok(qa, "pick_world", json_point({200, -40, 40}));
    const Json face = ok(qa, "pick_world", json_point({-200, 0, 110}));
    const Json mated = ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_EQ(mated["status"], "Added mate") << edge.dump(2) << face.dump(2) << mated.dump(2);

    ok(qa, "save", {});
    auto read = load_assembly_file(saved);
    ASSERT_TRUE(read.has_value()) << read.error().to_string();
    ASSERT_EQ(read->mates.size(), 2u);
    const MateDef& added = read->mates[1];
    EXPECT_EQ(added.a.first, inner) << "the edge lands on the inner part, not on its sub-assembly";
    EXPECT_TRUE(added.a.second.signature.starts_with("line:")) << added.a.second.signature;
    EXPECT_EQ(added.b.first, lid);
    // The lid's top plane now holds the edge as drawn (y = -40, z = 40, along x), not 100 mm
    // above where the file has it; it may turn about the edge.
    const ComponentInstance* moved = find_component(*read, lid);
    ASSERT_TRUE(moved);
    const Vec3 on_top = transform_point(moved->transform, {0, 0, 40});
    const Vec3 normal = transform_point(moved->transform, {0, 0, 41}) - on_top;
    for (const double x : {150.0, 250.0}) EXPECT_NEAR(dot(normal, Vec3{x, -40, 40} - on_top), 0.0, 1e-5) << x;
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
