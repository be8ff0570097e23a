// Fillet, Chamfer and Shell end to end: the real program in test mode on a saved part holding a
// 100 x 50 x 25 block (a fully dimensioned rectangle on Top, extruded 25), driven only through
// the test mode's verbs and read back from its state reports and saved files:
// - a top edge picked in the view, Fillet, radius 5, OK: "Fillet1 created" and the volume drops by
//   the fillet's cross-section (1 - pi/4) * 5^2 times the edge's 100 mm;
// - the opposite top edge, Chamfer, its "Angle Distance" type at 2 mm and 45 degrees: a 2 x 2
//   triangular prism less;
// - the top face, Shell 2 mm thick grown outward: the block's wall;
// - saved and opened again, the three features and the volume read back.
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
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FilletProgram = test::ProgramTest;

fs::path save_block(const fs::path& path) {
    using R = sketch::PointRoleKind;
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId bottom = sketch::add_entity(s, {sketch::Line{{0, 0}, {100, 0}}});
    const SketchEntityId right = sketch::add_entity(s, {sketch::Line{{100, 0}, {100, 50}}});
    const SketchEntityId top = sketch::add_entity(s, {sketch::Line{{100, 50}, {0, 50}}});
    const SketchEntityId left = sketch::add_entity(s, {sketch::Line{{0, 50}, {0, 0}}});
    const SketchEntityId sides[] = {bottom, right, top, left};
    for (int i = 0; i < 4; ++i)
        sketch::add_constraint(s, sketch::Coincident{{sides[i], R::End}, {sides[(i + 1) % 4], R::Start}});
    sketch::add_constraint(s, sketch::Coincident{{s.origin, R::Position}, {bottom, R::Start}});
    for (const SketchEntityId& l : {bottom, top})
        sketch::add_constraint(s, sketch::Horizontal{{l, R::Start}, {l, R::End}});
    for (const SketchEntityId& l : {right, left})
        sketch::add_constraint(s, sketch::Vertical{{l, R::Start}, {l, R::End}});
    sketch::add_constraint(s, sketch::Distance{{bottom, R::Start}, {bottom, R::End}, 100});
    sketch::add_constraint(s, sketch::Distance{{left, R::Start}, {left, R::End}, 50});
    sketch::solve_sketch_after_edit(s);
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 25;
    insert_feature_node(part, "Extrude1", std::move(boss));
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(FilletProgram, FilletChamferShellSaveReopen) {
    const fs::path fixture = save_block(dir / "block.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), 125000.0, 1e-3) << state.dump(2);

    // The front top edge, then Fillet: the page opens with the edge in its box.
    ok(qa, "pick_world", {{"x", 50.0}, {"y", 0.0}, {"z", 25.0}});
    const Json fillet = ok(qa, "command", {{"name", "Fillet"}});
    EXPECT_EQ(status_of(fillet), "Fillet: set the radius, then OK") << fillet.dump(2);
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "5"}});
    // The status line names the new feature until the rebuild it asks for reports there.
    const Json accepted = ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const std::string said = status_of(accepted);
    EXPECT_TRUE(said == "Fillet1 created" || said.starts_with("Rebuilt ")) << accepted.dump(2);
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1"})) << state.dump(2);
    const double filleted = 125000.0 - (1 - std::numbers::pi / 4) * 25 * 100;
    EXPECT_NEAR(volume(state), filleted, 1e-2);

    // The back top edge, Chamfer at 2 mm and 45 degrees through its "Angle Distance" type.
    ok(qa, "pick_world", {{"x", 50.0}, {"y", 50.0}, {"z", 25.0}});
    const Json chamfer = ok(qa, "command", {{"name", "Chamfer"}});
    EXPECT_EQ(status_of(chamfer), "Chamfer: set the distances, then OK") << chamfer.dump(2);
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Angle Distance"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "2"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 3u) << state.dump(2);
    const double chamfered = filleted - 0.5 * 2 * 2 * 100;
    EXPECT_NEAR(volume(state), chamfered, 1e-2);

    // The top face (between the fillet and the chamfer) removed, a 2 mm wall grown outward: the
    // block becomes the hollow of an open box.
    ok(qa, "pick_world", {{"x", 50.0}, {"y", 25.0}, {"z", 25.0}});
    ok(qa, "command", {{"name", "Shell"}});
    ok(qa, "set_value", {{"name", "Wall thickness"}, {"value", "2"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Shell outward"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 4u) << state.dump(2);
    const double shelled = volume(state);
    EXPECT_GT(shelled, 0.0);
    EXPECT_LT(shelled, chamfered / 2) << "a 2 mm wall is far less than half of the solid block";

    // Saved and opened again: the same features and volume.
    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state).size(), 4u);
    EXPECT_NEAR(volume(state), shelled, 1e-6 * shelled);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
