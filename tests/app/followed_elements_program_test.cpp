// A round keeps its edge through an upstream edit that turns it into an arc of itself, end to
// end: the real program in test mode on a saved stepped shaft turned about z (Ø40 for z 0..30,
// Ø30 up to z 70, Ø20 up to z 100) with an R2 round in the corner where the Ø30 part meets the
// Ø40 shoulder, driven through the feature page and read back from the state reports and files:
// - Revolve1 turned 270° instead of a full turn: the round stays "ok" on its own circle, now a
//   270° arc (not on the shoulder's outer circle, whose arc is as long as the full circle was),
//   and the part has the hand volume; the saved part keeps the circle as picked and reads back the same;
// - turned back to 360°, the full round returns.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
#include "support/stepped_shaft.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FollowedElementsProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;

fs::path save_shaft(const fs::path& path) {
    Document part = new_part_document("Shaft");
    sketch::Sketch profile = sketch::new_sketch();
    sketch::entities_from_segments(profile, test::stepped_shaft_profile());
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(profile), plane_ref::Reference{RefPlane::XZ}, true});
    const FeatureId revolve = insert_feature_node(part, "Revolve1", test::stepped_shaft_revolve(sketch));
    // The corner circle r 15 at z 30, by the midpoint and length a pick of it records.
    insert_feature_node(part, "Fillet1",
                        Fillet{.edges = {GeometryRef{.owning_feature = revolve,
                                                     .kind = TopoKind::Edge,
                                                     .hint = TopoHint{.point = {-15, 0, 30},
                                                                      .direction = std::nullopt,
                                                                      .measure = 30 * kPi,
                                                                      .index_at_creation = 0}}},
                               .radius = 2});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

void turn(test::QaRun& qa, const std::string& degrees) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Revolve1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Angle"}, {"value", degrees}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
}

TEST_F(FollowedElementsProgram, ARoundOnAShoulderCircleStaysOnItsArcWhenTheRevolveTurnsLess) {
    START_PROGRAM(qa, dir, save_shaft(dir / "shaft.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), test::rounded_stepped_shaft(360), 1e-3) << state.dump(2);
    ASSERT_EQ(test::feature_shown(state, "Fillet1"), (std::pair<std::string, std::string>{"ok", ""}));

    turn(qa, "270");
    state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    for (const char* name : {"Revolve1", "Fillet1"})
        EXPECT_EQ(test::feature_shown(state, name), (std::pair<std::string, std::string>{"ok", ""})) << name;
    // On the outer circle the round would take 79.1 mm³ away where it adds 62.5.
    EXPECT_NEAR(volume(state), test::rounded_stepped_shaft(270), 1e-3) << state.dump(2);

    // The part keeps the round's edge as it was picked, the whole circle of r 15 at z 30: no
    // rebuild rewrites a reference, so the same file builds the same part whatever edits led to it.
    const Document saved = saved_part(qa);
    const TopoHint& hint = std::get<Fillet>(saved.features.at(1).def).edges.at(0).hint;
    EXPECT_NEAR(hint.point[2], 30, 1e-6);
    EXPECT_NEAR(hint.measure, 2 * kPi * 15, 1e-6);
    const std::string path = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", path}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(test::feature_shown(state, "Fillet1"), (std::pair<std::string, std::string>{"ok", ""}));
    EXPECT_NEAR(volume(state), test::rounded_stepped_shaft(270), 1e-3) << state.dump(2);

    turn(qa, "360");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_shown(state, "Fillet1"), (std::pair<std::string, std::string>{"ok", ""}));
    EXPECT_NEAR(volume(state), test::rounded_stepped_shaft(360), 1e-3) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
