// A jump of the part history to a row of the History list:
// - several steps at once, in both directions, with the selection and the feature edit dropped;
// - the present position and one beyond the history change nothing;
// - refused with the reason while a command waits for a plane, the part untouched;
// - sketch mode stays while its sketch exists; a jump past the sketch's creation leaves it, says
//   so, and ends the extrude that was drawing its profile there;
// - in assembly mode the assembly's history jumps, the part's stays.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/assembly_doc.h"
#include "document/history.h"
#include "document/undo.h"
#include "ui/commands/history_change.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

class HistoryChange : public ::testing::Test {
protected:
    void edit(std::string_view label, std::string value) {
        record_undo_and_apply(state.active_session().part_history(), label, state.active_session().part,
                              [&](Document& d) { d.globals["w"] = value; });
    }
    std::size_t undo_count() const { return state.active_session().part_history().undo_entries.size(); }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
};

TEST_F(HistoryChange, JumpsSeveralStepsBothWays) {
    edit("edit one", "1");
    edit("edit two", "2");
    edit("edit three", "3");
    state.active_session().selection = {SelectionItem::feature(FeatureId::new_id())};

    apply_history_change(state, 1);
    EXPECT_EQ(state.active_session().part.globals.at("w"), "1");
    EXPECT_EQ(undo_count(), 1u);
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "History position changed");

    apply_history_change(state, 3);
    EXPECT_EQ(state.active_session().part.globals.at("w"), "3");
    EXPECT_EQ(undo_count(), 3u);
}

TEST_F(HistoryChange, InAssemblyModeTheAssemblysHistoryJumps) {
    edit("edit part", "1");
    for (const char* name : {"one", "two", "three"})
        record_undo_and_apply(state.active_session().assembly_history(), std::string("rename to ") + name,
                              state.active_session().assembly(), [&](AssemblyDoc& a) { a.meta.name = name; });
    state.active_session().editor_mode = EditorMode::Assembly;

    apply_history_change(state, 1);
    EXPECT_EQ(state.active_session().assembly().meta.name, "one");
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().assembly_history().redo_entries.size(), 2u);
    EXPECT_EQ(state.status_text, "History position changed");
    EXPECT_EQ(undo_count(), 1u) << "the part's history stays";
    EXPECT_EQ(state.active_session().part.globals.at("w"), "1");

    apply_history_change(state, 3);
    EXPECT_EQ(state.active_session().assembly().meta.name, "three");
    state.status_text = "Ready";
    apply_history_change(state, 3);
    apply_history_change(state, 9);
    EXPECT_EQ(state.status_text, "Ready") << "the present position and one beyond change nothing";
}

TEST_F(HistoryChange, PresentPositionAndBeyondChangeNothing) {
    edit("edit one", "1");
    for (std::uint64_t position : {1u, 2u, 99u}) {
        state.status_text = "Ready";
        apply_history_change(state, position);
        EXPECT_EQ(state.active_session().part.globals.at("w"), "1") << position;
        EXPECT_EQ(state.status_text, "Ready") << position;
    }
}

TEST_F(HistoryChange, RefusedWhileACommandWaitsForAPlane) {
    edit("edit one", "1");
    edit("edit two", "2");
    state.active_session().part_mode->panel_edit.profile_step = PanelEditState::ProfileStep{};
    apply_history_change(state, 1);
    EXPECT_EQ(state.active_session().part.globals.at("w"), "2");
    EXPECT_EQ(state.status_text,
              "History change unavailable while Extruded Boss/Base is waiting for a plane or face; press Escape to "
              "cancel the command first");
}

TEST_F(HistoryChange, SketchModeStaysWhileItsSketchExists) {
    SketchId sketch;
    record_undo_and_apply(state.active_session().part_history(), "add sketch", state.active_session().part,
                          [&](Document& d) { sketch = add_sketch(d, SketchNode{.name = "Sketch1"}); });
    edit("edit one", "1");
    edit("edit two", "2");
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    // An extrude drawing its profile in the sketch.
    using Step = PanelEditState::ProfileStep;
    state.active_session().part_mode->panel_edit.profile_step =
        Step{.phase = Step::Phase::DrawingProfile, .sketch = sketch};

    apply_history_change(state, 1);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.status_text, "History position changed");
    EXPECT_TRUE(state.active_session().part_mode->panel_edit.profile_step);

    // Back past the sketch's creation.
    apply_history_change(state, 0);
    EXPECT_FALSE(state.active_session().part.sketches.contains(sketch));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(state.active_session().active_sketch.has_value());
    EXPECT_EQ(state.status_text, "History changed: active sketch was removed");
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.profile_step) << "the extrude went with its sketch";
}

}  // namespace
}  // namespace cad::ui
