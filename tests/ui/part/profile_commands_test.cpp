// The profile commands over a real application state with the real kernel and rebuilds:
// - starting: the prompt per kind, the busy rule's order and texts, a Sketch command's wait
//   replaced silently, the Hole Wizard's face filter, Extruded Cut reversed on a model face only;
// - picks: what each kind does with a standard plane, a planar model face, a datum plane, an
//   existing sketch and an edge (undo labels, refusals, the wait kept);
// - the way to the page: Exit Sketch on the profile opens it with the default definition and the
//   command's start revision; Hole Wizard asks for real centres; Revolve and Base Flange keep the
//   user drawing until the sketch gives a profile;
// - cancel: back to the start revision (the sketch goes, to the redo list), nothing changed once
//   that revision has left the history; Escape; "Profile feature cancelled";
// - Edit Sketch from a feature, the panel's labels and the status line held while waiting.
#include "ui/part/profile_commands.h"
#include "document/sketch_facts.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "document/history.h"
#include "document/sketch_draw_edits.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/live_preview_feature.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/commands/cancel_command.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/undo_redo.h"
#include "ui/part/feature_commit.h"
#include "ui/part/pm_command.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/worker_results.h"
#include "ui/view3d/pointer_routing.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

using cad::test::live_preview_feature;
using cad::test::TempDir;
using Kind = ProfileCommandKind;
using Phase = PanelEditState::ProfileStep::Phase;

// Builds a pending step by hand, as if the command had just been started and had no pick yet. The
// revision matters in tests that make a sketch or cancel, since cancelling goes back to it; the
// others can leave it at zero.
PanelEditState::ProfileStep waiting_step(Kind kind, std::uint64_t revision = 0) {
    PanelEditState::ProfileStep step;
    step.kind = kind;
    step.start_revision = revision;
    return step;
}

// The later stage of the same step, where the profile is being drawn in the given sketch. The
// editor is not switched to sketch mode, so this serves checks that look at the step alone.
PanelEditState::ProfileStep drawing_step(Kind kind, const SketchId& sketch) {
    PanelEditState::ProfileStep step = waiting_step(kind);
    step.phase = Phase::DrawingProfile;
    step.sketch = sketch;
    return step;
}

// The size is compared first, so front() is not reached on an empty selection.
bool selected_only(const AppState& app, const SelectionItem& item) {
    return app.active_session().selection.size() == 1 &&
           same_selection_item(app.active_session().selection.front(), item);
}

// A draft without a profile sketch, enough for the checks that ask whether a new feature is open.
// It could not be built into a feature as it stands.
FeatureDraft boss_draft() {
    FeatureDraft draft;
    draft.name = "Extrude1";
    draft.definition = ExtrudeBoss{};
    return draft;
}

// The name is fixed to the one block() gives its feature, so an edit made for the block keeps its
// name when it is committed. Tests that need just any open edit pass an empty id.
FeatureEdit feature_edit_of(const FeatureId& feature, FeatureDef definition) {
    FeatureEdit edit;
    edit.feature = feature;
    edit.name = "Extrude1";
    edit.definition = std::move(definition);
    return edit;
}

// Runs the commands on an AppState with the real kernel, feature evaluator and background worker.
// Tests set the selection and call the command functions directly, then read the pending step, the
// draft, the undo history and the status text. Geometry exists only after settle(), so tests that
// need a face or an edge go through block() first.
class ProfileCommands : public ::testing::Test {
protected:
    TempDir dir;
    AppState state = real_state();

    // A function rather than a constructor body because the busy rule test also makes its own
    // states from it, one per case. The member above calls it, so dir has to be declared before
    // state. The profile hooks are installed on each state made here.
    AppState real_state() {
        WorkerServices services;
        services.kernel = new_occt_kernel();
        // A shared pointer with an empty owner: it points at the evaluator without owning it, so
        // the state's end does not delete an object that was never allocated for it. The evaluator
        // has to outlive every state.
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        AppState s = new_app_state(std::move(services), (dir.path() / "appdata").string());
        s.dialog_answers->dialogs_must_be_armed = true;
        install_profile_command_hooks(s);
        return s;
    }

    // Plays the part of the application's loop until the rebuild is in. Each pass hands pending
    // work to the worker, takes in finished results and sleeps 1 ms, so 20000 passes give it at
    // least 20 seconds. A timeout records a failure but does not stop the test, so later checks
    // may fail as well.
    void settle() {
        for (int i = 0; i < 20000; ++i) {
            request_background_rebuild(state);
            apply_worker_results(state);
            // Both conditions are needed: the first covers work not yet handed over, the second
            // work handed over whose result has not come back.
            if (!state.active_session().rebuild_pending && !state.active_session().rebuild_generations.outstanding())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the worker did not settle";
    }

    // Adds a closed 20 x 20 sketch straight to the part, past the undo history. Tests that count
    // undo steps rely on this: the sketch counts as already there, not as something a command
    // made.
    SketchId rectangle_sketch(PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {20, 20});
        return add_sketch(state.active_session().part, SketchNode{next_sketch_name(state.active_session().part),
                                                                  std::move(s), std::move(plane), true});
    }

    // A 20 x 20 x 10 block on Top, rebuilt by the real kernel.
    FeatureId block() {
        // The sketch and the feature are put into the part without undo steps, so a test's history
        // starts with what its command does. The wait at the end is needed before top_face() or an
        // edge index can be used.
        ExtrudeBoss boss;
        boss.sketch = rectangle_sketch();
        boss.distance = 10;
        const FeatureId id = insert_feature_node(state.active_session().part, "Extrude1", boss);
        request_rebuild(state.active_session());
        settle();
        return id;
    }

    // The block's face whose outward normal points up.
    SelectionItem top_face(const FeatureId& body) {
        // Reads the topology of the last rebuild, so the body has to be rebuilt already; at()
        // throws for a feature without a result.
        const auto& topology = state.active_session().rebuild_result().feature_results.at(body).topology;
        EXPECT_TRUE(topology);
        // The check on topology is repeated in the loop because EXPECT_TRUE does not end the
        // function. On the block the top face has a normal z of 1, the bottom -1 and the sides 0,
        // so the limit of 0.99 leaves one face. Its index in the list is what the selection item
        // carries.
        for (std::uint32_t i = 0; topology && i < topology->faces.size(); ++i)
            if (topology->faces[i].surface == SurfaceKind::Plane && topology->faces[i].normal[2] > 0.99)
                return SelectionItem::face(body.bytes(), i);
        ADD_FAILURE() << "no top face";
        return {};
    }

    // Puts a closed contour into the sketch that is open in the editor, without an undo step. It
    // needs an active sketch: the optional is dereferenced unchecked.
    void draw_rectangle_in_active_sketch() {
        sketch::add_corner_rectangle(
            state.active_session().part.sketches.at(*state.active_session().active_sketch).sketch, {2, 2}, {8, 8});
    }

    // Null when no profile command is pending. The pointer leads into the session, so it is
    // fetched again after each call that may end or replace the step.
    const PanelEditState::ProfileStep* step() const {
        return state.active_session().part_mode->panel_edit.profile_step
                   ? &*state.active_session().part_mode->panel_edit.profile_step
                   : nullptr;
    }
    // An empty history gives an empty string, so a comparison fails cleanly instead of reading
    // back() of an empty list.
    std::string last_label() const {
        return state.active_session().part_history().undo_entries.empty()
                   ? ""
                   : state.active_session().part_history().undo_entries.back().label;
    }
};

TEST_F(ProfileCommands, StartingWithNothingSelectedWaitsWithThePromptOfTheKind) {
    struct Case {
        Kind kind;
        const char* prompt;
    };
    const Case cases[] = {
        {Kind::Boss, "Extruded Boss/Base: select a plane, face or sketch"},
        {Kind::Cut, "Extruded Cut: select a plane, face or sketch"},
        {Kind::BaseFlange,
         "Base Flange: select a plane or planar face to sketch the profile on, or an existing sketch"},
        {Kind::Revolve, "Revolve: select a plane, face or sketch"},
        {Kind::RevolvedCut, "Revolved Cut: select a plane, face or sketch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(profile_command_name(c.kind)));
        // The command of the previous row is still waiting and would make the busy rule refuse
        // this one.
        state.active_session().part_mode->panel_edit.profile_step.reset();
        state.pick_filter = PickFilter::Edges;
        EXPECT_TRUE(begin_extrude_feature(state, c.kind));
        EXPECT_EQ(state.status_text, c.prompt);
        ASSERT_TRUE(step());
        EXPECT_EQ(step()->phase, Phase::WaitingForPick);
        EXPECT_EQ(step()->kind, c.kind);
        // The user's filter is remembered for every kind, even though these kinds leave it as it
        // is while they wait; the Hole Wizard below is the one here that changes it.
        EXPECT_EQ(step()->saved_pick_filter, PickFilter::Edges);
        // The revision before the command did anything, which is where a later cancel goes back
        // to.
        EXPECT_EQ(step()->start_revision, state.active_session().part_history().current_revision);
        EXPECT_EQ(state.pick_filter, PickFilter::Edges);
        EXPECT_TRUE(status_line_held(state)) << "a waiting command keeps its prompt through rebuilds";
    }

    // The Hole Wizard picks faces only while it waits and gives the user's filter back after.
    state.active_session().part_mode->panel_edit.profile_step.reset();
    state.pick_filter = PickFilter::Edges;
    // Leaves traces of an earlier wizard, a changed size and the Positions step, so that the
    // checks after the start can tell a real reset from values that happened to be the default.
    part_tab_state(state.active_session()).hole_wizard.metric_size = 9;
    state.active_session().part_mode->hole_positions_step = true;
    execute_app_command(state, AppCommand(CommandKind::BeginHoleWizard));
    ASSERT_TRUE(step());
    EXPECT_EQ(step()->kind, Kind::HoleWizard);
    EXPECT_EQ(state.pick_filter, PickFilter::Faces);
    // Every start is the default hole on the Type step.
    EXPECT_EQ(part_tab_state(state.active_session()).hole_wizard, hole_wizard_state_default());
    EXPECT_FALSE(state.active_session().part_mode->hole_positions_step);
    EXPECT_EQ(state.status_text, "Hole Wizard: select a planar face for the M3 hole");
    // Goes through the general cancel. The filter was narrowed to Faces, and the remembered Edges
    // has to come back here, or the user could go on picking nothing but faces.
    cancel_active_command(state);
    EXPECT_EQ(state.status_text, "Hole Wizard cancelled");
    EXPECT_FALSE(step());
    EXPECT_EQ(state.pick_filter, PickFilter::Edges);
    EXPECT_FALSE(status_line_held(state));
}

TEST_F(ProfileCommands, TheBusyRuleNamesTheFirstActivityThatHoldsThePanel) {
    const SketchId sketch = rectangle_sketch();
    struct Case {
        const char* what;
        std::function<void(AppState&)> set;
        const char* active;
    };
    // Rows that set two activities fix the order of the rule: a pending profile step comes before
    // a draft, a draft opened over an edit before that edit, an edit before Edge Flange, and Edge
    // Flange before Miter Flange. A null name marks an activity that lets a new feature start.
    const Case cases[] = {
        {"a pending profile command",
         [](AppState& s) { s.active_session().part_mode->panel_edit.profile_step = waiting_step(Kind::RevolvedCut); },
         "Revolved Cut"},
        {"a profile being drawn, before the draft",
         [&](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step = drawing_step(Kind::HoleWizard, sketch);
             part_live_tab(s.active_session().wings).set_draft(boss_draft());
         },
         "Hole Wizard"},
        {"a draft, opened over a feature edit",
         [](AppState& s) {
             part_live_tab(s.active_session().wings).set_record_edit(feature_edit_of({}, ExtrudeBoss{}));
             part_live_tab(s.active_session().wings).set_draft(boss_draft());
         },
         "feature creation"},
        {"a feature edit, before Edge Flange",
         [](AppState& s) {
             part_live_tab(s.active_session().wings).set_record_edit(feature_edit_of({}, ExtrudeBoss{}));
             s.active_session().part_mode->panel_edit.edge_flange_waiting = true;
         },
         "feature edit"},
        {"Edge Flange, before Miter Flange",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.edge_flange_waiting = true;
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::MiterFlange;
         },
         "Edge Flange"},
        {"Miter Flange",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::MiterFlange;
         },
         "Miter Flange"},
        {"Hem",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem; },
         "Hem"},
        {"a Jog pick does not refuse",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog; },
         nullptr},
        {"a Sketched Bend pick does not refuse",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::SketchedBend;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state per row, since the activities are set directly and nothing here would take
        // them away again.
        AppState s = real_state();
        c.set(s);
        const auto refusal = feature_busy_refusal(PartContext{s}, Kind::Cut);
        if (!c.active) {
            EXPECT_FALSE(refusal) << *refusal;
            // Nothing more to compare for a pick that does not refuse; starting the command is
            // left out for these rows.
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal, std::string("Extruded Cut: finish or cancel the active ") + c.active +
                                " before starting another feature");
        // The refusal changes nothing and is what the command shows.
        const std::size_t steps = s.active_session().part_history().undo_entries.size();
        // The start has to stop before it touches the document, hence the same number of undo
        // steps after it.
        EXPECT_FALSE(begin_extrude_feature(s, Kind::Cut));
        EXPECT_EQ(s.status_text, *refusal);
        EXPECT_EQ(s.active_session().part_history().undo_entries.size(), steps);
        // Revolved Cut, a profile command too, names the same activity (the waiting command by
        // its own name, not as "profile command").
        EXPECT_FALSE(begin_revolve(s, true));
        EXPECT_EQ(s.status_text, std::string("Revolved Cut: finish or cancel the active ") + c.active +
                                     " before starting another feature");
    }
}

TEST_F(ProfileCommands, AStartReplacesASketchCommandThatOnlyWaitsForItsPlane) {
    state.pick_filter = PickFilter::Vertices;
    // Starting the Sketch command stores the user's filter, Vertices, in its step.
    execute_app_command(state, AppCommand(CommandKind::NewSketchXY));
    ASSERT_TRUE(step());
    ASSERT_EQ(step()->kind, Kind::Sketch);
    state.pick_filter = PickFilter::Edges;  // as the Sketch command's wait might have set it

    // Traced: the Sketch step holds Vertices while the live filter is Edges. The new start first
    // ends the Sketch wait, which puts Vertices back, and then saves that. Saving the live filter
    // without ending the wait would store Edges, and the user's own choice would be lost after the
    // command.
    EXPECT_TRUE(begin_extrude_feature(state, Kind::Boss));
    ASSERT_TRUE(step());
    EXPECT_EQ(step()->kind, Kind::Boss);
    EXPECT_EQ(step()->saved_pick_filter, PickFilter::Vertices) << "the Sketch wait gave the user's filter back first";
    EXPECT_EQ(state.status_text, "Extruded Boss/Base: select a plane, face or sketch");
}

TEST_F(ProfileCommands, WhatEachKindDoesWithEachPick) {
    const FeatureId body = block();
    const FeatureId datum =
        insert_feature_node(state.active_session().part, "Plane1", ReferencePlane{plane_ref::Reference{RefPlane::YZ}});
    request_rebuild(state.active_session());
    settle();
    // Made after the rebuild and before base_revision is read, so it is part of the document that
    // every row starts from.
    const SketchId existing = rectangle_sketch();
    enum class Pick : std::uint8_t { TopPlane, TopFace, Datum, Sketch, Edge };
    // The consumed flag is what create_profile_sketch returns: whether the pick was used up by
    // making a sketch. An empty phase means the command is finished and no step is left.
    struct Case {
        Kind kind;
        Pick pick;
        bool consumed;
        const char* status;  // null: the status line is left to the selection
        const char* label;   // the new sketch's undo step; null: none recorded
        std::optional<Phase> phase;
    };
    // Three outcomes are mixed here. A usable pick makes a sketch, records one undo step and moves
    // on to drawing; a pick refused with a text keeps the wait; and a pick that is no answer at
    // all, such as an edge, keeps the wait and leaves the status line alone. The Sketch kind has
    // no feature to go on to, so its step ends as soon as its sketch exists.
    const Case cases[] = {
        {Kind::Boss, Pick::TopPlane, true, "Boss profile: sketch the closed shape, then Exit Sketch",
         "new boss profile sketch", Phase::DrawingProfile},
        {Kind::Boss, Pick::TopFace, true, "Boss profile: sketch the closed shape, then Exit Sketch",
         "new boss profile sketch on face", Phase::DrawingProfile},
        {Kind::Cut, Pick::Datum, true, "Cut profile: sketch the closed shape, then Exit Sketch",
         "new feature profile on datum plane", Phase::DrawingProfile},
        {Kind::Revolve, Pick::TopFace, true, "Revolve profile: sketch the closed shape, then Exit Sketch",
         "new revolve profile sketch on face", Phase::DrawingProfile},
        {Kind::RevolvedCut, Pick::TopPlane, true, "Revolved Cut profile: sketch the closed shape, then Exit Sketch",
         "new revolve profile sketch", Phase::DrawingProfile},
        {Kind::BaseFlange, Pick::TopPlane, true, "Base Flange profile: sketch the closed shape, then Exit Sketch",
         "new base flange profile sketch", Phase::DrawingProfile},
        {Kind::Boss, Pick::Edge, false, nullptr, nullptr, Phase::WaitingForPick},
        {Kind::HoleWizard, Pick::TopPlane, false, "Hole Wizard: select a planar model face, not a reference plane",
         nullptr, Phase::WaitingForPick},
        {Kind::HoleWizard, Pick::Sketch, false, "Hole Wizard: select a planar model face, not an existing sketch",
         nullptr, Phase::WaitingForPick},
        {Kind::HoleWizard, Pick::Datum, false, nullptr, nullptr, Phase::WaitingForPick},
        {Kind::HoleWizard, Pick::TopFace, true, "Hole positions: click to place centers; Exit Sketch when done",
         "new Hole Wizard positions sketch", Phase::DrawingProfile},
        {Kind::Sketch, Pick::Edge, false, nullptr, nullptr, Phase::WaitingForPick},
        {Kind::Sketch, Pick::Sketch, false,
         "Sketch: select a plane or planar face; Edit Sketch opens an existing sketch", nullptr, Phase::WaitingForPick},
        {Kind::Sketch, Pick::TopPlane, true, "Sketch on Top", "new sketch on plane", std::nullopt},
        {Kind::Sketch, Pick::Datum, true, "Sketch on Plane1", "new sketch on plane", std::nullopt},
    };
    // Each row is undone back to this revision, so the block, the datum plane and the existing
    // sketch have to be in the part before it is read.
    const std::uint64_t base_revision = state.active_session().part_history().current_revision;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(profile_command_name(c.kind)) + " pick " + std::to_string(int(c.pick)));
        // Each case starts from the same document.
        state.active_session().part_mode->panel_edit.profile_step.reset();
        part_live_tab(state.active_session().wings).close_draft();
        // The pending step has to be gone before this exit. With it, leaving the sketch would
        // carry on to the feature page, and a Hole Wizard without centres would refuse to leave at
        // all.
        if (state.active_session().editor_mode == EditorMode::Sketch) exit_sketch(state);
        // The assertion inside also ends the loop: if the base revision could not be reached, undo
        // would fail at the bottom of the history instead of looping for ever.
        while (state.active_session().part_history().current_revision != base_revision)
            ASSERT_TRUE(undo(state.active_session().part_history(), state.active_session().part));
        // The step is put in directly instead of starting the command, so that a row tests the
        // pick alone. Its start revision is the base revision at this point.
        state.active_session().part_mode->panel_edit.profile_step =
            waiting_step(c.kind, state.active_session().part_history().current_revision);
        const std::size_t steps = state.active_session().part_history().undo_entries.size();
        const std::size_t sketches = state.active_session().part.sketches.size();
        switch (c.pick) {
            case Pick::TopPlane: state.active_session().selection = {SelectionItem::reference_plane(0)}; break;
            case Pick::TopFace: state.active_session().selection = {top_face(body)}; break;
            case Pick::Datum: state.active_session().selection = {SelectionItem::feature(datum)}; break;
            case Pick::Sketch: state.active_session().selection = {SelectionItem::sketch(existing)}; break;
            case Pick::Edge: state.active_session().selection = {SelectionItem::edge(body.bytes(), 0)}; break;
        }
        // A marker text that no command writes, so a row with a null status can show that the pick
        // left the line untouched.
        state.status_text = "before";
        EXPECT_EQ(create_profile_sketch(state), c.consumed);
        EXPECT_EQ(state.status_text, c.status ? c.status : "before");
        if (c.label) {
            // Exactly one step for the new sketch, whatever the kind; a pick that was not used
            // leaves the count as it was.
            EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
            EXPECT_EQ(last_label(), c.label);
            EXPECT_EQ(state.active_session().part.sketches.size(), sketches + 1);
            EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
        } else {
            EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);
        }
        if (!c.phase) {
            EXPECT_FALSE(step());
            continue;
        }
        ASSERT_TRUE(step());
        EXPECT_EQ(step()->phase, *c.phase);
        if (*c.phase == Phase::DrawingProfile) {
            // Marks the sketch as the command's own work, which decides whether a cancel may take
            // it away again.
            EXPECT_TRUE(step()->created);
            EXPECT_EQ(step()->sketch, *state.active_session().active_sketch);
            EXPECT_EQ(step()->start_revision, base_revision);
        }
        // A consumed Hole Wizard pick goes further than the other kinds: the face is deselected
        // and the Point tool is already active, so that the next clicks place centres.
        if (c.kind == Kind::HoleWizard && c.consumed) {
            EXPECT_TRUE(state.active_session().selection.empty());
            EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Point);
            EXPECT_TRUE(hole_positions_mode(*state.active_session().part_mode));
        }
    }
}

TEST_F(ProfileCommands, AClickInTheViewIsTheWaitingCommandsPick) {
    block();
    complete_display_meshes(ViewContext{state});
    // Looking down on the block's top face at 2 mm per pixel: it covers the middle of the view.
    state.active_session().camera = cad::test::two_mm_top_view({10, 10, 10});
    // The scene is built from the display meshes completed above; the count makes sure that the
    // block is really there to be hit.
    const ViewportScene scene = part_viewport_scene(ConstViewContext{state});
    ASSERT_EQ(scene.instances.size(), 1u);
    ASSERT_TRUE(begin_extrude_feature(state, Kind::Cut));

    PartPointerInput in;
    // At 2 mm per pixel the 20 mm block is 10 pixels wide in a view of 400 by 200. The click at
    // (200, 100) is the middle of the view, and so the middle of the top face.
    in.view_size = {400, 200};
    in.click = Pos2{200, 100};
    // No selection is set and create_profile_sketch is not called here: the pointer routing has to
    // notice the waiting command and pass it the face under the click.
    route_part_pointer(state, scene.instances, in);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << state.status_text;
    EXPECT_EQ(last_label(), "new cut profile sketch on face");
    EXPECT_EQ(state.status_text, "Cut profile: sketch the closed shape, then Exit Sketch");
}

TEST_F(ProfileCommands, ExtrudedBossFromAPickedPlaneToItsPageAndCancelTakesTheSketchAway) {
    const std::uint64_t start = state.active_session().part_history().current_revision;
    execute_app_command(state, AppCommand(CommandKind::BeginExtrude));
    // Set after the start on purpose. With the plane selected beforehand the command would take it
    // at once and there would be no wait to answer.
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    ASSERT_TRUE(create_profile_sketch(state));
    const SketchId profile = *state.active_session().active_sketch;
    draw_rectangle_in_active_sketch();

    // Leaving the sketch is what continues the command: the closed rectangle becomes the profile
    // of a new draft and the pending step is dropped.
    exit_sketch(state);
    EXPECT_FALSE(step()) << "the command's origin moved to the page";
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Extrude1");
    // The page takes over the revision from before the sketch was made, not the current one, so
    // that going back to it takes the sketch away as well.
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->origin_revision, start);
    const auto* boss = std::get_if<ExtrudeBoss>(&part_live_tab(state.active_session().wings).draft()->definition);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->sketch, profile);
    EXPECT_EQ(boss->distance, 10.0);
    EXPECT_EQ(boss->distance_2, 10.0);
    EXPECT_TRUE(boss->merge_result);
    // Several flags in one expectation: the default boss uses one direction, neither reversed nor
    // symmetric.
    EXPECT_FALSE(boss->reverse || boss->symmetric || boss->direction_2);
    EXPECT_TRUE(std::holds_alternative<extrude_end::Blind>(boss->end));
    EXPECT_EQ(state.status_text, "Extruded Boss/Base: set the depth, then accept the preview");
    EXPECT_TRUE(selected_only(state, SelectionItem::sketch(profile)));
    EXPECT_EQ(pm_excluding_activity(ConstPartContext{state}), "feature creation");
}

// What a save holds back: the sketch the command drew for its feature, from the sketch's first
// stroke to the page's OK; nothing once the feature is in, nothing for a page on an existing sketch.
TEST_F(ProfileCommands, TheCommandsOwnSketchIsUncommittedUntilItsFeatureIsIn) {
    const std::uint64_t start = state.active_session().part_history().current_revision;
    EXPECT_FALSE(uncommitted_command(ConstPartContext{state}));
    execute_app_command(state, AppCommand(CommandKind::BeginExtrude));
    EXPECT_FALSE(uncommitted_command(ConstPartContext{state})) << "waiting for its plane, it has made nothing";
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    ASSERT_TRUE(create_profile_sketch(state));
    draw_rectangle_in_active_sketch();
    // The first pass checks while the sketch is open, the second after Exit Sketch has opened the
    // page. The revision stays the same over both, while the command is named by its step first
    // and by its page afterwards.
    for (const bool on_page : {false, true}) {
        if (on_page) exit_sketch(state);
        const auto open = uncommitted_command(ConstPartContext{state});
        ASSERT_TRUE(open) << "on its page " << on_page;
        EXPECT_EQ(open->revision, start);
        EXPECT_EQ(open->command, on_page ? "Extrude" : "Extruded Boss/Base");
    }
    // Once the feature is in the part, the sketch belongs to finished work and is no longer held
    // back.
    ASSERT_TRUE(commit_active_pm(PartContext{state})) << state.status_text;
    EXPECT_FALSE(uncommitted_command(ConstPartContext{state}));

    // A sketch that was there before the command is the user's own, so opening a page on it leaves
    // nothing uncommitted, although a draft is open.
    const SketchId existing = rectangle_sketch();
    state.active_session().selection = {SelectionItem::sketch(existing)};
    ASSERT_TRUE(begin_extrude_feature(state, Kind::Cut));
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_FALSE(uncommitted_command(ConstPartContext{state})) << "the page drew nothing of its own";
}

TEST_F(ProfileCommands, ExtrudedCutStartsReversedOnAModelFaceAndUnreversedOnAStandardPlane) {
    const FeatureId body = block();
    struct Case {
        const char* what;
        bool on_face;
    };
    for (const Case c : {Case{"model face", true}, Case{"standard plane", false}}) {
        SCOPED_TRACE(c.what);
        // Closes the page of the first pass; an open draft would make the busy rule refuse the
        // second start.
        part_live_tab(state.active_session().wings).close_draft();
        // Selected before the start, so the command makes its sketch straight away without a wait.
        state.active_session().selection = {c.on_face ? top_face(body) : SelectionItem::reference_plane(0)};
        ASSERT_TRUE(cmd_begin_cut(state));
        ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << state.status_text;
        EXPECT_EQ(last_label(), c.on_face ? "new cut profile sketch on face" : "new cut profile sketch");
        draw_rectangle_in_active_sketch();
        exit_sketch(state);
        ASSERT_TRUE(part_live_tab(state.active_session().wings).draft()) << state.status_text;
        const auto* cut = std::get_if<ExtrudeCut>(&part_live_tab(state.active_session().wings).draft()->definition);
        ASSERT_TRUE(cut);
        // The material of the block lies below its top face. A cut along the outward normal would
        // meet nothing, so on a face the cut starts reversed; a standard plane says nothing about
        // where the material is and keeps the default.
        EXPECT_EQ(cut->reverse, c.on_face);
        EXPECT_TRUE(std::holds_alternative<extrude_end::ThroughAllOneWay>(cut->end));
        EXPECT_TRUE(std::holds_alternative<extrude_end::Blind>(cut->end_2));
        // Through All is expressed by the end condition above; the separate through_all flag stays
        // off, and so does the second direction.
        EXPECT_FALSE(cut->through_all || cut->direction_2);
        EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Cut1");
        EXPECT_EQ(state.status_text, "Extruded Cut: Through All is ready; adjust the cut, then accept the preview");
    }

    // On a sketch that is already there the page opens at once, with nothing to roll back.
    part_live_tab(state.active_session().wings).close_draft();
    const SketchId existing = rectangle_sketch();
    state.active_session().selection = {SelectionItem::sketch(existing)};
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    ASSERT_TRUE(begin_extrude_feature(state, Kind::Cut));
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    // An empty origin means that cancelling the page has no revision to go back to, which protects
    // a sketch the command did not make.
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft()->origin_revision);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);
    EXPECT_FALSE(std::get<ExtrudeCut>(part_live_tab(state.active_session().wings).draft()->definition).reverse);
}

TEST_F(ProfileCommands, StartingInSketchModeUsesTheOpenSketch) {
    const SketchId sketch = rectangle_sketch();
    enter_sketch_mode(SketchContext{state}, sketch);
    // A Hole Wizard needs a model face to put its positions on, and an open sketch is none. The
    // refusal must leave the user in the sketch.
    EXPECT_FALSE(begin_extrude_feature(state, Kind::HoleWizard));
    EXPECT_EQ(state.status_text, "Hole Wizard: Exit Sketch, then select a planar model face");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);

    // The sketch being edited serves as the pick: the command leaves sketch mode and opens the
    // page on it. The sketch existed before, so the draft gets no origin revision.
    EXPECT_TRUE(begin_extrude_feature(state, Kind::Boss));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(std::get<ExtrudeBoss>(part_live_tab(state.active_session().wings).draft()->definition).sketch, sketch);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft()->origin_revision);
}

TEST_F(ProfileCommands, CancelGoesBackToTheStartRevisionUnlessTheHistoryDroppedIt) {
    // Records n separate undo steps. The parameter names repeat between calls, but each call of
    // the record function still counts as a step, which is what the arithmetic below needs.
    auto record = [&](int n) {
        for (int i = 0; i < n; ++i)
            record_undo_and_apply(state.active_session().part_history(), "add parameter", state.active_session().part,
                                  [&](Document& d) { d.globals["w" + std::to_string(i)] = "1"; });
    };
    record(3);
    const std::size_t steps_before = state.active_session().part_history().undo_entries.size();

    // A few edits after the sketch was made: all of them go, with the redo list.
    begin_extrude_feature(state, Kind::Boss);
    state.active_session().selection = {SelectionItem::reference_plane(1)};
    ASSERT_TRUE(create_profile_sketch(state));
    const SketchId made = *state.active_session().active_sketch;
    // The history now holds 3 earlier steps, 1 for the sketch and these 5, so 9 in all. The cancel
    // takes the last 6 away and leaves the first 3.
    record(5);
    cancel_profile_feature(state);
    EXPECT_EQ(state.status_text, "Extruded Boss/Base cancelled");
    EXPECT_FALSE(step());
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(state.active_session().part.sketches.contains(made));
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps_before);
    // The undone steps are not left for Redo, which could otherwise bring back a half-made profile
    // without its command.
    EXPECT_TRUE(state.active_session().part_history().redo_entries.empty());
    EXPECT_TRUE(state.active_session().selection.empty());
    // The part went back to an earlier state, so its geometry has to be computed again.
    EXPECT_TRUE(state.active_session().rebuild_pending);

    // More steps than the history keeps: the start revision is gone and nothing is undone.
    begin_extrude_feature(state, Kind::Cut);
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    ASSERT_TRUE(create_profile_sketch(state));
    const SketchId kept = *state.active_session().active_sketch;
    // Together with the 3 earlier steps and the sketch, kUndoLimit + 6 steps have been recorded,
    // and the oldest 6 were dropped: the 3, the sketch and 2 of these. The step that would undo
    // the sketch is among them, so the start revision cannot be reached any more.
    record(static_cast<int>(kUndoLimit) + 2);
    const std::uint64_t revision = state.active_session().part_history().current_revision;
    cancel_profile_feature(state);
    EXPECT_EQ(state.status_text, "Extruded Cut cancelled");
    EXPECT_FALSE(step());
    // A partial rollback would leave the part at a point the user never chose. The command
    // therefore ends alone, and sketch, revision and undo list stay as they are.
    EXPECT_TRUE(state.active_session().part.sketches.contains(kept));
    EXPECT_EQ(state.active_session().part_history().current_revision, revision);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), kUndoLimit);
    EXPECT_TRUE(state.active_session().part_history().redo_entries.empty());

    // Nothing pending.
    cancel_profile_feature(state);
    EXPECT_EQ(state.status_text, "Profile feature cancelled");
}

TEST_F(ProfileCommands, CancelOfACommandOnAnExistingSketch) {
    const SketchId sketch = rectangle_sketch();
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    // A Hole Wizard on an existing sketch leaves it and selects the sketch.
    start_feature_preview(state, Kind::HoleWizard, sketch);
    ASSERT_TRUE(hole_positions_mode(*state.active_session().part_mode));
    EXPECT_EQ(state.status_text, "Hole Wizard: place at least one center before finishing Positions");
    EXPECT_EQ(waiting_profile_feature(ConstPartContext{state}), Kind::HoleWizard)
        << "it waits for the positions in this sketch";
    // The sketch was not made by the command, so the cancel closes it and selects it but must not
    // delete it or undo anything.
    EXPECT_TRUE(cancel_waiting_profile_feature(state));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(selected_only(state, SelectionItem::sketch(sketch)));
    EXPECT_TRUE(state.active_session().part.sketches.contains(sketch));
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);

    // A Revolve waiting for the profile of an existing sketch only lets go of it.
    state.active_session().part.sketches.at(sketch).sketch = sketch::new_sketch();
    // The sketch was emptied just above, so there is no closed profile and the command sends the
    // user into it to draw one.
    start_feature_preview(state, Kind::Revolve, sketch);
    ASSERT_TRUE(step());
    EXPECT_EQ(state.status_text, "Revolve: close the sketch profile, then Exit Sketch");
    // Unlike the Hole Wizard case above, the sketch stays open in the editor, and the user can go
    // on drawing without the command.
    cancel_profile_feature(state);
    EXPECT_EQ(state.status_text, "Revolve cancelled");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().active_sketch, sketch);
}

TEST_F(ProfileCommands, TheWaitingCommandIsCancelledOnlyFromItsOwnSketch) {
    begin_extrude_feature(state, Kind::Revolve);
    // Before a pick there is no sketch that the command could be waiting for, so the cancel tied
    // to a sketch does nothing and the step lives on.
    EXPECT_FALSE(waiting_profile_feature(ConstPartContext{state})) << "still waiting for a pick";
    EXPECT_FALSE(cancel_waiting_profile_feature(state));
    EXPECT_TRUE(step());
    state.active_session().selection = {SelectionItem::reference_plane(2)};
    ASSERT_TRUE(create_profile_sketch(state));
    const SketchId made = *state.active_session().active_sketch;
    EXPECT_EQ(waiting_profile_feature(ConstPartContext{state}), Kind::Revolve);

    // Another sketch open in the editor is not the one the command waits for.
    state.active_session().active_sketch = SketchId::new_id();
    EXPECT_FALSE(waiting_profile_feature(ConstPartContext{state}));
    EXPECT_FALSE(cancel_waiting_profile_feature(state));
    EXPECT_TRUE(step());
    // Puts back the command's own sketch; the same call that refused a moment ago now has to
    // cancel.
    state.active_session().active_sketch = made;

    EXPECT_TRUE(cancel_waiting_profile_feature(state));
    EXPECT_EQ(state.status_text, "Revolve cancelled");
    // The command made this sketch, so it goes with the cancel. The second call then finds nothing
    // pending and returns false.
    EXPECT_FALSE(state.active_session().part.sketches.contains(made));
    EXPECT_FALSE(cancel_waiting_profile_feature(state));
}

TEST_F(ProfileCommands, HoleWizardAsksForRealCentresBeforeItsPageOpens) {
    const FeatureId body = block();
    state.active_session().selection = {top_face(body)};
    // The face is already selected, so the start goes straight to the positions sketch, and the
    // step keeps the revision from before that sketch.
    ASSERT_TRUE(begin_extrude_feature(state, Kind::HoleWizard));
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    const SketchId positions = *state.active_session().active_sketch;
    const std::uint64_t start = step()->start_revision;

    // Only construction points: still no centre.
    sketch::Sketch& s = state.active_session().part.sketches.at(positions).sketch;
    // The flag after the geometry marks the point as construction; the point added further down
    // has it off, and that one counts as a centre.
    sketch::add_entity(s, sketch::Entity{sketch::Point{{5, 5}}, true, false});
    EXPECT_EQ(count_sketch_points(state.active_session().part, positions), 0u);
    // The exit is refused: the same sketch stays open in Positions mode and no page appears, since
    // a hole without a centre could not be built.
    exit_sketch(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().active_sketch, positions);
    EXPECT_TRUE(hole_positions_mode(*state.active_session().part_mode));
    EXPECT_EQ(state.status_text, "Hole Wizard: place at least one center before finishing Positions");
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft());

    sketch::add_entity(state.active_session().part.sketches.at(positions).sketch,
                       sketch::Entity{sketch::Point{{10, 10}}, false, false});
    EXPECT_EQ(count_sketch_points(state.active_session().part, positions), 1u);
    exit_sketch(state);
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Hole1");
    EXPECT_EQ(std::get<Hole>(part_live_tab(state.active_session().wings).draft()->definition).sketch, positions);
    EXPECT_EQ(std::get<Hole>(part_live_tab(state.active_session().wings).draft()->definition).kind,
              HoleKind(hole_kind::Through{3.4}))
        << "the wizard's hole";
    // Same revision as when the wizard began, carried from the pending step to the page.
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->origin_revision, start);
    EXPECT_FALSE(hole_positions_mode(*state.active_session().part_mode));
    EXPECT_EQ(state.status_text, "Hole Wizard: preview ready; review the hole settings, then accept to create");

    // Back to the positions: the page closes and its origin goes with the sketch step.
    return_to_hole_positions(state, positions);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft());
    EXPECT_TRUE(state.active_session().part.sketches.contains(positions)) << "closing the page rolled nothing back";
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    // The pending step is built again from the page: it still knows that the command made the
    // sketch and where it started. A cancel from here can therefore still take the sketch away.
    ASSERT_TRUE(step());
    EXPECT_TRUE(step()->created);
    EXPECT_EQ(step()->start_revision, start);
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Point);
    EXPECT_EQ(state.status_text, "Hole positions: add centers or use Smart Dimension, then finish");
    // An id that names no sketch counts as zero centres rather than failing.
    EXPECT_EQ(count_sketch_points(state.active_session().part, SketchId{}), 0u);
}

// The positions sketch that the Hole Wizard made belongs to its hole: accepted, the command is one
// step, so that Undo takes hole and sketch away and Redo brings both. An Extrude keeps the profile
// sketch its own command made, which Undo shows again.
TEST_F(ProfileCommands, AcceptingTheHoleWizardIsOneStepWithItsPositionsSketch) {
    const FeatureId body = block();
    const std::size_t start = state.active_session().part_history().undo_entries.size();
    state.active_session().selection = {top_face(body)};
    ASSERT_TRUE(begin_extrude_feature(state, Kind::HoleWizard));
    const SketchId positions = *state.active_session().active_sketch;
    // Recorded through the undo history, unlike the points in the test above. Before the accept
    // there are 3 steps after the start, the sketch and two points; afterwards there has to be 1.
    undo_add_point(state.active_session().part_history(), state.active_session().part, positions, {5, 5}, {});
    undo_add_point(state.active_session().part_history(), state.active_session().part, positions, {12, 6}, {});
    exit_sketch(state);
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    ASSERT_TRUE(commit_active_pm(PartContext{state})) << state.status_text;
    EXPECT_EQ(state.active_session().part.features.size(), 2u);
    // The steps made since the command began are folded into the one that adds the feature, so the
    // undo list grows by 1 and not by 4.
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), start + 1);
    EXPECT_EQ(last_label(), "add feature");

    // One Undo has to take the hole and its sketch together. Left alone, the sketch would stay
    // behind without a hole that uses it.
    cmd_undo(state);
    EXPECT_EQ(state.active_session().part.features.size(), 1u);
    EXPECT_FALSE(state.active_session().part.sketches.contains(positions));
    cmd_redo(state);
    EXPECT_EQ(state.active_session().part.features.size(), 2u);
    ASSERT_TRUE(state.active_session().part.sketches.contains(positions));
    // Redo brings back the sketch with its contents, so both centres are there again.
    EXPECT_EQ(count_sketch_points(state.active_session().part, positions), 2u);

    // Whatever is still selected would count as the pick for the next command, which is meant to
    // wait for its plane here.
    state.active_session().selection.clear();
    execute_app_command(state, AppCommand(CommandKind::BeginExtrude));
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    ASSERT_TRUE(create_profile_sketch(state)) << state.status_text;
    const SketchId profile = *state.active_session().active_sketch;
    draw_rectangle_in_active_sketch();
    exit_sketch(state);
    ASSERT_TRUE(commit_active_pm(PartContext{state})) << state.status_text;
    // A single Undo removes the boss alone; the steps that made the profile sketch were not folded
    // into it.
    cmd_undo(state);
    EXPECT_TRUE(state.active_session().part.sketches.contains(profile)) << "the profile stays the user's sketch";
}

TEST_F(ProfileCommands, RevolveAndBaseFlangeKeepTheUserDrawingUntilTheSketchGivesAProfile) {
    const SketchId empty =
        add_sketch(state.active_session().part,
                   SketchNode{"Sketch9", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
    struct Case {
        Kind kind;
        const char* prompt;
    };
    const Case cases[] = {
        {Kind::Revolve, "Revolve: close the sketch profile, then Exit Sketch"},
        {Kind::RevolvedCut, "Revolved Cut: close the sketch profile, then Exit Sketch"},
        {Kind::BaseFlange,
         "Base Flange: sketch a closed profile, or one open chain of lines and arcs, then Exit Sketch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        state.active_session().selection = {SelectionItem::sketch(empty)};
        // False because no page opened: the sketch holds no entities, so the command goes into it
        // and waits for a drawing.
        EXPECT_FALSE(start_feature_preview(state, c.kind, empty));
        EXPECT_EQ(state.status_text, c.prompt);
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
        EXPECT_EQ(state.active_session().active_sketch, empty);
        ASSERT_TRUE(step());
        EXPECT_EQ(step()->phase, Phase::DrawingProfile);
        // Records that the sketch was there before, so a cancel leaves it in the part for the next
        // row.
        EXPECT_FALSE(step()->created);
        // Cancel first, then exit. The cancel leaves the sketch open, and an exit with the step
        // still pending would try to go on with the empty profile and stay in the sketch.
        cancel_profile_feature(state);
        exit_sketch(state);
    }

    // A deleted profile sketch ends the command.
    state.active_session().part_mode->panel_edit.profile_step = waiting_step(Kind::Boss);
    // An empty id names no sketch of the part. There is nothing to return to, so the command ends
    // instead of going on waiting.
    EXPECT_FALSE(start_feature_preview(state, Kind::Boss, SketchId{}));
    EXPECT_EQ(state.status_text, "Extruded Boss/Base: the profile sketch no longer exists");
    EXPECT_FALSE(step());
}

TEST_F(ProfileCommands, EditSketchFromAFeature) {
    const FeatureId body = block();
    const SketchId profile = std::get<ExtrudeBoss>(find_feature(state.active_session().part, body)->def).sketch;
    const SketchId other = rectangle_sketch();

    // Finds the sketch through the feature's definition and opens it in the editor; the feature
    // itself was given, not its sketch.
    ASSERT_TRUE(edit_feature_source_sketch(state, body));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().active_sketch, profile);
    EXPECT_EQ(state.status_text, "Edit the feature sketch, then Exit Sketch");

    // Already open: said so, and it counts as done.
    state.status_text.clear();
    EXPECT_TRUE(edit_feature_source_sketch(state, body));
    EXPECT_EQ(state.status_text, "This feature source sketch is already being edited");
    EXPECT_EQ(state.active_session().active_sketch, profile);

    // Leaving the sketch hands the selection back to the feature.
    exit_sketch(state);
    EXPECT_TRUE(selected_only(state, SelectionItem::feature(body)));

    // Another sketch open, or a profile command pending: refused.
    enter_sketch_mode(SketchContext{state}, other);
    EXPECT_FALSE(edit_feature_source_sketch(state, body));
    EXPECT_EQ(state.status_text, "Exit the current sketch before editing another feature's source");
    exit_sketch(state);
    state.active_session().selection.clear();
    // The selection was cleared above, so this command only waits for a pick, and that alone is
    // enough for the refusal that follows.
    begin_extrude_feature(state, Kind::Boss);
    EXPECT_FALSE(edit_feature_source_sketch(state, body));
    cancel_profile_feature(state);

    // An open edit whose values the page refuses stays open, with the reason; nothing is built.
    {
        ExtrudeBoss flat = std::get<ExtrudeBoss>(find_feature(state.active_session().part, body)->def);
        // A depth of zero is refused when the edit is to be committed, and that has to happen
        // before the sketch can open.
        flat.distance = 0;
        part_live_tab(state.active_session().wings).set_record_edit(feature_edit_of(body, flat));
        const std::size_t steps = state.active_session().part_history().undo_entries.size();
        EXPECT_FALSE(edit_feature_source_sketch(state, body));
        // Compares just the start of the text, because the reason after it comes from the page's
        // own check of the values.
        EXPECT_TRUE(state.status_text.starts_with("Cannot edit sketch: ")) << state.status_text;
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
        EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);

        part_live_tab(state.active_session().wings)
            .set_record_edit(
                feature_edit_of(body, std::get<ExtrudeBoss>(find_feature(state.active_session().part, body)->def)));
        // The definition in the edit is valid this time. The fault is in a field whose typed text
        // was not a number and so never reached the definition; the stored refusal for this
        // feature has to block the commit all the same, or the user's typing would be lost
        // silently.
        state.active_session().part_mode->panel_edit.field_refusal = PanelEditState::FieldRefusal{
            EditTarget{EditTargetKind::FeatureEdit, body.bytes(), 0}, "Extrude1 Distance: 'abc' is not a number"};
        EXPECT_FALSE(edit_feature_source_sketch(state, body));
        EXPECT_EQ(state.status_text, "Cannot edit sketch: Extrude1 Distance: 'abc' is not a number");
        EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
        // Left in place, it would also block the valid edit below.
        state.active_session().part_mode->panel_edit.field_refusal.reset();
    }

    // An open edit of the feature is committed first, as one step.
    ExtrudeBoss deeper = std::get<ExtrudeBoss>(find_feature(state.active_session().part, body)->def);
    // Changes the depth from 10 to 25 in an open edit. Opening the sketch commits it first: one
    // undo step, the edit closed and the new depth in the part.
    deeper.distance = 25;
    part_live_tab(state.active_session().wings).set_record_edit(feature_edit_of(body, deeper));
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    ASSERT_TRUE(edit_feature_source_sketch(state, body));
    EXPECT_FALSE(part_live_tab(state.active_session().wings).record_edit());
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(std::get<ExtrudeBoss>(find_feature(state.active_session().part, body)->def).distance, 25.0);
}

TEST_F(ProfileCommands, EditProfileFromTheOpenPage) {
    const SketchId sketch = rectangle_sketch();
    const SketchId other = rectangle_sketch();
    EXPECT_FALSE(edit_pm_profile_sketch(state, sketch)) << "no page open";
    state.active_session().selection = {SelectionItem::sketch(sketch)};
    ASSERT_TRUE(begin_extrude_feature(state, Kind::Boss));
    // The open page uses the first sketch; a different one is refused even though it exists in the
    // part.
    EXPECT_FALSE(edit_pm_profile_sketch(state, other));
    ASSERT_TRUE(edit_pm_profile_sketch(state, sketch));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().active_sketch, sketch);
    // The preview was built on the profile as it was, so it is dropped while the sketch is being
    // changed.
    EXPECT_FALSE(state.active_session().preview_source);
    EXPECT_EQ(state.status_text, "Edit the closed profile, then Exit Sketch");
}

TEST_F(ProfileCommands, PanelLabelsAndTheLivePreviewOfAnEdit) {
    EXPECT_EQ(pm_title(ConstPartContext{state}), "Feature");
    EXPECT_FALSE(pm_excluding_activity(ConstPartContext{state}));
    begin_extrude_feature(state, Kind::Revolve);
    // This label is the general "profile command" for whichever kind is pending, while the busy
    // rule names the kind itself.
    EXPECT_EQ(pm_excluding_activity(ConstPartContext{state}), "profile command");
    cancel_profile_feature(state);

    part_live_tab(state.active_session().wings).set_draft(boss_draft());
    EXPECT_EQ(pm_excluding_activity(ConstPartContext{state}), "feature creation");
    // Here the edit is opened after the draft and names the activity; in the busy rule test the
    // draft comes second and is the one named.
    part_live_tab(state.active_session().wings).set_record_edit(feature_edit_of({}, ExtrudeBoss{}));
    EXPECT_EQ(pm_excluding_activity(ConstPartContext{state}), "feature edit");
    // Nothing is named after this apart from the sheet metal picks set below, so the earlier draft
    // does not come back when the edit closes.
    part_live_tab(state.active_session().wings).close_edit();
    state.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog;
    // Jog leaves the panel free, just as it does not refuse a new feature; Hem, set next, does
    // hold it.
    EXPECT_FALSE(pm_excluding_activity(ConstPartContext{state}));
    state.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem;
    EXPECT_EQ(pm_excluding_activity(ConstPartContext{state}), "Hem");
    state.active_session().part_mode->panel_edit.pending_sheet_metal.reset();

    const FeatureId body = block();
    ExtrudeBoss edited = std::get<ExtrudeBoss>(find_feature(state.active_session().part, body)->def);
    edited.distance = 30;
    // Asked for before an edit of the block is open. The preview counts as that of an edited
    // feature only when an open edit names the same feature, which the next lines add.
    preview_feature_edit(PartContext{state}, body, edited);
    EXPECT_FALSE(live_preview_feature(ConstPartContext{state})) << "no edit of that feature is open";
    part_live_tab(state.active_session().wings).set_record_edit(feature_edit_of(body, edited));
    EXPECT_EQ(live_preview_feature(ConstPartContext{state}), body);
    // Replaces the preview with one for a feature that is not in the part yet. The edit of the
    // block is still open, but the preview no longer shows it.
    preview_new_feature(PartContext{state}, edited);
    EXPECT_FALSE(live_preview_feature(ConstPartContext{state})) << "the preview is of a new feature";
}

TEST_F(ProfileCommands, SketchPatternOnlySaysHowItIsUsed) {
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    execute_app_command(state, AppCommand(CommandKind::BeginSketchPattern));
    EXPECT_EQ(state.status_text,
              "Sketch Pattern: select a sketch with points and a feature to repeat, then Create Sketch Pattern in "
              "properties");
    EXPECT_FALSE(step());
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);

    // Its words go with the next command, one that says nothing at its start among them.
    const std::pair<CommandKind, std::string_view> later[] = {
        {CommandKind::ToggleMeasure, "Ready"},
        {CommandKind::BeginFillet, "Fillet: select edges or faces to fillet"},
    };
    for (const auto& [next, said] : later) {
        SCOPED_TRACE(said);
        // Shows the prompt again in each pass, so that both commands are tested against the words
        // they have to clear.
        execute_app_command(state, AppCommand(CommandKind::BeginSketchPattern));
        ASSERT_EQ(state.status_text, kSketchPatternPrompt);
        execute_app_command(state, AppCommand(next));
        EXPECT_EQ(state.status_text, said);
    }
}

}  // namespace
}  // namespace cad::ui
