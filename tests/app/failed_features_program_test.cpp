// A failure takes only what used it, end to end: the real program in test mode on saved plates,
// driven through the feature tree's menus, the sketch tools and Confirm Delete, read back from
// the state report (each feature's state and error as the tree shows them, the part's volume)
// and from the saved file rebuilt outside the program:
// - a step cut suppressed fails the chamfer on its edge; the round on a plate edge picked on the
//   chamfer's result stays, and Unsuppress gives the part back;
// - a sketch fillet on the base corner fails the chamfer on that corner alone: the hole sketched
//   on the top face as the chamfer left it, the round and the hole after it stay;
// - a pattern's seed pocket suppressed fails the pattern alone; the boss suppressed then fails
//   its mirror and circular pattern alone;
// - the seed of a circular pattern deleted fails the pattern and keeps the bosses on its result
//   or between the seed and the pattern, and Confirm Delete names the pattern alone as failing;
// - the pocket suppressed, its failed pattern deleted and the pocket unsuppressed is a pocket
//   again, as in the file.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/plane_sketches.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FailedFeaturesProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;

// Each feature's name with its state as the tree shows it: "ok", "suppressed" or the error text.
using Rows = std::vector<std::pair<std::string, std::string>>;

Rows all_ok(const std::vector<std::string>& names) {
    Rows out;
    for (const std::string& name : names) out.emplace_back(name, "ok");
    return out;
}

struct Plate {
    Document part = new_part_document("Plate");
    std::vector<std::string> names;

    FeatureId add(const std::string& name, FeatureDef def) {
        names.push_back(name);
        return insert_feature_node(part, name, std::move(def));
    }
    SketchId circle_on(const GeometryRef& top, Vec2 centre, double radius) {
        return test::circle_on_plane(part, plane_ref::Face{top}, centre, radius);
    }
    SketchId point_on(const GeometryRef& top, Vec2 at) { return test::point_on_plane(part, plane_ref::Face{top}, at); }
    SketchId rect_on(const GeometryRef& top, Vec2 a, Vec2 b) {
        return test::rectangle_on_plane(part, plane_ref::Face{top}, a, b);
    }
    FeatureId extrude(Vec2 a, Vec2 b) {
        sketch::Sketch outline = sketch::new_sketch();
        sketch::add_corner_rectangle(outline, a, b);
        const SketchId base = add_sketch(
            part,
            SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
        return add("Extrude1", ExtrudeBoss{.sketch = base, .distance = 10});
    }
    fs::path save(const fs::path& path) const {
        auto saved = save_part_file(part, path);
        EXPECT_TRUE(saved) << saved.error().to_string();
        return path;
    }
};

Mirror mirror_about_xz(const FeatureId& feature) {
    Mirror out;
    out.features = {feature};
    out.plane = RefPlane::XZ;
    return out;
}

// `count` of the feature about the z axis, over a full turn.
CircularPattern about_z(const FeatureId& feature, std::uint32_t count) {
    CircularPattern out;
    out.feature = feature;
    out.axis_dir = {0, 0, 1};
    out.count = count;
    out.total_angle = 2 * kPi;
    return out;
}

// The plate's top face as the feature `owner` left it, 120 x 80 about `centre`.
GeometryRef top(const FeatureId& owner, Vec2 centre) {
    return test::face_hint(owner, {centre[0], centre[1], 10}, {0, 0, 1}, 9600);
}

void start(test::QaRun& qa) { ok(qa, "resize", {{"width", 1024}, {"height", 720}}); }

void tree_menu(test::QaRun& qa, const std::string& feature, const std::string& item) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", item}});
}

// Delete through Confirm Delete, which names the features that will fail and no others.
void delete_from_tree(test::QaRun& qa, const std::string& feature, const std::vector<std::string>& failing,
                      const std::vector<std::string>& staying) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}});
    ok(qa, "command", {{"name", "Delete"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Are you sure you want to delete '" + feature + "'?"));
    for (const std::string& name : failing)
        EXPECT_TRUE(test::qa_shows(qa, "Label", name + " \u2014 child feature, fails to rebuild")) << name;
    for (const std::string& name : staying)
        EXPECT_FALSE(test::qa_shows(qa, "Label", name + " \u2014 child feature, fails to rebuild")) << name;
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
}

const double kRound = (4 - kPi) * 120;  // an R2 round along a 120 mm edge

TEST_F(FailedFeaturesProgram, SuppressingAStepCutFailsTheChamferOnItsEdgeAndKeepsTheRound) {
    Plate p;
    const FeatureId extrude = p.extrude({0, 0}, {120, 80});
    const FeatureId cut = p.add(
        "Cut1",
        ExtrudeCut{.sketch = p.rect_on(top(extrude, {60, 40}), {110, -1}, {121, 81}), .distance = 5, .reverse = true});
    const FeatureId chamfer =
        p.add("Chamfer1", Chamfer{.edges = {test::edge_hint(cut, {110, 40, 10}, 80)}, .distance = 2});
    p.add("Fillet1", Fillet{.edges = {test::edge_hint(chamfer, {60, 0, 0}, 120)}, .radius = 2});
    START_PROGRAM(qa, dir, p.save(dir / "step.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    const double whole = 96000 - 4000 - 160 - kRound;
    ASSERT_EQ(test::feature_rows(state), all_ok(p.names)) << state.dump(2);
    EXPECT_NEAR(volume(state), whole, 1e-3);

    tree_menu(qa, "Cut1", "Suppress");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state),
              (Rows{{"Extrude1", "ok"},
                    {"Cut1", "suppressed"},
                    {"Chamfer1", "reference could not be resolved: referenced feature 'Cut1' is suppressed"},
                    {"Fillet1", "ok"}}))
        << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 1);
    EXPECT_NEAR(volume(state), 96000 - kRound, 1e-3);
    EXPECT_NEAR(test::rebuilt_volume(qa), 96000 - kRound, 1e-3);

    tree_menu(qa, "Cut1", "Unsuppress");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), all_ok(p.names)) << state.dump(2);
    EXPECT_NEAR(volume(state), whole, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(FailedFeaturesProgram, ASketchFilletOnTheCornerFailsTheChamferThereAlone) {
    Plate p;
    const FeatureId extrude = p.extrude({0, 0}, {120, 80});
    const FeatureId chamfer =
        p.add("Chamfer1", Chamfer{.edges = {test::edge_hint(extrude, {120, 80, 5}, 10)}, .distance = 5});
    const FeatureId cut = p.add("Cut1", ExtrudeCut{.sketch = p.circle_on(top(chamfer, {60, 40}), {60, 40}, 10),
                                                   .end = extrude_end::ThroughAll{}});
    const FeatureId round = p.add("Fillet1", Fillet{.edges = {test::edge_hint(cut, {60, 0, 0}, 120)}, .radius = 2});
    p.add("Hole1",
          Hole{.sketch = p.point_on(top(round, {60, 40}), {20, 20}), .kind = hole_kind::Through{.diameter = 6}});
    START_PROGRAM(qa, dir, p.save(dir / "chamfered.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    const double holes = kPi * 100 * 10 + kPi * 9 * 10;
    ASSERT_EQ(test::feature_rows(state), all_ok(p.names)) << state.dump(2);
    EXPECT_NEAR(volume(state), 96000 - 125 - holes - kRound, 1e-3);

    test::sketch_fillet_corner(qa, "Extrude1", {120, 80, 0}, "10");
    state = settled_state(qa);
    Rows rows = all_ok(p.names);
    rows[1].second = "an edge reference no longer matches the model (topology changed)";
    EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
    const double rounded = (9600 - (100 - 25 * kPi)) * 10 - holes - kRound;
    EXPECT_NEAR(volume(state), rounded, 1e-3);
    EXPECT_NEAR(test::rebuilt_volume(qa), rounded, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

// The plate 120 x 80 x 10 about the origin: Cut1 a 10 x 10 x 3 pocket and LPattern1 three of it
// 20 apart, Hole1 Ø6, Boss1 Ø10 x 5, its Mirror1 about XZ and CPattern1 two of it about z,
// Boss2 Ø8 x 5 at the centre; each sketch on the top face as the feature before left it.
Plate patterned_plate() {
    Plate p;
    const FeatureId extrude = p.extrude({-60, -40}, {60, 40});
    const FeatureId cut = p.add(
        "Cut1",
        ExtrudeCut{.sketch = p.rect_on(top(extrude, {0, 0}), {-50, -30}, {-40, -20}), .distance = 3, .reverse = true});
    const FeatureId row =
        p.add("LPattern1", LinearPattern{.feature = cut, .direction = {1, 0, 0}, .count = 3, .spacing = 20});
    const FeatureId hole = p.add(
        "Hole1", Hole{.sketch = p.point_on(top(row, {0, 0}), {0, 25}), .kind = hole_kind::Through{.diameter = 6}});
    const FeatureId boss =
        p.add("Boss1", ExtrudeBoss{.sketch = p.circle_on(top(hole, {0, 0}), {30, 20}, 5), .distance = 5});
    p.add("Mirror1", mirror_about_xz(boss));
    const FeatureId turned = p.add("CPattern1", about_z(boss, 2));
    p.add("Boss2", ExtrudeBoss{.sketch = p.circle_on(top(turned, {0, 0}), {0, 0}, 4), .distance = 5});
    return p;
}

const double kPocket = 300;
const double kBoss = kPi * 25 * 5;
const double kPatternedPlate = 96000 - 3 * kPocket - kPi * 9 * 10 + 3 * kBoss + kPi * 16 * 5;

TEST_F(FailedFeaturesProgram, ASuppressedSeedFailsItsPatternAloneAndASuppressedBossItsMirrorAndPattern) {
    const Plate p = patterned_plate();
    START_PROGRAM(qa, dir, p.save(dir / "patterned.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    ASSERT_EQ(test::feature_rows(state), all_ok(p.names)) << state.dump(2);
    EXPECT_NEAR(volume(state), kPatternedPlate, 1e-3);

    tree_menu(qa, "Cut1", "Suppress");
    state = settled_state(qa);
    Rows rows = all_ok(p.names);
    rows[1].second = "suppressed";
    rows[2].second = "reference could not be resolved: referenced feature 'Cut1' is suppressed";
    EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
    EXPECT_NEAR(volume(state), kPatternedPlate + 3 * kPocket, 1e-3);

    tree_menu(qa, "Cut1", "Unsuppress");
    tree_menu(qa, "Boss1", "Suppress");
    state = settled_state(qa);
    rows = all_ok(p.names);
    rows[4].second = "suppressed";
    rows[5].second = rows[6].second = "reference could not be resolved: referenced feature 'Boss1' is suppressed";
    EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
    EXPECT_NEAR(volume(state), kPatternedPlate - 3 * kBoss, 1e-3);
    EXPECT_NEAR(test::rebuilt_volume(qa), kPatternedPlate - 3 * kBoss, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

// Boss1 Ø10 x 5 at (30, 0) and CPattern1 four of it about z; Boss2 Ø8 x 5 at the centre and
// Boss3 Ø6 x 5 at (45, 30), each on the top face as the feature before left it: after the
// pattern, or between the seed and the pattern.
Plate turned_plate(bool bosses_first) {
    Plate p;
    const FeatureId extrude = p.extrude({-60, -40}, {60, 40});
    const FeatureId seed =
        p.add("Boss1", ExtrudeBoss{.sketch = p.circle_on(top(extrude, {0, 0}), {30, 0}, 5), .distance = 5});
    FeatureId last = bosses_first ? seed : p.add("CPattern1", about_z(seed, 4));
    last = p.add("Boss2", ExtrudeBoss{.sketch = p.circle_on(top(last, {0, 0}), {0, 0}, 4), .distance = 5});
    p.add("Boss3", ExtrudeBoss{.sketch = p.circle_on(top(last, {0, 0}), {45, 30}, 3), .distance = 5});
    if (bosses_first) p.add("CPattern1", about_z(seed, 4));
    return p;
}

void delete_the_seed(const test::TempDir& dir, bool bosses_first) {
    const Plate p = turned_plate(bosses_first);
    START_PROGRAM(qa, dir, p.save(dir / "turned.cadpart"));
    start(qa);
    Json state = settled_state(qa);
    const double small = kPi * 16 * 5 + kPi * 9 * 5;
    ASSERT_EQ(test::feature_rows(state), all_ok(p.names)) << state.dump(2);
    EXPECT_NEAR(volume(state), 96000 + 4 * kBoss + small, 1e-3);

    delete_from_tree(qa, "Boss1", {"CPattern1"}, {"Boss2", "Boss3"});
    state = settled_state(qa);
    std::vector<std::string> names = p.names;
    names.erase(names.begin() + 1);
    Rows rows = all_ok(names);
    for (auto& [name, shown] : rows)
        if (name == "CPattern1") shown = "reference could not be resolved: referenced feature 'Boss1' does not exist";
    EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
    EXPECT_NEAR(volume(state), 96000 + small, 1e-3);
    EXPECT_NEAR(test::rebuilt_volume(qa), 96000 + small, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(FailedFeaturesProgram, DeletingACircularPatternsSeedKeepsTheBossesOnThePattern) { delete_the_seed(dir, false); }

TEST_F(FailedFeaturesProgram, DeletingACircularPatternsSeedKeepsTheBossesBeforeThePattern) {
    delete_the_seed(dir, true);
}

TEST_F(FailedFeaturesProgram, UnsuppressAfterDeletingTheFailedPatternBringsThePocketBack) {
    const Plate p = patterned_plate();
    START_PROGRAM(qa, dir, p.save(dir / "patterned.cadpart"));
    start(qa);
    ASSERT_NEAR(volume(settled_state(qa)), kPatternedPlate, 1e-3);

    tree_menu(qa, "Cut1", "Suppress");
    delete_from_tree(qa, "LPattern1", {}, {"Hole1", "Boss1", "Mirror1", "CPattern1", "Boss2"});
    Json state = settled_state(qa);
    std::vector<std::string> names = p.names;
    names.erase(names.begin() + 2);
    Rows rows = all_ok(names);
    rows[1].second = "suppressed";
    EXPECT_EQ(test::feature_rows(state), rows) << state.dump(2);
    const double plate = kPatternedPlate + 3 * kPocket;
    EXPECT_NEAR(volume(state), plate, 1e-3);

    tree_menu(qa, "Cut1", "Unsuppress");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), all_ok(names)) << state.dump(2);
    EXPECT_NEAR(volume(state), plate - kPocket, 1e-3);
    EXPECT_NEAR(test::rebuilt_volume(qa), plate - kPocket, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
