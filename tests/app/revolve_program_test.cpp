// Revolve end to end: the real program in test mode on a saved part whose Sketch1 on the front
// plane holds the rectangle x 10..20, z 0..30 beside two centerlines, the long one on the
// sketch's Y axis and a short one at x = 40; driven only through the test mode's verbs and read
// back from its state reports and the files it saves:
// - Revolve with Sketch1 selected opens the page with the long centerline pre-selected;
// - choosing the centerline at x = 40 in the Axes: list and an angle of 180, then OK, adds
//   Revolve1, a half ring of radii 20 and 30 and height 30: pi (30² - 20²) 30 / 2 mm³;
// - saved and opened again, the feature and the volume read back.
// Then Edit Feature on a saved half ring turned about the centerline at x = 40: the page shows
// the axis it turns about, a new angle is only previewed until Accept, Cancel leaves the half
// ring, and Accept makes the quarter ring one undo step. With nothing selected, Revolve takes the
// sketch row the tree made current.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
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
using RevolveProgram = test::ProgramTest;

fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Ring");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {10, 0}, {20, 30});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {0, 30}}, true, false});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{40, 0}, {40, 10}}, true, false});
    add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(RevolveProgram, ChooseTheAxisRevolveHalfATurnSaveReopen) {
    const fs::path fixture = save_fixture(dir / "ring.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}});
    const Json started = ok(qa, "command", {{"name", "Revolve"}});
    EXPECT_EQ(status_of(started),
              "Revolve: profile Sketch1; axis pre-selected: Centerline: sketch Y axis (vertical through origin)")
        << started.dump(2);

    // The Axis of Revolution box, then the other centerline from its list.
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Axis of Revolution"}});
    const Json chosen = ok(qa, "click", {{"role", "Button"}, {"name", "Centerline: vertical line at x = 40 mm"}});
    EXPECT_EQ(status_of(chosen), "Revolve: axis of revolution Centerline: vertical line at x = 40 mm")
        << chosen.dump(2);
    const Json angle = ok(qa, "set_value", {{"name", "Angle"}, {"value", "180"}});
    EXPECT_EQ(angle["data"]["value"], "180°") << angle.dump(2);

    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"Revolve1"}) << state.dump(2);
    const double half_ring = std::numbers::pi * (30.0 * 30.0 - 20.0 * 20.0) * 30.0 / 2.0;
    EXPECT_NEAR(volume(state), half_ring, half_ring * 1e-6) << state.dump(2);

    const Document saved_now = saved_part(qa);
    ASSERT_EQ(saved_now.features.size(), 1u);
    const auto* revolve = std::get_if<Revolve>(&saved_now.features[0].def);
    ASSERT_NE(revolve, nullptr);
    EXPECT_NEAR(revolve->angle, std::numbers::pi, 1e-12);
    EXPECT_NEAR(revolve->axis_origin[0], 40, 1e-12);

    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), std::vector<std::string>{"Revolve1"});
    EXPECT_NEAR(volume(state), half_ring, half_ring * 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(RevolveProgram, EditFeatureShowsItsAxisCancelKeepsTheRingAcceptIsOneStep) {
    auto fixture = load_part_file(save_fixture(dir / "ring.cadpart"));
    ASSERT_TRUE(fixture) << fixture.error().to_string();
    Document part = std::move(*fixture);
    Revolve revolve;
    revolve.sketch = part.sketches.begin()->first;
    revolve.axis_origin = {40, 0};
    revolve.axis_dir = {0, 1};
    revolve.angle = std::numbers::pi;
    insert_feature_node(part, "Revolve1", revolve);
    ASSERT_TRUE(save_part_file(part, dir / "half.cadpart"));
    START_PROGRAM(qa, dir, dir / "half.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const double half_ring = std::numbers::pi * (30.0 * 30.0 - 20.0 * 20.0) * 30.0 / 2.0;
    ASSERT_NEAR(volume(settled_state(qa)), half_ring, half_ring * 1e-6);

    const auto edit = [&] {
        ok(qa, "click", {{"role", "TreeItem"}, {"name", "Revolve1"}, {"button", "secondary"}});
        const Json opened = ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
        EXPECT_EQ(status_of(opened), "Edit Feature: preview changes, then accept or cancel") << opened.dump(2);
        EXPECT_TRUE(test::qa_shows(qa, "Label", "Axis: vertical line at x = 40 mm"));
        ok(qa, "set_value", {{"name", "Angle"}, {"value", "90"}});
    };
    edit();
    EXPECT_NEAR(volume(settled_state(qa)), half_ring, half_ring * 1e-6) << "only previewed";
    EXPECT_NEAR(std::get<Revolve>(saved_part(qa).features[0].def).angle, std::numbers::pi, 1e-12);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    EXPECT_NEAR(volume(settled_state(qa)), half_ring, half_ring * 1e-6);
    EXPECT_NEAR(std::get<Revolve>(saved_part(qa).features[0].def).angle, std::numbers::pi, 1e-12);

    edit();
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_NEAR(volume(settled_state(qa)), half_ring / 2, half_ring * 1e-6);
    EXPECT_NEAR(std::get<Revolve>(saved_part(qa).features[0].def).angle, std::numbers::pi / 2, 1e-12);
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(volume(settled_state(qa)), half_ring, half_ring * 1e-6) << "one undo step";
    ok(qa, "quit", {{"discard", true}});
}

// The sketch row last clicked in the tree stays the profile when a click beside the model has
// emptied the selection.
TEST_F(RevolveProgram, TheTreesCurrentSketchIsTheProfileWithNothingSelected) {
    const fs::path fixture = save_fixture(dir / "ring.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}});
    ok(qa, "click_viewport", {{"x", 0.05}, {"y", 0.95}});
    Json state = settled_state(qa);
    ASSERT_TRUE(state["data"]["part"]["selection"].empty()) << state.dump(2);
    const Json started = ok(qa, "command", {{"name", "Revolve"}});
    EXPECT_EQ(status_of(started),
              "Revolve: profile Sketch1; axis pre-selected: Centerline: sketch Y axis (vertical through origin)")
        << started.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
