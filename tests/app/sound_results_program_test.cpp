// A body the program says "ok" for is a sound solid, end to end: the real program in test mode on
// saved parts, read back from the state report (each feature's state and error as the tree shows
// them, the part's volume) and from the saved file rebuilt outside the program:
// - a Ø200 hole on a 160 x 100 plate, its rim just touching the plate's far edge, leaves the two
//   slivers at the far corners, 10 thick and after the plate is made 15 thick;
// - an R5 round on the outside of a 1 mm shelled wall would cut into the cavity: the round fails
//   with the reason and the field to change, the box stays as the shell left it, and a smaller
//   radius typed on the round's page builds it.
#include <gtest/gtest.h>

#include <cmath>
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

namespace cad {
namespace {

using SoundResultsProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;

using Rows = std::vector<std::pair<std::string, std::string>>;

// The block from `a` to `b`, `depth` high, as Extrude1 of Sketch1 on the XY plane.
FeatureId block(Document& part, Vec2 a, Vec2 b, double depth) {
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, a, b);
    const SketchId base = add_sketch(
        part, SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
    return insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = base, .distance = depth});
}

void edit_value(test::QaRun& qa, const std::string& feature, const std::string& field, const std::string& value) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", field}, {"value", value}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
}

TEST_F(SoundResultsProgram, AHoleWhoseRimTouchesThePlatesEdgeLeavesTheCornerSlivers) {
    Document part = new_part_document("Plate");
    const FeatureId plate = block(part, {0, 0}, {160, 100}, 10);
    const SketchId centre =
        test::point_on_plane(part, plane_ref::Face{test::face_hint(plate, {80, 50, 10}, {0, 0, 1}, 16000)}, {60, 50});
    insert_feature_node(part, "Hole1", Hole{.sketch = centre, .kind = hole_kind::Through{.diameter = 200}});
    ASSERT_TRUE(save_part_file(part, dir / "plate.cadpart"));
    START_PROGRAM(qa, dir, dir / "plate.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    // The circle of radius 100 about (60, 50) covers the plate but for the slivers beyond it at
    // x = 160: the 100 x 100 square right of its centre less the circle within |y - 50| <= 50,
    // 50 √7500 + 100² asin(1/2).
    const double slivers = 100 * 100 - (50 * std::sqrt(7500.0) + 100 * 100 * kPi / 6);
    Json state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), (Rows{{"Extrude1", "ok"}, {"Hole1", "ok"}})) << state.dump(2);
    EXPECT_NEAR(volume(state), slivers * 10, 1e-2);

    edit_value(qa, "Extrude1", "Distance", "15");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), (Rows{{"Extrude1", "ok"}, {"Hole1", "ok"}})) << state.dump(2);
    EXPECT_NEAR(volume(state), slivers * 15, 1e-2);
    EXPECT_NEAR(test::rebuilt_volume(qa), slivers * 15, 1e-2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(SoundResultsProgram, ARoundThatWouldCutIntoTheCavityFailsWithWhatToChange) {
    Document part = new_part_document("Box");
    const FeatureId box = block(part, {-40, -30}, {40, 30}, 8);
    insert_feature_node(
        part, "Shell1",
        Shell{.faces = {test::face_hint(box, {0, 0, 8}, {0, 0, 1}, 4800)}, .thickness = 1, .outward = false});
    insert_feature_node(part, "Fillet1", Fillet{.edges = {test::edge_hint(box, {40, -30, 4}, 8)}, .radius = 5});
    ASSERT_TRUE(save_part_file(part, dir / "box.cadpart"));
    START_PROGRAM(qa, dir, dir / "box.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    // The box hollowed 1 from its open top: 80 · 60 · 8 less the cavity 78 · 58 · 7.
    const double shelled = 80 * 60 * 8 - 78 * 58 * 7;
    Json state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state),
              (Rows{{"Extrude1", "ok"},
                    {"Shell1", "ok"},
                    {"Fillet1",
                     "operation failed: the result is not a valid solid: its faces would run into one another; this "
                     "size is infeasible here. Fillet1's Radius of 5 mm is too large for the selected edges: enter a "
                     "smaller Radius."}}))
        << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 1);
    EXPECT_NEAR(volume(state), shelled, 1e-3);

    // R2 about (38, -28) keeps the inner corner (39, -29) inside the wall: the round builds.
    edit_value(qa, "Fillet1", "Radius", "2");
    state = settled_state(qa);
    EXPECT_EQ(test::feature_rows(state), (Rows{{"Extrude1", "ok"}, {"Shell1", "ok"}, {"Fillet1", "ok"}}))
        << state.dump(2);
    const double rounded = shelled - (4 - kPi) * 8;
    EXPECT_NEAR(volume(state), rounded, 1e-3);
    EXPECT_NEAR(test::rebuilt_volume(qa), rounded, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
