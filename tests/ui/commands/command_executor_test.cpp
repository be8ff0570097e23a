// Dispatch and execution of commands: the handlers change the view (Zoom to Fit in a drawing
// resets the sheet's pan and zoom), the tabs, the rebuild and the files; New Configuration opens
// its name row and changes nothing else; unavailable commands are dropped silently, except a
// drawing refused under an open feature page, which says why;
// commands that would replace an unsaved document wait for the prompt's answer, which refuses
// every other command meanwhile; a Sketch waiting for its plane survives view commands only; on a
// sheet the sketch Select, Centerline and Smart Dimension choose the sheet's own tools.
#include "ui/commands/command_executor.h"

#include <gtest/gtest.h>

#include <utility>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/commands/command_availability.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

using K = CommandKind;

class Executor : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test::test_app_state(dir); }
    void make_unsaved() {
        record_undo_and_apply(state.active_session().part_history(), "edit", state.active_session().part,
                              [](Document& d) { d.globals["w"] = "10"; });
    }
    AppState state;
};

// What a command that changes nothing must leave as it found it.
struct Snapshot {
    Document part;
    Camera camera;
    DisplayMode display_mode;
    EditorMode editor_mode;
    std::size_t undo_entries, redo_entries, tabs, active_tab;
    bool rebuild_pending, exit_requested, section_view;
    GenerationPair rebuilds;
    std::optional<AppCommand> parked;

    explicit Snapshot(const AppState& s)
        : part(clone_part_document(s.active_session().part)),
          camera(s.active_session().camera),
          display_mode(s.active_session().display_mode),
          editor_mode(s.active_session().editor_mode),
          undo_entries(s.active_session().part_history().undo_entries.size()),
          redo_entries(s.active_session().part_history().redo_entries.size()),
          tabs(tab_count(s)),
          active_tab(s.active_tab),
          rebuild_pending(s.active_session().rebuild_pending),
          exit_requested(s.exit_requested),
          section_view(s.active_session().section_view_enabled),
          rebuilds(s.active_session().rebuild_generations),
          parked(s.parked_command) {}
    bool operator==(const Snapshot& o) const {
        return part == o.part && camera == o.camera && display_mode == o.display_mode && editor_mode == o.editor_mode &&
               undo_entries == o.undo_entries && redo_entries == o.redo_entries && tabs == o.tabs &&
               active_tab == o.active_tab && rebuild_pending == o.rebuild_pending &&
               exit_requested == o.exit_requested && section_view == o.section_view && rebuilds == o.rebuilds &&
               parked == o.parked;
    }
};

TEST_F(Executor, NewConfigurationOpensTheEmptyNameRowOnTheConfigurationsTab) {
    make_unsaved();  // the document is left as it was: only the row opens
    part_live_tab(state.active_session().wings).tree.new_configuration_name = "left over";
    state.status_text = "Ready";
    const Snapshot before(state);
    dispatch_app_command(state, K::NewConfiguration);
    EXPECT_TRUE(part_live_tab(state.active_session().wings).tree.new_configuration_open);
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.new_configuration_name, "");
    EXPECT_EQ(part_live_tab(state.active_session().wings).tree.tab, 1) << "the row is drawn on the Configurations tab";
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_TRUE(Snapshot(state) == before);
    // A second time the row stays open (the tree's button is the one that toggles).
    dispatch_app_command(state, K::NewConfiguration);
    EXPECT_TRUE(part_live_tab(state.active_session().wings).tree.new_configuration_open);
}

TEST_F(Executor, ZoomToFitInADrawingShowsTheWholeSheetAgain) {
    state.active_session().editor_mode = EditorMode::Drawing;
    drawing_mode_state(state.active_session()).canvas_pan_x = 140;
    drawing_mode_state(state.active_session()).canvas_pan_y = -35;
    drawing_mode_state(state.active_session()).canvas_zoom = 6.5;
    const Camera camera = state.active_session().camera;
    dispatch_app_command(state, K::ZoomToFit);
    EXPECT_EQ(drawing_mode_state(state.active_session()).canvas_pan_x, 0);
    EXPECT_EQ(drawing_mode_state(state.active_session()).canvas_pan_y, 0);
    EXPECT_EQ(drawing_mode_state(state.active_session()).canvas_zoom, 1.0);
    EXPECT_EQ(state.status_text, "Sheet fitted to the window");
    EXPECT_EQ(state.active_session().camera, camera) << "the 3D view is not the drawing's";
}

TEST_F(Executor, SheetCommandsActInDrawingModeAndNeedViewsBeyondAddSheet) {
    state.active_session().editor_mode = EditorMode::Drawing;
    state.status_text = "Ready";
    dispatch_app_command(state, AppCommand(K::DrawingAddSheet));
    EXPECT_EQ(state.status_text, "Added sheet \"Sheet2\"");
    EXPECT_EQ(drawing_mode_state(state.active_session()).document.sheets.size(), 2u);
    // Without a view and a sheet layer the others do nothing, the status line included.
    for (const K kind : {K::DrawingAutoDimension, K::DrawingFitSheetScale, K::DrawingAutoBalloon}) {
        state.status_text = "Ready";
        dispatch_app_command(state, AppCommand(kind));
        EXPECT_EQ(state.status_text, "Ready") << command_debug_text(AppCommand(kind));
    }
    EXPECT_EQ(drawing_mode_state(state.active_session()).undo_stack.size(), 1u);
}

TEST_F(Executor, OnASheetTheSketchSelectCenterlineAndDimensionChooseTheSheetsTools) {
    DocumentSession& tab = state.active_session();
    tab.editor_mode = EditorMode::Drawing;
    DrawingModeState& mode = drawing_mode_state(tab);
    mode.working.views.push_back(DrawingView{});
    mode.working.views.back().id = ViewId{1};
    mode.working.sheet.layers.push_back(Layer{"VISIBLE", {}});
    const SketchTool sketch_tool = sketch_mode(tab).active_tool;
    const struct {
        SketchTool tool;
        DrawingToolKind chosen;
    } cases[] = {
        {SketchTool::Centerline, DrawingToolKind::Centerline},
        {SketchTool::Dimension, DrawingToolKind::Dimension},
        {SketchTool::Select, DrawingToolKind::Select},
    };
    for (const auto& c : cases) {
        mode.active_tool = DrawingToolKind::Note;
        mode.angular_first_edge = EdgePoint{};
        dispatch_app_command(state, command::sketch_tool(c.tool));
        EXPECT_EQ(mode.active_tool, c.chosen) << static_cast<int>(c.tool);
        EXPECT_FALSE(mode.angular_first_edge) << "a tool change clears the pending picks";
    }
    EXPECT_EQ(sketch_mode(tab).active_tool, sketch_tool) << "no sketch is being edited";
    // Any other sketch tool means nothing on a sheet.
    mode.active_tool = DrawingToolKind::Note;
    dispatch_app_command(state, command::sketch_tool(SketchTool::Line));
    EXPECT_EQ(mode.active_tool, DrawingToolKind::Note);
}

TEST_F(Executor, PanelCommandsWithoutARowSkipTheAvailabilityCheck) {
    dispatch_app_command(state, command::sketch_on_plane(RefPlane::XZ));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    ASSERT_TRUE(state.active_session().active_sketch);
    EXPECT_EQ(state.active_session().part.sketches.at(*state.active_session().active_sketch).plane,
              PlaneRef(plane_ref::Reference{RefPlane::XZ}));
}

TEST_F(Executor, UnavailableCommandsAreDroppedSilently) {
    const Snapshot before(state);
    for (AppCommand c : {AppCommand(K::Undo), AppCommand(K::NextDocument), AppCommand(K::ExitSketch),
                         command::open_recent(0), command::switch_configuration(0), AppCommand(K::BeginMate)}) {
        dispatch_app_command(state, c);
        execute_app_command(state, c);
        EXPECT_EQ(state.status_text, "Ready") << command_debug_text(c);
    }
    EXPECT_TRUE(Snapshot(state) == before);
}

// A drawing refused while a feature page is open says what to do first; the page stays.
TEST_F(Executor, ADrawingRefusedUnderAFeaturePageSaysWhy) {
    part_live_tab(state.active_session().wings).set_draft(FeatureDraft{.name = "Extrude1"});
    for (const K kind : {K::NewDrawing, K::OpenDrawingSheet}) {
        state.status_text = "Ready";
        ASSERT_FALSE(is_command_available(state, AppCommand(kind)));
        dispatch_app_command(state, AppCommand(kind));
        EXPECT_EQ(state.status_text, "Finish or cancel the active feature before switching to Drawing");
        EXPECT_TRUE(part_live_tab(state.active_session().wings).draft()) << "the page stays open";
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    }
}

TEST_F(Executor, ViewCommandsMoveTheCameraAndSetTheDisplayMode) {
    dispatch_app_command(state, command::standard_view(StandardView::Right));
    Camera right = default_camera();
    camera_set_standard_view(right, StandardView::Right);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    EXPECT_EQ(state.active_session().camera.yaw, right.yaw);
    EXPECT_EQ(state.active_session().camera.pitch, right.pitch);
    EXPECT_FALSE(state.active_session().camera.animation);

    dispatch_app_command(state, command::display_mode(DisplayMode::Wireframe));
    EXPECT_EQ(state.active_session().display_mode, DisplayMode::Wireframe);

    int fits = 0;
    state.hooks.fit_view_to_model = [&](AppState&) { ++fits; };
    state.active_session().editor_mode = EditorMode::Sketch;
    dispatch_app_command(state, K::ZoomToFit);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(state.status_text, "Ready");

    state.active_session().editor_mode = EditorMode::Part;
    dispatch_app_command(state, K::ToggleSectionView);
    EXPECT_TRUE(state.active_session().section_view_enabled);
    dispatch_app_command(state, K::ToggleSectionView);
    EXPECT_FALSE(state.active_session().section_view_enabled);
}

TEST_F(Executor, ViewCommandsLeaveASketchWaitingForItsPlaneAndOtherCommandsEndIt) {
    make_unsaved();  // a step for Undo to take back
    state.pick_filter = PickFilter::Edges;
    dispatch_app_command(state, K::NewSketchXY);
    ASSERT_TRUE(is_sketch_plane_pick(state.active_session().part_mode->panel_edit)) << state.status_text;
    state.pick_filter = PickFilter::Faces;  // as the wait may narrow it
    for (const AppCommand& view :
         {AppCommand(K::ZoomToFit), command::standard_view(StandardView::Top), AppCommand(K::ToggleSketches)}) {
        dispatch_app_command(state, view);
        EXPECT_TRUE(is_sketch_plane_pick(state.active_session().part_mode->panel_edit));
        EXPECT_EQ(state.pick_filter, PickFilter::Faces);
    }
    dispatch_app_command(state, K::Undo);
    EXPECT_FALSE(is_sketch_plane_pick(state.active_session().part_mode->panel_edit)) << "Undo ends the wait first";
    EXPECT_EQ(state.pick_filter, PickFilter::Edges) << "and gives back the filter put aside";
    EXPECT_FALSE(state.active_session().part.globals.contains("w")) << "then undoes: " << state.status_text;
}

TEST_F(Executor, RebuildAsksForARebuildOnlyWhenNoneIsInFlight) {
    dispatch_app_command(state, K::Rebuild);
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_EQ(state.status_text, "Rebuild requested");

    state.active_session().rebuild_pending = false;
    state.status_text = "Ready";
    state.active_session().rebuild_generations.advance();
    dispatch_app_command(state, K::Rebuild);
    EXPECT_FALSE(state.active_session().rebuild_pending);
    EXPECT_EQ(state.status_text, "Ready");
}

// A command that changes the tab waits for the frame's end, where they run in the order they came;
// a prompt one of them opens drops the rest.
TEST_F(Executor, TabCommandsWaitForTheFramesEndAndRunInOrder) {
    push_session_tab(state, Document{}, EditorMode::Part, std::nullopt, std::nullopt);
    ASSERT_EQ(state.active_tab, 1u);
    dispatch_app_command(state, K::NextDocument);
    EXPECT_EQ(state.active_tab, 1u) << "not while the panels are drawn";
    run_tab_commands(state);
    EXPECT_EQ(state.active_tab, 0u) << "wraps around";
    dispatch_app_command(state, K::PreviousDocument);
    dispatch_app_command(state, K::CloseDocument);
    run_tab_commands(state);
    EXPECT_EQ(tab_count(state), 1u) << "the untouched tab switched to closes at once";
    run_tab_commands(state);
    EXPECT_EQ(tab_count(state), 1u) << "each runs once";

    dispatch_app_command(state, K::Exit);
    EXPECT_TRUE(state.exit_requested) << "not a tab command: at once";

    test::edit_part(state);
    dispatch_app_command(state, K::CloseDocument);
    dispatch_app_command(state, K::NewPart);
    run_tab_commands(state);
    EXPECT_TRUE(state.close_prompt_open);
    EXPECT_EQ(tab_count(state), 1u) << "the prompt dropped the New Part asked after the close";
}

TEST_F(Executor, CommandsThatReplaceAnUnsavedDocumentWaitForThePrompt) {
    // No dialog is shown here: the fixture refuses unprepared dialogs, and they say so. Each tab
    // command runs as the frame ends (run_tab_commands).
    const std::string open_refused = "The open dialog could not be opened: no prepared answer for the open dialog";
    dispatch_app_command(state, K::Open);
    run_tab_commands(state);
    EXPECT_EQ(state.parked_command, std::nullopt) << "a saved part is replaced at once";
    EXPECT_EQ(state.status_text, open_refused);

    make_unsaved();
    // A new document goes into a tab of its own beside the unsaved one: nothing to ask.
    for (const auto& [c, status] :
         {std::pair{AppCommand(K::NewPart), "New part"}, std::pair{AppCommand(K::NewAssembly), "New assembly"}}) {
        SCOPED_TRACE(status);
        const std::size_t tabs = tab_count(state);
        dispatch_app_command(state, c);
        run_tab_commands(state);
        EXPECT_EQ(state.parked_command, std::nullopt);
        EXPECT_EQ(state.status_text, status);
        EXPECT_EQ(tab_count(state), tabs + 1);
        switch_to_tab(state, 0);
        ASSERT_TRUE(active_document_is_dirty(state.active_session()));
    }
    state.status_text = "Ready";
    dispatch_app_command(state, K::Open);
    run_tab_commands(state);
    EXPECT_EQ(state.parked_command, AppCommand(K::Open));
    EXPECT_EQ(state.status_text, "Ready") << "parked, not run";
    // While the prompt asks, no other command runs, Save included: the refusal names the prompt.
    const Document before = clone_part_document(state.active_session().part);
    for (AppCommand c : {AppCommand(K::Save), AppCommand(K::Undo), AppCommand(K::NewPart)}) {
        dispatch_app_command(state, c);
        EXPECT_EQ(state.parked_command, AppCommand(K::Open)) << "the waiting command stays";
        EXPECT_EQ(state.status_text, "'Unsaved Changes' is open: answer it first");
    }
    EXPECT_TRUE(state.active_session().part == before) << "the part did not change under the prompt";

    // Save first: the untitled part goes to Save As, whose dialog is refused, so the document
    // stays unsaved and the command waits.
    resolve_parked_command(state, 0);
    EXPECT_EQ(state.parked_command, AppCommand(K::Open));
    EXPECT_EQ(state.status_text, "The save dialog could not be opened: no prepared answer for the save dialog");
    // Don't Save: the command runs.
    resolve_parked_command(state, 1);
    EXPECT_EQ(state.parked_command, std::nullopt);
    EXPECT_EQ(state.status_text, open_refused);
    // Cancel drops it.
    state.status_text = "Ready";
    dispatch_app_command(state, K::Open);
    run_tab_commands(state);
    resolve_parked_command(state, 2);
    EXPECT_EQ(state.parked_command, std::nullopt);
    EXPECT_EQ(state.status_text, "Ready");
    resolve_parked_command(state, 1);
    EXPECT_EQ(state.status_text, "Ready") << "nothing parked, nothing runs";
}

}  // namespace
}  // namespace cad::ui
