// Feature pages end to end: the real program in test mode on a saved part whose Sketch1 on Top
// holds a fully dimensioned 100 x 50 rectangle, driven only through the test mode's verbs and
// read back from its state reports and the files it saves:
// - Extrude with Sketch1 selected opens the page of "Extrude1"; a distance of 25 and OK add one
//   feature and a 125,000 mm³ block;
// - the feature's edit page takes a distance of 10 (50,000 mm³); Undo brings 125,000 back;
// - Cut on the block's top face makes a profile sketch there and Cancel takes it away again;
// - saved and opened again, the feature and the volume read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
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
using FeaturePagesProgram = test::ProgramTest;

// Sketch1 on Top: a 100 x 50 rectangle with its bottom left corner on the origin, level and
// plumb, its width and height dimensioned: nothing in it moves.
fs::path save_fixture(const fs::path& path) {
    using R = sketch::PointRoleKind;
    Document part = new_part_document("Plate");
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
    add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(FeaturePagesProgram, ExtrudeEditUndoCutCancelSaveReopen) {
    const fs::path fixture = save_fixture(dir / "plate.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    // With Sketch1 selected, Extrude opens the page of a new feature at its defaults.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}});
    const Json started = ok(qa, "command", {{"name", "Extrude"}});
    EXPECT_EQ(status_of(started), "Extruded Boss/Base: set the depth, then accept the preview") << started.dump(2);
    Json state = ok(qa, "state");
    EXPECT_EQ(state["data"]["part"]["feature_draft"], Json({{"kind", "Extrude"}, {"name", "Extrude1"}}))
        << state.dump(2);

    // A depth of 25 and OK: one feature, the block.
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "25"}});
    // The status line names the new feature until the rebuild it asks for reports there.
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"Extrude1"}) << state.dump(2);
    EXPECT_NEAR(volume(state), 125000.0, 1e-3);
    EXPECT_TRUE(state["data"]["part"]["feature_draft"].is_null());

    // Its edit page: a depth of 10, accepted as one edit.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "10"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 50000.0, 1e-3);

    ok(qa, "command", {{"name", "Undo"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 125000.0, 1e-3);

    // Cut on the top face: a profile sketch is made there; Cancel takes it away again.
    const std::size_t sketches_before = saved_part(qa).sketches.size();
    // A click on empty space first: the still selected Extrude1 shows its depth arrow, whose tip
    // sits on the top face's centre and takes the click there.
    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    ok(qa, "pick_world", {{"x", 50.0}, {"y", 25.0}, {"z", 25.0}});
    const Json cut = ok(qa, "command", {{"name", "Cut"}});
    EXPECT_EQ(cut["mode"], "SketchEdit") << cut.dump(2);
    EXPECT_EQ(status_of(cut), "Cut profile: sketch the closed shape, then Exit Sketch") << cut.dump(2);
    // Leaving the sketch opens the cut's page, set to go through everything; Cancel rolls the part
    // back to before the sketch.
    const Json page = ok(qa, "command", {{"name", "Exit Sketch"}});
    EXPECT_EQ(status_of(page), "Extruded Cut: Through All is ready; adjust the cut, then accept the preview")
        << page.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    state = settled_state(qa);
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);
    const Document after_cancel = saved_part(qa);
    EXPECT_EQ(after_cancel.sketches.size(), sketches_before) << "the cut's profile sketch is gone";
    EXPECT_EQ(after_cancel.features.size(), 1u);

    // Saved and opened again: the same feature and volume.
    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "save_as", {{"path", (qa.dir() / "copy.cadpart").string()}});
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), std::vector<std::string>{"Extrude1"});
    EXPECT_NEAR(volume(state), 125000.0, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
