// Undo and Redo through the Edit commands: an empty history changes nothing (not even the status
// line), a step reports "Undo" or "Redo" with the label of the edit it stepped over, ends the
// preview and asks for a rebuild; a step that removes the sketch being edited returns to part
// mode; the selection follows a feature that a step removes to its sketch, a sketch to the feature
// that absorbs it, and a re-created sketch is selected, and what the step took away leaves the
// selection; assembly mode steps the assembly's own history and leaves the part alone, drawing
// mode has no history yet, and an assembly step has the mates checked again; the refusal texts
// while a command waits for input; an open Project Geometry session is ended and nothing else.
#include "ui/commands/undo_redo.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"
#include "assembly/assembly_undo.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {
namespace {

using K = CommandKind;

class UndoRedo : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test::test_app_state(dir); }
    SketchId add_sketch_step(bool visible = true) {
        return record_undo_and_apply(
            state.active_session().part_history(), "new sketch", state.active_session().part, [&](Document& d) {
                return add_sketch(
                    d, SketchNode{"Sketch1", new_sketch_for_node(), plane_ref::Reference{RefPlane::XY}, visible});
            });
    }
    AppState state;
};

TEST_F(UndoRedo, AnEmptyHistoryChangesNothing) {
    for (EditorMode mode : {EditorMode::Part, EditorMode::Sketch, EditorMode::Drawing, EditorMode::Assembly}) {
        state.active_session().editor_mode = mode;
        state.status_text = "as it was";
        cmd_undo(state);
        cmd_redo(state);
        EXPECT_EQ(state.status_text, "as it was");
        EXPECT_FALSE(state.active_session().rebuild_pending);
    }
}

// What a sketch tool holds between clicks waits on the sketch as it is: a key with nothing to step
// over leaves it, a step that changes the part ends it.
TEST_F(UndoRedo, ToolInputBetweenClicksEndsOnlyWithAStep) {
    const SketchId sketch = add_sketch_step();
    const SketchId sketch3d =
        undo_new_3d_sketch(state.active_session().part_history(), state.active_session().part, "3DSketch1");
    // Nothing left to redo; the undo list holds the two sketches.
    SketchModeState& m = sketch_mode(state.active_session());
    SketchTabState& tab = sketch_tab_state(state.active_session());

    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    m.first_point = Vec2{3, 4};
    cmd_redo(state);
    EXPECT_EQ(m.first_point, (Vec2{3, 4})) << "a line waiting for its second click";

    state.active_session().editor_mode = EditorMode::Sketch3d;
    state.active_session().active_sketch = sketch3d;
    tab.sketch3d.line_start = Vec3{1, 2, 3};
    cmd_redo(state);
    EXPECT_EQ(tab.sketch3d.line_start, (Vec3{1, 2, 3})) << "a 3D line waiting for its second click";

    // A step: the units change, both sketches stay.
    undo_change_units(state.active_session().part_history(), state.active_session().part, UnitSystem::Inches);
    tab.sketch3d.hover = Sketch3dHover{};
    cmd_undo(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch3d);
    EXPECT_FALSE(tab.sketch3d.line_start);
    EXPECT_FALSE(tab.sketch3d.hover);

    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    m.first_point = Vec2{3, 4};
    cmd_redo(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_FALSE(m.first_point);
}

TEST_F(UndoRedo, AStepReportsItselfEndsThePreviewAndAsksForARebuild) {
    undo_change_units(state.active_session().part_history(), state.active_session().part, UnitSystem::Inches);
    preview_new_feature(PartContext{state}, ExtrudeBoss{});
    ASSERT_TRUE(state.active_session().preview_source);

    dispatch_app_command(state, K::Undo);
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Millimeters);
    EXPECT_EQ(state.status_text, "Undo change units");
    EXPECT_FALSE(state.active_session().preview_source);
    EXPECT_TRUE(state.active_session().rebuild_pending);

    state.active_session().rebuild_pending = false;
    dispatch_app_command(state, K::Redo);
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches);
    EXPECT_EQ(state.status_text, "Redo change units");
    EXPECT_TRUE(state.active_session().rebuild_pending);

    // The part's history is not the assembly's or the drawing's.
    for (EditorMode mode : {EditorMode::Assembly, EditorMode::Drawing}) {
        state.active_session().editor_mode = mode;
        cmd_undo(state);
        EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches);
    }
}

TEST_F(UndoRedo, AssemblyModeStepsTheAssemblysOwnHistory) {
    undo_change_units(state.active_session().part_history(), state.active_session().part, UnitSystem::Inches);
    undo_edit_assembly_document_property(state.active_session().assembly_history(), state.active_session().assembly(),
                                         "Project", "Rig");
    state.active_session().editor_mode = EditorMode::Assembly;

    dispatch_app_command(state, K::Undo);
    EXPECT_FALSE(state.active_session().assembly().custom_properties.contains("Project"));
    EXPECT_EQ(state.status_text, "Undo edit document property");
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches) << "the part's step stays";
    EXPECT_FALSE(state.active_session().rebuild_pending) << "the part did not change";
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_status_check_pending)
        << "the mates are checked again after a step";
    assembly_tab_state(state.active_session()).mate_status_check_pending = false;

    state.status_text = "as it was";
    cmd_undo(state);  // nothing left to undo in the assembly
    EXPECT_EQ(state.status_text, "as it was");

    dispatch_app_command(state, K::Redo);
    EXPECT_EQ(state.active_session().assembly().custom_properties.at("Project"), "Rig");
    EXPECT_EQ(state.status_text, "Redo edit document property");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_status_check_pending);

    // Back in part mode the part's own step is the one undone.
    state.active_session().editor_mode = EditorMode::Part;
    cmd_undo(state);
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Millimeters);
    EXPECT_EQ(state.active_session().assembly().custom_properties.at("Project"), "Rig");
}

TEST_F(UndoRedo, UndoingTheActiveSketchReturnsToPartMode) {
    const SketchId sketch = add_sketch_step();
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    state.active_session().selection = {SelectionItem::sketch_entity(sketch, SketchEntityId::new_id())};
    cmd_undo(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(state.active_session().active_sketch);
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Undo: active sketch was removed");

    // Redo brings the sketch back and, with nothing selected in part mode, selects it.
    cmd_redo(state);
    EXPECT_EQ(state.status_text, "Redo new sketch");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Sketch);
    EXPECT_EQ(SketchId(state.active_session().selection[0].id), sketch);

    // A redo that removes the sketch being edited says so in its own words.
    undo_delete_tree_items(state.active_session().part_history(), state.active_session().part, "delete sketch", {},
                           {sketch}, {}, {});
    cmd_undo(state);
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    cmd_redo(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(state.status_text, "Redo: active sketch removed");
}

// A command drawing its profile, or with its page open over the sketch, waits on that sketch:
// a step that takes the sketch away ends the command too, so that nothing is left open that the
// user can neither see nor finish. While the sketch stays, the command goes on.
TEST_F(UndoRedo, AnOpenProjectGeometrySessionIsAllTheKeyTakesBack) {
    const SketchId sketch = add_sketch_step();
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    undo_change_units(state.active_session().part_history(), state.active_session().part, UnitSystem::Inches);
    for (auto step : {cmd_undo, cmd_redo}) {
        if (step == cmd_redo) cmd_undo(state);  // the units change, to redo
        sketch_mode(state.active_session()).project_geometry =
            ProjectGeometrySession{.sketch = sketch, .projected = std::nullopt};
        const UnitSystem units = state.active_session().part.units;
        const std::size_t undo_len = state.active_session().part_history().undo_entries.size();
        step(state);
        EXPECT_FALSE(sketch_mode(state.active_session()).project_geometry);
        EXPECT_EQ(state.status_text, "Project Geometry cancelled");
        EXPECT_EQ(state.active_session().part.units, units) << "no edit was stepped over";
        EXPECT_EQ(state.active_session().part_history().undo_entries.size(), undo_len);
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    }
}

TEST_F(UndoRedo, TheCommandWaitingOnARemovedSketchEndsWithIt) {
    using Step = PanelEditState::ProfileStep;
    for (const ProfileCommandKind kind : {ProfileCommandKind::Boss, ProfileCommandKind::HoleWizard}) {
        const SketchId sketch = add_sketch_step();
        state.active_session().editor_mode = EditorMode::Sketch;
        state.active_session().active_sketch = sketch;
        state.pick_filter = PickFilter::Faces;
        state.active_session().part_mode->panel_edit.profile_step =
            Step{.phase = Step::Phase::DrawingProfile, .kind = kind, .sketch = sketch};
        part_live_tab(state.active_session().wings).set_draft(FeatureDraft{.name = "Extrude2"});

        // A step inside the sketch leaves the command drawing.
        record_undo_and_apply(state.active_session().part_history(), "add sketch geometry", state.active_session().part,
                              [](Document& d) { d.meta.description = "drawn"; });
        cmd_undo(state);
        EXPECT_TRUE(state.active_session().part_mode->panel_edit.profile_step);
        EXPECT_TRUE(part_live_tab(state.active_session().wings).draft());

        cmd_undo(state);
        EXPECT_EQ(state.status_text, "Undo: active sketch was removed");
        EXPECT_FALSE(state.active_session().part_mode->panel_edit.profile_step);
        EXPECT_FALSE(part_live_tab(state.active_session().wings).draft());
        EXPECT_EQ(state.pick_filter, PickFilter::Faces) << "the user's filter stays";
        // Nothing stands in the way of starting the command afresh.
        EXPECT_EQ(feature_busy_refusal(PartContext{state}, ProfileCommandKind::Boss), std::nullopt);
    }
}

TEST_F(UndoRedo, TheSelectionFollowsTheStep) {
    const SketchId sketch = add_sketch_step();
    const FeatureId extrude = undo_add_feature(state.active_session().part_history(), state.active_session().part,
                                               "Extrude1", ExtrudeBoss{.sketch = sketch}, {sketch});
    ASSERT_FALSE(state.active_session().part.sketches.at(sketch).visible) << "the extrude absorbed it";

    // Undoing the extrude while it is selected selects its sketch, visible again.
    state.active_session().selection = {SelectionItem::feature(extrude)};
    cmd_undo(state);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Sketch);

    // Redoing it from the selected sketch selects the extrude that hides it again.
    cmd_redo(state);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::Feature);
    EXPECT_EQ(FeatureId(state.active_session().selection[0].id), extrude);

    // An extrude whose sketch was already hidden leaves nothing selected when it goes.
    const SketchId hidden = add_sketch_step(false);
    const FeatureId other = undo_add_feature(state.active_session().part_history(), state.active_session().part,
                                             "Extrude2", ExtrudeBoss{.sketch = hidden}, {hidden});
    state.active_session().selection = {SelectionItem::feature(other)};
    cmd_undo(state);
    EXPECT_TRUE(state.active_session().selection.empty());
}

// A step that takes away a selected feature or sketch the selection cannot follow drops it, so the
// status line never reads "Selected: Feature" with no name; what is still there stays selected.
TEST_F(UndoRedo, PicksOfWhatTheStepTookAwayLeaveTheSelection) {
    const FeatureId shell =
        undo_add_feature(state.active_session().part_history(), state.active_session().part, "Shell1", Shell{}, {});
    state.active_session().selection = {SelectionItem::feature(shell), SelectionItem::reference_plane(0)};
    state.active_session().hovered = SelectionItem::feature(shell);
    cmd_undo(state);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(selection_summary_text(state.active_session().part, state.active_session().rebuild_result().bodies,
                                     state.active_session().selection),
              "Selected: Reference plane XY");
    EXPECT_FALSE(state.active_session().hovered);

    const SketchId sketch = add_sketch_step();
    state.active_session().selection = {SelectionItem::sketch(sketch)};
    cmd_undo(state);
    EXPECT_EQ(selection_summary_text(state.active_session().part, state.active_session().rebuild_result().bodies,
                                     state.active_session().selection),
              "Selection: none");
}

TEST_F(UndoRedo, OpenPagesAndPlaneWaitsHoldThePartsHistory) {
    undo_change_units(state.active_session().part_history(), state.active_session().part, UnitSystem::Inches);
    struct Case {
        const char* what;
        std::function<void(AppState&)> open;
        const char* text;
    };
    const Case cases[] = {
        {"a cut waiting for its plane",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step =
                 PanelEditState::ProfileStep{.kind = ProfileCommandKind::Cut};
         },
         "Undo unavailable while Extruded Cut is waiting for a plane or face; press Escape to cancel the command "
         "first"},
        {"the edit of a feature",
         [](AppState& s) { part_live_tab(s.active_session().wings).set_record_edit(FeatureEdit{.name = "Extrude1"}); },
         "Undo unavailable during feature edit; accept or cancel the feature page first"},
        {"the page of a new feature",
         [](AppState& s) { part_live_tab(s.active_session().wings).set_draft(FeatureDraft{.name = "Extrude1"}); },
         "Undo unavailable during feature creation; accept or cancel the feature page first"},
    };
    for (const Case& c : cases) {
        c.open(state);
        cmd_undo(state);
        EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches) << c.what;
        EXPECT_EQ(state.status_text, c.text) << c.what;
        state.active_session().part_mode->panel_edit.profile_step.reset();
        part_live_tab(state.active_session().wings).close_edit();
        part_live_tab(state.active_session().wings).close_draft();
    }
    // A profile sketch being drawn is the sketch's own edit: its steps undo as ever.
    state.active_session().part_mode->panel_edit.profile_step = PanelEditState::ProfileStep{
        .phase = PanelEditState::ProfileStep::Phase::DrawingProfile, .kind = ProfileCommandKind::Boss};
    cmd_undo(state);
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Millimeters);
}

TEST_F(UndoRedo, UnavailableUndoAndRedoGiveTheirReasons) {
    EXPECT_EQ(command_unavailable_reason(state, K::Undo), "Nothing to undo yet");
    EXPECT_EQ(command_unavailable_reason(state, K::Redo), "Nothing to redo yet");
}

}  // namespace
}  // namespace cad::ui
