// A failed, suppressed or deleted feature hands its body on, end to end: the real program in test
// mode on saved plates whose references are recorded as picks record them, driven through the
// feature pages, the tree's menu and Delete, and read back from the state reports:
// - a plate 100 x 60 x 10 with a 5 chamfer on its top front edge, an R2 round on its back right
//   vertical edge and a Ø10 hole through at (30, 0), made 4 thick: the chamfer no longer fits and
//   fails; the round and the hole, which read nothing it made, build, and so they do with the
//   chamfer suppressed instead;
// - a plate with a 2 chamfer on its bottom front edge, a Ø10 boss 5 high on its top face and an R3
//   round on the vertical edge at (50, -30): the chamfer deleted, the round stays on its vertical
//   edge, in each of 17 deletions taken back and made again (a rebuild that rewrote the round's
//   hint carried it to the front edge in some of them);
// - a plate with a 2 chamfer on its top front edge, a Ø20 boss 10 high sketched on its top face
//   and a Ø8 hole through the boss: made 0.8 thick the chamfer fails and the boss and the hole
//   build on the plate; at 10 with the chamfer deleted they build too.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using HandoverProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;
// What a round of radius r takes off a straight edge of length l: the spandrel r²(1 - π/4).
constexpr double round_off(double r, double l) { return r * r * (1 - kPi / 4) * l; }

GeometryRef edge(const FeatureId& owner, Vec3 midpoint, Vec3 direction, double length) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{.point = midpoint, .direction = direction, .measure = length, .index_at_creation = 0}};
}

PlaneRef face(const FeatureId& owner, Vec3 centroid, double area) {
    return plane_ref::Face{GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Face,
        .hint = TopoHint{.point = centroid, .direction = Vec3{0, 0, 1}, .measure = area, .index_at_creation = 0}}};
}

// The plate 100 x 60 centred on the origin, `thickness` up from the top plane.
FeatureId plate(Document& part, double thickness) {
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-50, -30}, {50, 30});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    return insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = sketch, .distance = thickness});
}

// A circle of `radius` at `centre` (the part's x and y, projected) on the plane.
SketchId circle_on(Document& part, const char* name, const PlaneRef& plane, Vec2 centre, double radius) {
    sketch::Sketch circle = new_sketch_for_plane(part, plane);
    circle.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{centre, radius}});
    return add_sketch(part, SketchNode{name, std::move(circle), plane, false});
}

fs::path saved(const Document& part, const fs::path& path) {
    auto written = save_part_file(part, path);
    EXPECT_TRUE(written) << written.error().to_string();
    return path;
}

void set_distance(test::QaRun& qa, const std::string& feature, const std::string& value) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", value}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
}

void suppress(test::QaRun& qa, const std::string& feature) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
}

void delete_feature(test::QaRun& qa, const std::string& feature) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}});
    ok(qa, "command", {{"name", "Delete"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
}

std::string failure_of(const Json& state, const std::string& feature) {
    const auto [shown, text] = test::feature_shown(state, feature);
    return shown == "ok" ? std::string() : shown + ": " + text;
}

TEST_F(HandoverProgram, AChamferThatNoLongerFitsAThinnerPlateFailsAloneAndSoDoesItSuppressed) {
    Document part = new_part_document("Plate");
    const FeatureId extrude = plate(part, 10);
    const FeatureId chamfer = insert_feature_node(
        part, "Chamfer1", Chamfer{.edges = {edge(extrude, {0, -30, 10}, {1, 0, 0}, 100)}, .distance = 5});
    const FeatureId fillet =
        insert_feature_node(part, "Fillet1", Fillet{.edges = {edge(chamfer, {50, 30, 5}, {0, 0, 1}, 10)}, .radius = 2});
    // The top face as the chamfer and the round leave it: y -25 to 30, less the round's corner.
    const SketchId hole = circle_on(part, "Sketch2", face(fillet, {0, 2.5, 10}, 5500 - (4 - kPi)), {30, 0}, 5);
    insert_feature_node(part, "Cut1", ExtrudeCut{.sketch = hole, .end = extrude_end::ThroughAll{}});

    START_PROGRAM(qa, dir, saved(part, dir / "plate.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    EXPECT_NEAR(volume(state), 60000 - 5 * 5 / 2.0 * 100 - round_off(2, 10) - 25 * kPi * 10, 1e-2) << state.dump(2);

    // 4 thick: the chamfer of 5 no longer fits; the plate keeps its round and its hole.
    const double thin = 24000 - round_off(2, 4) - 25 * kPi * 4;  // 23,682.407
    set_distance(qa, "Extrude1", "4");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_shown(state, "Chamfer1").first, "error") << state.dump(2);
    EXPECT_EQ(failure_of(state, "Fillet1"), "");
    EXPECT_EQ(failure_of(state, "Cut1"), "");
    EXPECT_NEAR(volume(state), thin, 1e-2) << state.dump(2);

    // Suppressed instead of failing, it hands on the same plate.
    suppress(qa, "Chamfer1");
    state = settled_state(qa);
    EXPECT_EQ(failure_of(state, "Fillet1"), "");
    EXPECT_EQ(failure_of(state, "Cut1"), "");
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), thin, 1e-2) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(HandoverProgram, DeletingAChamferLeavesTheRoundOnItsVerticalEdge) {
    Document part = new_part_document("Plate");
    const FeatureId extrude = plate(part, 10);
    const FeatureId chamfer = insert_feature_node(
        part, "Chamfer1", Chamfer{.edges = {edge(extrude, {0, -30, 0}, {1, 0, 0}, 100)}, .distance = 2});
    const SketchId circle = circle_on(part, "Sketch2", face(chamfer, {0, 0, 10}, 6000), {0, 0}, 5);
    const FeatureId boss = insert_feature_node(part, "Boss1", ExtrudeBoss{.sketch = circle, .distance = 5});
    // The vertical edge at (50, -30) as the chamfer leaves it: from 2 up to 10.
    insert_feature_node(part, "Fillet1", Fillet{.edges = {edge(boss, {50, -30, 6}, {0, 0, 1}, 8)}, .radius = 3});

    START_PROGRAM(qa, dir, saved(part, dir / "plate.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);
    // The same part made without the chamfer: the R3 round on the 10 mm vertical edge, not on the
    // 100 mm front edge (which would take 193.1 mm³ where 19.3 is due).
    const double without = 60000 + 25 * kPi * 5 - round_off(3, 10);  // 60,373.385
    for (int round = 1; round <= 17; ++round) {
        delete_feature(qa, "Chamfer1");
        const Json state = settled_state(qa);
        EXPECT_EQ(test::feature_names(state), (std::vector<std::string>{"Extrude1", "Boss1", "Fillet1"})) << round;
        for (const char* name : {"Extrude1", "Boss1", "Fillet1"}) EXPECT_EQ(failure_of(state, name), "") << name;
        EXPECT_NEAR(volume(state), without, 1e-2) << "deletion " << round << "\n" << state.dump(2);
        ok(qa, "command", {{"name", "Undo"}});
        settled_state(qa);
    }
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(HandoverProgram, ABossAndItsHoleBuildOnThePlateWhenTheChamferFailsOrGoes) {
    Document part = new_part_document("Plate");
    const FeatureId extrude = plate(part, 10);
    const FeatureId chamfer = insert_feature_node(
        part, "Chamfer1", Chamfer{.edges = {edge(extrude, {0, -30, 10}, {1, 0, 0}, 100)}, .distance = 2});
    const SketchId disc = circle_on(part, "Sketch2", face(chamfer, {0, 1, 10}, 5800), {0, 0}, 10);
    const FeatureId boss = insert_feature_node(part, "Boss1", ExtrudeBoss{.sketch = disc, .distance = 10});
    const SketchId bore = circle_on(part, "Sketch3", face(boss, {0, 0, 20}, 100 * kPi), {0, 0}, 4);
    insert_feature_node(part, "Cut1", ExtrudeCut{.sketch = bore, .end = extrude_end::ThroughAll{}});

    START_PROGRAM(qa, dir, saved(part, dir / "plate.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    const double boss_volume = 100 * kPi * 10;
    EXPECT_NEAR(volume(state), 60000 - 2 * 2 / 2.0 * 100 + boss_volume - 16 * kPi * 20, 1e-2) << state.dump(2);

    // 0.8 thick: the chamfer of 2 fails; the boss stands on the plate and the hole goes through
    // both (10.8 deep).
    set_distance(qa, "Extrude1", "0.8");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_shown(state, "Chamfer1").first, "error") << state.dump(2);
    EXPECT_EQ(failure_of(state, "Boss1"), "");
    EXPECT_EQ(failure_of(state, "Cut1"), "");
    EXPECT_NEAR(volume(state), 4800 + boss_volume - 16 * kPi * 10.8, 1e-2) << state.dump(2);  // 7,398.725

    // Back to 10, the chamfer deleted: the boss and the hole on the plate as it now is.
    ok(qa, "command", {{"name", "Undo"}});
    settled_state(qa);
    delete_feature(qa, "Chamfer1");
    state = settled_state(qa);
    EXPECT_EQ(failure_of(state, "Boss1"), "");
    EXPECT_EQ(failure_of(state, "Cut1"), "");
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), 60000 + boss_volume - 16 * kPi * 20, 1e-2) << state.dump(2);  // 62,136.283
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
