// Features that can no longer do their work, end to end: the real program in test mode on saved
// plates 120 x 80, driven through the test mode's verbs and read back from its state reports:
// - R20 rounds on the four vertical edges, then a sketch fillet R10 on the base rectangle's
//   corner: the corner's edge is gone and Fillet1 fails naming the reference, the plate keeps
//   the new corner alone;
// - four Ø8 holes, then a fifth centre at (150, 65) beside the plate: Hole1 fails naming it in
//   the part's millimetres to their three decimals and takes nothing away;
// - four holes (Hole1), rounds picked on the holes' result, a boss on the top face and a row of
//   three of it: Suppress Hole1 leaves every other feature built and the part without its holes,
//   a thicker plate meanwhile keeps them, Unsuppress gives the holes back, and Undo the part;
// - four holes, a pocket on the holes' top face, a boss on the pocket's, a row of three of it and
//   a chamfer of the first boss's rim, saved with the holes suppressed: opened, every feature
//   builds with all three bosses, and Unsuppress gives the holes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using StaleReferencesProgram = test::ProgramTest;

GeometryRef top_of(const FeatureId& owner, double area) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Face,
        .hint = TopoHint{.point = {60, 40, 0}, .direction = Vec3{0, 0, 1}, .measure = area, .index_at_creation = 0}};
}

struct Saved {
    Document part = new_part_document("Plate");
    FeatureId extrude;
    double thickness;

    explicit Saved(double t) : thickness(t) {
        sketch::Sketch outline = sketch::new_sketch();
        sketch::add_corner_rectangle(outline, {0, 0}, {120, 80});
        const SketchId base = add_sketch(
            part,
            SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
        extrude = insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = base, .distance = t});
    }
    GeometryRef top(const FeatureId& owner, double area) const {
        GeometryRef ref = top_of(owner, area);
        ref.hint.point[2] = thickness;
        return ref;
    }
    std::vector<GeometryRef> vertical_edges(const FeatureId& owner) const {
        std::vector<GeometryRef> out;
        for (const Vec2& corner : {Vec2{0, 0}, Vec2{120, 0}, Vec2{0, 80}, Vec2{120, 80}}) {
            out.push_back(GeometryRef{
                .owning_feature = owner,
                .kind = TopoKind::Edge,
                .hint = TopoHint{
                    .point = {corner[0], corner[1], thickness / 2}, .measure = thickness, .index_at_creation = 0}});
        }
        return out;
    }
    FeatureId holes(const std::vector<Vec2>& centres) {
        const PlaneRef face = plane_ref::Face{top(extrude, 9600)};
        sketch::Sketch points = new_sketch_for_plane(part, face);
        for (const Vec2& c : centres)
            points.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Point{c}});
        const SketchId sketch =
            add_sketch(part, SketchNode{.name = "Sketch2", .sketch = std::move(points), .plane = face});
        return insert_feature_node(part, "Hole1", Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = 8}});
    }
    fs::path save(const fs::path& path) const {
        auto saved = save_part_file(part, path);
        EXPECT_TRUE(saved) << saved.error().to_string();
        return path;
    }
};

const std::vector<Vec2> kCorners{{10, 10}, {110, 10}, {10, 70}, {110, 70}};

void start(test::QaRun& qa) { ok(qa, "resize", {{"width", 1024}, {"height", 720}}); }

TEST_F(StaleReferencesProgram, ASketchFilletOnTheCornerFailsTheRoundThatNamedItsEdge) {
    Saved s(4);
    insert_feature_node(s.part, "Fillet1", Fillet{.edges = s.vertical_edges(s.extrude), .radius = 20});
    START_PROGRAM(qa, dir, s.save(dir / "rounded.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    const double rounded = (9600 - 4 * (400 - 100 * std::numbers::pi)) * 4;
    ASSERT_NEAR(volume(state), rounded, 1e-3) << state.dump(2);
    EXPECT_EQ(test::feature_shown(state, "Fillet1").first, "ok");

    test::sketch_fillet_corner(qa, "Extrude1", {120, 80, 0}, "10");
    state = settled_state(qa);
    const auto [fillet_state, error] = test::feature_shown(state, "Fillet1");
    EXPECT_EQ(fillet_state, "error") << state.dump(2);
    EXPECT_TRUE(error.ends_with("an edge reference no longer matches the model (topology changed)")) << error;
    EXPECT_EQ(state["rebuild_errors"], 1) << state.dump(2);
    EXPECT_NEAR(volume(state), (9600 - (100 - 25 * std::numbers::pi)) * 4, 1e-3) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(StaleReferencesProgram, AHoleCentreBesideThePlateFailsTheHole) {
    Saved s(10);
    s.holes(kCorners);
    START_PROGRAM(qa, dir, s.save(dir / "holes.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    const double four = (9600 - 4 * std::numbers::pi * 16) * 10;
    ASSERT_NEAR(volume(state), four, 1e-3) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Positions"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "command", {{"name", "Point"}});
    ok(qa, "pick_world", {{"x", 150.0}, {"y", 65.0}, {"z", 10.0}});
    EXPECT_EQ(ok(qa, "command", {{"name", "Exit Sketch"}})["mode"], "Part");
    state = settled_state(qa);
    const auto [hole_state, error] = test::feature_shown(state, "Hole1");
    EXPECT_EQ(hole_state, "error") << state.dump(2);
    // The point lies where the pick's pixel put it, within a few micrometres of (150, 65), and is
    // named as the status line names positions: in the part's millimetres to three decimals, not
    // the sketch frame's rounding ("149.99998954140983").
    std::smatch at;
    ASSERT_TRUE(std::regex_search(error, at,
                                  std::regex("hole feature: the hole at \\((-?[0-9]+(?:\\.[0-9]{1,3})?) mm, "
                                             "(-?[0-9]+(?:\\.[0-9]{1,3})?) mm\\) does not intersect the target "
                                             "body; no material would be removed$")))
        << error;
    EXPECT_NEAR(std::stod(at[1].str()), 150, 1e-3);
    EXPECT_NEAR(std::stod(at[2].str()), 65, 1e-3);
    EXPECT_NEAR(volume(state), 96000, 1e-3) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(StaleReferencesProgram, SuppressingTheHolesKeepsTheRoundsAndTheBosses) {
    Saved s(4);
    const FeatureId hole = s.holes(kCorners);
    const FeatureId rounds =
        insert_feature_node(s.part, "Fillet1", Fillet{.edges = s.vertical_edges(hole), .radius = 5});
    const PlaneRef face =
        plane_ref::Face{s.top(rounds, 9600 - 4 * std::numbers::pi * 16 - 4 * (25 - 25 * std::numbers::pi / 4))};
    sketch::Sketch circle = new_sketch_for_plane(s.part, face);
    circle.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{30, 40}, 5}});
    const SketchId boss_sketch =
        add_sketch(s.part, SketchNode{.name = "Sketch3", .sketch = std::move(circle), .plane = face});
    const FeatureId boss =
        insert_feature_node(s.part, "Boss-Extrude1", ExtrudeBoss{.sketch = boss_sketch, .distance = 5});
    insert_feature_node(s.part, "LPattern1",
                        LinearPattern{.feature = boss, .direction = {1, 0, 0}, .count = 3, .spacing = 30});
    START_PROGRAM(qa, dir, s.save(dir / "bosses.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    const double rounds_loss = 4 * (25 - 25 * std::numbers::pi / 4) * 4;
    const double bosses = 3 * std::numbers::pi * 25 * 5;
    const double whole = 38400 - 4 * std::numbers::pi * 16 * 4 - rounds_loss + bosses;
    ASSERT_NEAR(volume(state), whole, 1e-3) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
    state = settled_state(qa);
    for (const char* name : {"Fillet1", "Boss-Extrude1", "LPattern1"})
        EXPECT_EQ(test::feature_shown(state, name), (std::pair<std::string, std::string>{"ok", ""}))
            << name << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), 38400 - rounds_loss + bosses, 1e-3) << state.dump(2);

    // Made 8 thick meanwhile through Extrude1's page: the rounds and bosses follow the plate.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "8"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), 76800 - 2 * rounds_loss + bosses, 1e-3) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Unsuppress"}});
    state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), 76800 - 8 * 4 * std::numbers::pi * 16 - 2 * rounds_loss + bosses, 1e-3) << state.dump(2);
    // Back to 4 thick, the part is the one first opened.
    ok(qa, "command", {{"name", "Undo"}});
    ok(qa, "command", {{"name", "Undo"}});
    ok(qa, "command", {{"name", "Undo"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), whole, 1e-3) << state.dump(2);
    // The references still name Hole1: saved, the part holds the rounds' picks as they were.
    const Document saved = test::saved_part(qa);
    for (const GeometryRef& edge : std::get<Fillet>(find_feature(saved, rounds)->def).edges)
        EXPECT_EQ(edge.owning_feature, hole);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

// Opened, the part is rebuilt from nothing: the first pass fails the pocket, whose face names the
// suppressed Hole1, and all that stands on it; the next builds them on the plate before the holes.
// The chamfer, after the row on the same body, must wait for the row there too: built beside it
// on the body as the boss left it, it took the two further bosses away again while every feature
// said "ok".
TEST_F(StaleReferencesProgram, APartOpenedWithItsHolesSuppressedKeepsTheRowUnderTheLaterChamfer) {
    const double pi = std::numbers::pi;
    Saved s(4);
    const FeatureId hole = s.holes(kCorners);
    const PlaneRef holed = plane_ref::Face{s.top(hole, 9600 - 4 * pi * 16)};
    sketch::Sketch square = new_sketch_for_plane(s.part, holed);
    sketch::add_corner_rectangle(square, {50, 30}, {70, 50});
    const SketchId square_sketch =
        add_sketch(s.part, SketchNode{.name = "Sketch3", .sketch = std::move(square), .plane = holed});
    const FeatureId pocket =
        insert_feature_node(s.part, "Cut1", ExtrudeCut{.sketch = square_sketch, .distance = 2, .reverse = true});
    const PlaneRef pocketed = plane_ref::Face{s.top(pocket, 9600 - 4 * pi * 16 - 400)};
    sketch::Sketch circle = new_sketch_for_plane(s.part, pocketed);
    circle.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{20, 20}, 5}});
    const SketchId circle_sketch =
        add_sketch(s.part, SketchNode{.name = "Sketch4", .sketch = std::move(circle), .plane = pocketed});
    const FeatureId boss =
        insert_feature_node(s.part, "Boss-Extrude1", ExtrudeBoss{.sketch = circle_sketch, .distance = 5});
    insert_feature_node(s.part, "LPattern1",
                        LinearPattern{.feature = boss, .direction = {0, 1, 0}, .count = 3, .spacing = 20});
    // The first boss's top rim, as a pick records it: its midpoint and its length.
    const GeometryRef rim{.owning_feature = boss,
                          .kind = TopoKind::Edge,
                          .hint = TopoHint{.point = {15, 20, 9}, .measure = 10 * pi, .index_at_creation = 0}};
    insert_feature_node(s.part, "Chamfer1", Chamfer{.edges = {rim}, .distance = 0.5});
    find_feature(s.part, hole)->suppressed = true;
    START_PROGRAM(qa, dir, s.save(dir / "pocketed.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    for (const char* name : {"Cut1", "Boss-Extrude1", "LPattern1", "Chamfer1"})
        EXPECT_EQ(test::feature_shown(state, name), (std::pair<std::string, std::string>{"ok", ""}))
            << name << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    // The plate less the pocket, three bosses Ø10 x 5, less the chamfer: a ring of triangles
    // 0.5² / 2 whose centroid lies 0.5 / 3 inside the rim.
    const double chamfer = 2 * pi * (5 - 0.5 / 3) * 0.5 * 0.5 / 2;
    const double holeless = 38400 - 20 * 20 * 2 + 3 * pi * 25 * 5 - chamfer;
    EXPECT_NEAR(volume(state), holeless, 1e-3) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Unsuppress"}});
    state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), holeless - 4 * pi * 16 * 4, 1e-3) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
