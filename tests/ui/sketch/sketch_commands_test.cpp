// The sketch commands and the switch between part and sketch mode, over a real application state:
// - the new-sketch gate names the edit that blocks it, drops a Sketch command's own plane wait and
//   gives the pick filter back;
// - Sketch with a plane, a planar face, a curved face or something else selected, Sketch on
//   Selected Face, the next sketch's name, the description of sketch planes;
// - entering a sketch turns the view normal to it and orthographic, leaving it gives the
//   projection back, keeps the orientation, selects the sketch and asks for a rebuild; a command
//   waiting for the sketch takes over; Undo of the new sketch leaves sketch mode the same way;
// - moving a sketch to another plane refuses in a fixed order and is one step when accepted;
// - sketch and standard-plane visibility, 3D sketch entry, feature commits and the pick filter.

#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "document/history.h"
#include "document/sketch_draw_edits.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "support/fixed_ids.h"
#include "support/sketch_plane_steps.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/undo_redo.h"
#include "ui/part/feature_commit.h"
#include "ui/part/offset_plane_window.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_command.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

// Runs the sketch commands on a real application state and reads back what they leave behind:
// editor mode, active sketch, selection, camera, status line, history and rebuild marks. The
// fixture's helpers write sketches, features and a ready-made topology straight into the session
// without recording steps, so the step count shows just what the commands themselves recorded. A
// test sets up selection and waiting edits first, because the commands decide from those whether
// to refuse, wait for a pick or open a sketch. Several tests reset marks such as the pending
// rebuild right before the call, so that a mark found afterwards must come from it.
class SketchCommands : public ::testing::Test {
protected:
    // Declared before the state, whose initialiser uses it; members are built in declaration order
    // and destroyed in reverse, so the directory outlives the state.
    TempDir dir;
    AppState state = test::test_app_state(dir);

    // Counts undo entries alone, so undoing a step lowers the number.
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    // Needs at least one recorded step, since back() on an empty list is undefined.
    const std::string& last_label() const { return state.active_session().part_history().undo_entries.back().label; }

    // Bypasses the history: a test that starts with this helper still has zero steps. The sketch
    // is empty, and because no command made it, leaving it does not remove it.
    SketchId add_sketch_named(std::string name, PlaneRef plane = plane_ref::Reference{RefPlane::XY},
                              bool visible = true) {
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), sketch::new_sketch(), std::move(plane), visible});
    }
    // Boss-Extrude1 on a sketch of Top, with a rebuilt topology of one planar top face (index 0) and
    // one cylindrical face (index 1).
    FeatureId add_boss(const SketchId& sketch) {
        ExtrudeBoss boss;
        boss.sketch = sketch;
        boss.distance = 40;
        const FeatureId id = insert_feature_node(state.active_session().part, "Boss-Extrude1", boss);
        auto topology = std::make_shared<TopologyDescription>();
        // The point (0, 0, 40) comes back as the hint of a sketch plane made on this face.
        topology->faces.push_back(FaceInfo{{}, {0, 0, 40}, 100.0, {0, 0, 1}, SurfaceKind::Plane});
        topology->faces.push_back(FaceInfo{{}, {10, 0, 20}, 50.0, {1, 0, 0}, SurfaceKind::Cylinder});
        // Stored under the feature's id, because the commands resolve a selected face by its
        // owning feature and its index in this list.
        state.active_session().rebuild_result().feature_results[id].topology = std::move(topology);
        return id;
    }
    // Goes in behind the features already there, which the test on moving a sketch uses to get a
    // plane built after the extrusion.
    FeatureId add_plane(std::string name, PlaneRef plane) {
        return insert_feature_node(state.active_session().part, name, ReferencePlane{std::move(plane)});
    }
    // The index is not checked here; with add_boss, 0 is the planar face and 1 the cylindrical
    // one.
    SelectionItem face(const FeatureId& body, std::uint32_t index) const {
        return SelectionItem::face(body.bytes(), index);
    }
    // The sketch the view is looking straight down at.
    bool looking_down_z() const {
        // Only the viewing direction is tested, so a camera rolled about Z would pass as well.
        const Vec3 f = camera_basis(state.active_session().camera).forward;
        return std::abs(f[0]) < 1e-9 && std::abs(f[1]) < 1e-9 && f[2] < -0.999;
    }
};

// Covers each kind of unfinished edit together with the name the user is told, and two sheet metal
// picks that let a sketch start.
TEST_F(SketchCommands, TheGateNamesTheEditThatBlocks) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> set;
        const char* edit;  // null: allowed
    };
    using Step = PanelEditState::ProfileStep;
    // A profile step given without a phase is still picking its plane; DrawingProfile means its
    // sketch is being drawn. Both block, and the name in the message follows the command kind.
    const Case cases[] = {
        {"sketch mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Sketch; }, "current sketch"},
        {"3D sketch mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Sketch3d; },
         "current 3D sketch"},
        {"extrude plane pick",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step = Step{.kind = ProfileCommandKind::Boss};
         },
         "Extruded Boss/Base"},
        {"revolved cut plane pick",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step = Step{.kind = ProfileCommandKind::RevolvedCut};
         },
         "Revolved Cut"},
        {"hole position sketch",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step =
                 Step{.phase = Step::Phase::DrawingProfile, .kind = ProfileCommandKind::HoleWizard};
         },
         "Hole Wizard"},
        {"revolved cut waiting for a profile",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step =
                 Step{.phase = Step::Phase::DrawingProfile, .kind = ProfileCommandKind::RevolvedCut};
         },
         "Revolved Cut"},
        {"feature page open",
         [](AppState& s) { part_live_tab(s.active_session().wings).set_draft(FeatureDraft{.name = "Extrude1"}); },
         "feature creation"},
        {"feature edit",
         [](AppState& s) {
             part_live_tab(s.active_session().wings)
                 .set_record_edit(FeatureEdit{.feature = cad::test::fixed_id<FeatureId>(9)});
         },
         "feature edit"},
        {"edge flange", [](AppState& s) { s.active_session().part_mode->panel_edit.edge_flange_waiting = true; },
         "Edge Flange"},
        {"miter flange",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::MiterFlange;
         },
         "Miter Flange"},
        {"hem",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem; },
         "Hem"},
        {"jog does not block",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog; },
         nullptr},
        {"sketched bend does not block",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::SketchedBend;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so an edit set by one row cannot block the next.
        AppState s = test::test_app_state(dir);
        c.set(s);
        // Despite its name the function returns true when the command may go on; the reason for a
        // refusal goes to the status line.
        const bool allowed = sketch_command_blocked_reason(SketchContext{s}, "Edit Sketch");
        EXPECT_EQ(allowed, c.edit == nullptr) << c.what;
        // An allowed command leaves the initial "Ready" alone. For the hem row the text is "Edit
        // Sketch: finish or cancel the active Hem before starting another sketch".
        const std::string expected = c.edit ? std::string("Edit Sketch: finish or cancel the active ") + c.edit +
                                                  " before starting another sketch"
                                            : std::string("Ready");
        EXPECT_EQ(s.status_text, expected) << c.what;
    }
}

// Goes through the command dispatcher, so it also covers the route from the command kind to the
// function. Reference plane 0 is Top, the XY plane.
TEST_F(SketchCommands, SketchWithTheTopPlaneSelectedOpensSketch1NormalToTop) {
    state.active_session().selection = {SelectionItem::reference_plane(0)};
    execute_app_command(state, AppCommand(CommandKind::NewSketchXY));
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    ASSERT_EQ(state.active_session().part.sketches.size(), 1u);
    const auto& [id, node] = *state.active_session().part.sketches.begin();
    EXPECT_EQ(node.name, "Sketch1");
    EXPECT_EQ(node.plane, PlaneRef(plane_ref::Reference{RefPlane::XY}));
    EXPECT_TRUE(node.visible);
    EXPECT_EQ(state.active_session().active_sketch, id);
    // The label differs from the plain "new sketch" recorded when a sketch is made by plane index.
    EXPECT_EQ(last_label(), "new sketch on plane");
    // The plane that was selected gives way to the new sketch.
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::sketch(id)));
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    EXPECT_TRUE(looking_down_z());
}

// Sketch judges the front of the selection alone, even when a usable planar face comes second. The
// parts of this test build on one another: the wait left by the edge is what the next call has to
// drop.
TEST_F(SketchCommands, SketchLooksAtTheFirstSelectedItemOnly) {
    const FeatureId boss = add_boss(add_sketch_named("Sketch1"));
    const std::size_t before = steps();

    // A curved face first: refused, no pick wait.
    state.active_session().selection = {face(boss, 1), face(boss, 0)};
    cmd_new_sketch_xy(SketchContext{state});
    EXPECT_EQ(state.status_text, "Selected face is not a resolved planar face");
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_EQ(steps(), before);

    // An edge first: the command waits for a plane, remembering the filter.
    state.pick_filter = PickFilter::Faces;
    state.active_session().selection = {SelectionItem::edge(boss.bytes(), 2), face(boss, 0)};
    cmd_new_sketch_xy(SketchContext{state});
    ASSERT_TRUE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_EQ(state.active_session().part_mode->panel_edit.profile_step->kind, ProfileCommandKind::Sketch);
    EXPECT_EQ(state.active_session().part_mode->panel_edit.profile_step->saved_pick_filter, PickFilter::Faces);
    // The wait notes the history revision at which it began.
    EXPECT_EQ(state.active_session().part_mode->panel_edit.profile_step->start_revision,
              state.active_session().part_history().current_revision);
    EXPECT_EQ(state.status_text, "Sketch: select a plane or planar face to sketch on");

    // Again: the first wait is dropped (its filter back), and the command waits anew.
    state.pick_filter = PickFilter::Edges;
    cmd_new_sketch_xy(SketchContext{state});
    EXPECT_EQ(state.pick_filter, PickFilter::Faces);
    ASSERT_TRUE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_EQ(state.active_session().part_mode->panel_edit.profile_step->saved_pick_filter, PickFilter::Faces);

    // A planar face first: a sketch on that face of the body.
    state.active_session().selection = {face(boss, 0)};
    cmd_new_sketch_xy(SketchContext{state});
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << state.status_text;
    const SketchNode& made = state.active_session().part.sketches.at(*state.active_session().active_sketch);
    // A sketch on a face keeps a reference to the owning feature plus a hint of point and index,
    // not a fixed plane.
    const auto* on_face = std::get_if<plane_ref::Face>(&made.plane.as_variant());
    ASSERT_TRUE(on_face);
    EXPECT_EQ(on_face->value.owning_feature, boss);
    EXPECT_EQ(on_face->value.hint.point, (Vec3{0, 0, 40}));
    EXPECT_EQ(on_face->value.hint.index_at_creation, 0u);
    // Starting the sketch also ends the wait that was still open.
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_TRUE(cad::test::sketch_plane_is_face(state.active_session().part, *state.active_session().active_sketch));
}

// Id 78 belongs to no feature. The plane is resolved before anything is written, so the refusal
// leaves no sketch, no step and no change of mode.
TEST_F(SketchCommands, APlaneThatDoesNotResolveStartsNoSketch) {
    EXPECT_FALSE(
        cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Datum{cad::test::fixed_id<FeatureId>(78)}));
    EXPECT_TRUE(state.status_text.starts_with("Cannot start sketch: ")) << state.status_text;
    EXPECT_TRUE(state.active_session().part.sketches.empty());
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
}

// Unlike Sketch, this command looks past items that are not faces, so an edge in front does not
// matter.
TEST_F(SketchCommands, SketchOnSelectedFaceTakesTheFirstFaceAnywhere) {
    const FeatureId boss = add_boss(add_sketch_named("Sketch1"));
    state.active_session().selection = {face(boss, 1)};
    cmd_new_sketch_on_selected_face(SketchContext{state});
    EXPECT_EQ(state.status_text, "Select a planar face first");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);

    // The selected edge is skipped and the face behind it is used.
    state.active_session().selection = {SelectionItem::edge(boss.bytes(), 0), face(boss, 0)};
    cmd_new_sketch_on_selected_face(SketchContext{state});
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().part.sketches.at(*state.active_session().active_sketch).name, "Sketch2");
}

// Follows the window from opening to creation: opening picks a base and leaves the remembered
// distance alone, while creating stores the distance that was used.
TEST_F(SketchCommands, SketchOnAnOffsetPlaneFromItsWindow) {
    const FeatureId boss = add_boss(add_sketch_named("Sketch1"));
    state.active_session().tool_memory.offset_plane_distance_mm = 7.5;
    cmd_new_sketch_on_offset_plane(SketchContext{state});
    EXPECT_TRUE(sketch_live_tab(state).offset_plane_window_open);
    // With no face selected the window starts on base 0.
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, 0);
    EXPECT_EQ(state.active_session().tool_memory.offset_plane_distance_mm, 7.5) << "the distance is left as it was";
    // The face base yields no plane until a face is selected.
    EXPECT_FALSE(offset_plane_base_ref(state.active_session(), kOffsetBaseFace)) << "no face selected";

    state.active_session().selection = {SelectionItem::edge(boss.bytes(), 0), face(boss, 0)};
    cmd_new_sketch_on_offset_plane(SketchContext{state});
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, kOffsetBaseFace);

    // The distance passed in replaces the remembered 7.5.
    create_offset_plane_sketch(state, kOffsetBaseFace, 12.5);
    EXPECT_FALSE(sketch_live_tab(state).offset_plane_window_open);
    EXPECT_EQ(state.active_session().tool_memory.offset_plane_distance_mm, 12.5);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << state.status_text;
    const auto* offset = std::get_if<plane_ref::Offset>(
        &state.active_session().part.sketches.at(*state.active_session().active_sketch).plane.as_variant());
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->distance, 12.5);
    // The offset wraps its base as a plane reference of its own, so the sketch still depends on
    // the boss's face.
    EXPECT_TRUE(std::holds_alternative<plane_ref::Face>(offset->base->as_variant()));
    EXPECT_EQ(
        describe_sketch_plane(state.active_session().part,
                              state.active_session().part.sketches.at(*state.active_session().active_sketch).plane),
        "a face of Boss-Extrude1 offset 12.50 mm");
}

// Turns the camera away by hand, then checks that the command squares it up with a sketch open and
// does nothing without one.
TEST_F(SketchCommands, NormalToTurnsTheViewSquareOntoTheOpenSketch) {
    enter_sketch_mode(SketchContext{state}, add_sketch_named("Sketch1"));
    state.active_session().camera.yaw += 0.7;
    state.active_session().camera.pitch += 0.3;
    ASSERT_FALSE(looking_down_z());
    execute_app_command(state, AppCommand(CommandKind::NormalToSketch));
    EXPECT_TRUE(looking_down_z());

    // With no sketch open the view stays as it is.
    exit_sketch(state);
    state.active_session().camera.yaw += 0.7;
    const double yaw = state.active_session().camera.yaw, pitch = state.active_session().camera.pitch;
    execute_app_command(state, AppCommand(CommandKind::NormalToSketch));
    // Compared exactly, since nothing may write to the camera here.
    EXPECT_EQ(state.active_session().camera.yaw, yaw);
    EXPECT_EQ(state.active_session().camera.pitch, pitch);
}

// The number is one above the highest in use, so the gap between 1 and 7 stays unfilled, and
// "Profile" carries no number to count.
TEST_F(SketchCommands, TheNextSketchNumberFollowsTheHighest) {
    add_sketch_named("Sketch1");
    add_sketch_named("Sketch7");
    add_sketch_named("Profile");
    // Plane index 2 is Front, the XZ plane.
    cad::test::new_sketch_on_plane_index(state, 2);
    ASSERT_TRUE(state.active_session().active_sketch);
    const SketchNode& node = state.active_session().part.sketches.at(*state.active_session().active_sketch);
    EXPECT_EQ(node.name, "Sketch8");
    EXPECT_EQ(node.plane, PlaneRef(plane_ref::Reference{RefPlane::XZ}));
    EXPECT_EQ(last_label(), "new sketch");
}

TEST_F(SketchCommands, SketchPlanesAreDescribedForTheUser) {
    const FeatureId boss = add_boss(add_sketch_named("Sketch1"));
    const FeatureId plane = add_plane("Plane1", plane_ref::Reference{RefPlane::YZ});
    // The hint is left empty because the description needs just the owning feature.
    const GeometryRef boss_face{boss, TopoKind::Face, {}};
    const GeometryRef lost_face{cad::test::fixed_id<FeatureId>(77), TopoKind::Face, {}};
    const PlaneRef top = plane_ref::Reference{RefPlane::XY};
    struct Case {
        PlaneRef plane;
        const char* text;
    };
    // Offsets are described from the innermost base outwards, each distance with two decimals and
    // its sign: Top by 5, then by -2.5. References that lead nowhere still get a readable text.
    const Case cases[] = {
        {top, "Top"},
        {plane_ref::Reference{RefPlane::YZ}, "Right"},
        {plane_ref::Reference{RefPlane::XZ}, "Front"},
        {plane_ref::Face{boss_face}, "a face of Boss-Extrude1"},
        {plane_ref::Face{lost_face}, "a face of an unresolved feature"},
        {plane_ref::Offset{Box<PlaneRef>(top), 12.5}, "Top offset 12.50 mm"},
        {plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Offset{Box<PlaneRef>(top), 5})), -2.5},
         "Top offset 5.00 mm offset -2.50 mm"},
        {plane_ref::Datum{plane}, "Plane1"},
        {plane_ref::Datum{cad::test::fixed_id<FeatureId>(78)}, "a deleted datum plane"},
        // The other planes are told by the sentence their feature pages show, without its stop.
        {plane_ref::AtAngle{Box<PlaneRef>(top), {}, 30}, "At 30 degrees to its base plane, about an edge or axis"},
        {plane_ref::ThreePoint{}, "Through three points"},
        {plane_ref::MidPlane{Box<PlaneRef>(top), Box<PlaneRef>(top)}, "Midway between two planes"},
        {plane_ref::ParallelAtPoint{Box<PlaneRef>(top), {}}, "Parallel to its base plane, through a point"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe_sketch_plane(state.active_session().part, c.plane), c.text);
}

// Walks through entering, switching straight to another sketch, leaving, and leaving once more
// with nothing open.
TEST_F(SketchCommands, EnteringAndLeavingASketch) {
    state.active_session().camera.projection = Projection::Perspective;
    const SketchId first = add_sketch_named("Sketch1");
    const SketchId second = add_sketch_named("Sketch2", plane_ref::Reference{RefPlane::YZ});
    // Cleared so that the request found after leaving must come from the exit.
    state.active_session().rebuild_pending = false;

    enter_sketch_mode(SketchContext{state}, first);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    EXPECT_TRUE(looking_down_z());
    // A second sketch entered from sketch mode keeps the projection remembered by the first.
    enter_sketch_mode(SketchContext{state}, second);
    EXPECT_EQ(state.active_session().active_sketch, second);
    // Read after the turn to the second sketch's plane; leaving must keep this orientation and
    // change the projection alone.
    const double yaw = state.active_session().camera.yaw, pitch = state.active_session().camera.pitch;

    exit_sketch(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(state.active_session().active_sketch);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Perspective);
    EXPECT_EQ(state.active_session().camera.yaw, yaw);
    EXPECT_EQ(state.active_session().camera.pitch, pitch);
    EXPECT_TRUE(state.active_session().rebuild_pending);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::sketch(second)));
    EXPECT_FALSE(state.active_session().hovered);

    // Outside sketch mode there is nothing to leave.
    state.active_session().rebuild_pending = false;
    // The flag was cleared just before, so a stray request from this second exit would show.
    exit_sketch(state);
    EXPECT_FALSE(state.active_session().rebuild_pending);
}

TEST_F(SketchCommands, LeavingASketchMarksItsConsumersForRebuild) {
    const SketchId sketch = add_sketch_named("Sketch1");
    const FeatureId boss = add_boss(sketch);
    // Status and rebuild set are cleared by hand, so that only leaving the sketch can put the boss
    // back into the set.
    find_feature(state.active_session().part, boss)->status = feature_status::Ok{};
    state.active_session().part.features_to_rebuild.clear();
    enter_sketch_mode(SketchContext{state}, sketch);
    exit_sketch(state);
    EXPECT_TRUE(state.active_session().part.features_to_rebuild.contains(boss));
}

TEST_F(SketchCommands, ACommandWaitingForTheSketchTakesOverWhenItCloses) {
    const SketchId sketch = add_sketch_named("Sketch1");
    const SketchId other = add_sketch_named("Sketch2");
    // The waiting command names the sketch it is for, and that id is compared when a sketch
    // closes.
    state.active_session().part_mode->panel_edit.profile_step =
        PanelEditState::ProfileStep{.phase = PanelEditState::ProfileStep::Phase::DrawingProfile,
                                    .kind = ProfileCommandKind::Boss,
                                    .sketch = sketch};

    enter_sketch_mode(SketchContext{state}, other);
    exit_sketch(state);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft()) << "the command waits for another sketch";

    enter_sketch_mode(SketchContext{state}, sketch);
    exit_sketch(state);
    // Closing the awaited sketch opens the feature page as a draft; no feature has been committed
    // yet.
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Extrude1");
}

// Covers what outlasts a visit to 3D sketch mode: the tool and the sketch itself stay, while the
// half-drawn line and the hover go.
TEST_F(SketchCommands, ExitSketchCommandAndThe3dSketchMode) {
    const SketchId id = new_3d_sketch_now(SketchContext{state});
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch3d);
    // The open 3D sketch blocks a second one. The gate puts "active " before the name "current 3D
    // sketch", which gives the doubled wording expected below.
    execute_app_command(state, AppCommand(CommandKind::NewSketch3d));
    EXPECT_EQ(state.status_text,
              "3D Sketch: finish or cancel the active current 3D sketch before starting another sketch");
    EXPECT_EQ(state.active_session().part.sketches_3d.size(), 1u);
    // Tool, unfinished line and hover are set together so that the exit can be seen to treat them
    // differently.
    sketch_tab_state(state.active_session()).sketch3d.tool = Sketch3dTool::Line;
    sketch_tab_state(state.active_session()).sketch3d.line_start = Vec3{1, 2, 3};
    sketch_tab_state(state.active_session()).sketch3d.hover = Sketch3dHover{};
    exit_sketch(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(sketch_tab_state(state.active_session()).sketch3d.line_start)
        << "the line left unfinished ends with the mode";
    EXPECT_FALSE(sketch_tab_state(state.active_session()).sketch3d.hover);
    EXPECT_EQ(sketch_tab_state(state.active_session()).sketch3d.tool, Sketch3dTool::Line)
        << "the tool is kept for the next visit";

    // The command form passes the gate and returns nothing when refused, hence the check before
    // its id is used.
    const auto second = cmd_new_3d_sketch(SketchContext{state});
    ASSERT_TRUE(second);
    // The first 3D sketch was left without any geometry and is still there, unlike a plane sketch
    // left as it was made.
    EXPECT_NE(state.active_session().part.sketches_3d.at(id).name,
              state.active_session().part.sketches_3d.at(*second).name);
    EXPECT_EQ(last_label(), "new 3D sketch");
    exit_sketch(state);

    // Deleted behind the mode's back, so entering it must fail and leave the editor in part mode.
    delete_sketch_3d(state.active_session().part, *second);
    EXPECT_FALSE(enter_3d_sketch(SketchContext{state}, *second));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);

    EXPECT_TRUE(edit_3d_sketch(SketchContext{state}, id));
    // Editing the sketch that is already open counts as success; it just says so in the status
    // line.
    EXPECT_TRUE(edit_3d_sketch(SketchContext{state}, id));
    EXPECT_EQ(state.status_text, "This 3D sketch is already being edited");
}

// The undo removes the sketch that is open, so the mode has to end too, with the projection given
// back as on a normal exit.
TEST_F(SketchCommands, UndoingTheNewSketchLeavesSketchModeLikeExit) {
    state.active_session().camera.projection = Projection::Perspective;
    ASSERT_TRUE(cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{RefPlane::XY}));
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    cmd_undo(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(state.active_session().part.sketches.empty());
    EXPECT_EQ(state.active_session().camera.projection, Projection::Perspective);
    EXPECT_EQ(state.status_text, "Undo: active sketch was removed");
}

// A sketch made on entry and left as it was made (a refused first click draws nothing) is not
// kept: the history goes back to before it, with nothing to redo. Drawn in, or opened from the
// tree, a sketch stays however empty.
TEST_F(SketchCommands, ASketchLeftAsItWasMadeIsNotKept) {
    // Kept as the base for counting: a dropped sketch must bring the count back to exactly this.
    const std::size_t start = steps();
    ASSERT_TRUE(cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{RefPlane::XY}));
    exit_sketch(state);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(state.active_session().part.sketches.empty());
    EXPECT_EQ(steps(), start);
    // A plain undo would have left a redo entry; here the new-sketch step disappears altogether.
    EXPECT_TRUE(state.active_session().part_history().redo_entries.empty());
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_EQ(state.status_text, "Sketch1 was left empty and is not kept");

    // Drawn and undone again, the sketch is as it was made.
    ASSERT_TRUE(cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{RefPlane::XY}));
    // The point is added through the history, so that the undo below leaves just the sketch's
    // creation behind.
    undo_add_point(state.active_session().part_history(), state.active_session().part,
                   *state.active_session().active_sketch, {3, 4}, {});
    cmd_undo(state);
    exit_sketch(state);
    EXPECT_TRUE(state.active_session().part.sketches.empty());

    ASSERT_TRUE(cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{RefPlane::XY}));
    // Copied before leaving, because the exit clears the active sketch.
    const SketchId drawn = *state.active_session().active_sketch;
    undo_add_point(state.active_session().part_history(), state.active_session().part, drawn, {3, 4}, {});
    exit_sketch(state);
    EXPECT_TRUE(state.active_session().part.sketches.contains(drawn));
    // One step for the sketch and one for the point; the two sketches dropped earlier left none.
    EXPECT_EQ(steps(), start + 2);

    // Opened through the edit command, not made on entry, so leaving it empty does not remove it.
    const SketchId kept = add_sketch_named("Sketch9");
    ASSERT_TRUE(edit_sketch_command(SketchContext{state}, kept));
    exit_sketch(state);
    EXPECT_TRUE(state.active_session().part.sketches.contains(kept)) << "an empty sketch opened for editing stays";
}

TEST_F(SketchCommands, EditSketch) {
    const SketchId sketch = add_sketch_named("Sketch1");
    // An id that belongs to no sketch is refused.
    EXPECT_FALSE(edit_sketch_command(SketchContext{state}, cad::test::fixed_id<SketchId>(5)));
    part_live_tab(state.active_session().wings)
        .set_record_edit(FeatureEdit{.feature = cad::test::fixed_id<FeatureId>(9)});
    EXPECT_FALSE(edit_sketch_command(SketchContext{state}, sketch));
    EXPECT_EQ(state.status_text,
              "Edit Sketch: finish or cancel the active feature edit before starting another sketch");
    // Once the feature edit is closed, the same call that was refused goes through.
    part_live_tab(state.active_session().wings).close_edit();
    EXPECT_TRUE(edit_sketch_command(SketchContext{state}, sketch));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    // The sketch that is already open is recognised before the gate, which would otherwise refuse
    // with "current sketch".
    EXPECT_TRUE(edit_sketch_command(SketchContext{state}, sketch));
    EXPECT_EQ(state.status_text, "This sketch is already being edited");
}

// Runs through the refusals with their texts, then the refusal while the sketch is open, then an
// accepted move.
TEST_F(SketchCommands, MovingASketchRefusesInOrder) {
    const SketchId sketch = add_sketch_named("Sketch1");
    const FeatureId boss = add_boss(sketch);
    // Added after the boss, so it is built later than the first feature that uses the sketch.
    const FeatureId later_plane = add_plane("Plane1", plane_ref::Reference{RefPlane::YZ});
    const GeometryRef boss_face{boss, TopoKind::Face, {}};
    const GeometryRef lost_face{cad::test::fixed_id<FeatureId>(77), TopoKind::Face, {}};
    struct Case {
        const char* what;
        SketchId sketch;
        PlaneRef plane;
        const char* text;
    };
    // The last two rows guard the build order: a sketch on a face of its own boss would depend on
    // itself, and one on Plane1 would need a plane that does not exist yet when the boss is built.
    const Case cases[] = {
        {"a missing sketch", cad::test::fixed_id<SketchId>(5), plane_ref::Reference{RefPlane::YZ},
         "That sketch no longer exists"},
        {"a face of a deleted feature", sketch, plane_ref::Face{lost_face},
         "The selected face no longer resolves to a feature"},
        {"a datum that is gone", sketch, plane_ref::Datum{cad::test::fixed_id<FeatureId>(78)},
         "The selected plane refers to a feature that no longer exists"},
        {"a face of the extrusion it feeds", sketch, plane_ref::Face{boss_face},
         "That face depends on a feature this sketch feeds; choose a different plane"},
        {"a plane built after the first consumer", sketch, plane_ref::Datum{later_plane},
         "That plane uses Plane1, which is built after Boss-Extrude1; reorder first or pick an earlier plane"},
    };
    const std::size_t before = steps();
    for (const Case& c : cases) {
        edit_sketch_plane(SketchContext{state}, c.sketch, c.plane);
        EXPECT_EQ(state.status_text, c.text) << c.what;
    }
    // No refusal may record a step or alter the plane.
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(state.active_session().part.sketches.at(sketch).plane, PlaneRef(plane_ref::Reference{RefPlane::XY}));

    enter_sketch_mode(SketchContext{state}, sketch);
    // The same move is accepted further down, so the open sketch is the sole reason for this
    // refusal.
    edit_sketch_plane(SketchContext{state}, sketch, plane_ref::Reference{RefPlane::YZ});
    EXPECT_EQ(state.status_text, "Exit the sketch before changing its plane");
    exit_sketch(state);

    // The boss is set up as built and nothing is marked, so the marks checked below come from the
    // move.
    find_feature(state.active_session().part, boss)->status = feature_status::Ok{};
    state.active_session().part.features_to_rebuild.clear();
    state.active_session().rebuild_pending = false;
    edit_sketch_plane(SketchContext{state}, sketch, plane_ref::Reference{RefPlane::YZ});
    EXPECT_EQ(state.status_text, "Sketch1: moved to Right");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(last_label(), "edit sketch plane");
    EXPECT_EQ(state.active_session().part.sketches.at(sketch).plane, PlaneRef(plane_ref::Reference{RefPlane::YZ}));
    // The feature built on the sketch has to follow it to the new plane.
    EXPECT_TRUE(state.active_session().part.features_to_rebuild.contains(boss));
    EXPECT_TRUE(state.active_session().rebuild_pending);
}

// Both sketches are added directly, so the step count starts at zero and counts visibility changes
// alone.
TEST_F(SketchCommands, SketchVisibility) {
    const SketchId open = add_sketch_named("Sketch1");
    const SketchId hidden = add_sketch_named("Sketch2", plane_ref::Reference{RefPlane::XY}, false);
    enter_sketch_mode(SketchContext{state}, open);

    // Hiding another sketch keeps sketch mode; hiding a hidden one records nothing.
    set_sketch_visibility(state, hidden, false);
    EXPECT_EQ(steps(), 0u);
    toggle_sketch_visibility(state, hidden);
    EXPECT_TRUE(state.active_session().part.sketches.at(hidden).visible);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    EXPECT_EQ(last_label(), "set sketch visibility");

    // Hiding the open sketch leaves sketch mode before the step is recorded.
    toggle_sketch_visibility(state, open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_FALSE(state.active_session().part.sketches.at(open).visible);
    EXPECT_EQ(steps(), 2u);
    // An entry's snapshot holds the part as it was before the step, so undoing the hide shows the
    // sketch again.
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().snapshot.sketches.at(open).visible, true);

    // An unknown id returns false, whereas asking for the state a sketch already has returns true
    // and records nothing.
    EXPECT_FALSE(set_3d_sketch_visibility(state, cad::test::fixed_id<SketchId>(5), false));
    const SketchId sketch3d = new_3d_sketch_now(SketchContext{state});
    const std::size_t before = steps();
    EXPECT_TRUE(set_3d_sketch_visibility(state, sketch3d, true));
    EXPECT_EQ(steps(), before);
    // Creating the 3D sketch has opened it, so hiding it also has to leave 3D sketch mode.
    EXPECT_TRUE(set_3d_sketch_visibility(state, sketch3d, false));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(last_label(), "set 3D sketch visibility");
}

TEST_F(SketchCommands, OneStandardPlaneShownOrHidden) {
    // Ordered Top, Right, Front, matching the plane indices 0, 1 and 2.
    state.active_session().part.standard_plane_visibility = {true, true, false};
    const SelectionItem top = SelectionItem::reference_plane(0), right = SelectionItem::reference_plane(1);
    // Both planes are selected so the test can tell that hiding Top removes Top alone from the
    // selection.
    state.active_session().selection = {right, top};
    toggle_reference_plane_visibility(state, 0);
    EXPECT_EQ(state.active_session().part.standard_plane_visibility, (StandardPlaneVisibility{false, true, false}));
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "hide Top plane");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), right));

    toggle_reference_plane_visibility(state, 2);
    // The label names the new state: Front started hidden, so this toggle shows it.
    EXPECT_EQ(last_label(), "show Front plane");

    state.active_session().editor_mode = EditorMode::Assembly;
    // This array is ordered Front, Top, Right, so plane index 0 changes its middle element. In an
    // assembly the toggle adds no step to the part's history.
    state.assembly_plane_visibility = {1, 1, 1};
    toggle_reference_plane_visibility(state, 0);
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(state.assembly_plane_visibility, (std::array<std::uint8_t, 3>{1, 0, 1}));  // Front, Top, Right
}

// Adding the feature also closes the page, ends the waiting command and restores its saved filter.
// A second part checks where a feature goes when the tree is rolled back.
TEST_F(SketchCommands, AddingAFeatureHidesItsSketchInTheSameStep) {
    const SketchId sketch = add_sketch_named("Sketch1");
    part_live_tab(state.active_session().wings).set_draft(FeatureDraft{.name = "Extrude"});
    state.active_session().part_mode->panel_edit.profile_step =
        PanelEditState::ProfileStep{.kind = ProfileCommandKind::Boss, .saved_pick_filter = PickFilter::Edges};
    // Differs from the saved Edges, so the restored filter can be told from one that was never
    // touched.
    state.pick_filter = PickFilter::Faces;
    state.active_session().rebuild_pending = false;
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 10;
    add_feature(PartContext{state}, boss, "Boss-Extrude1");
    ASSERT_EQ(state.active_session().part.features.size(), 1u);
    const FeatureId id = state.active_session().part.features.back().id;
    // Feature and hidden sketch share one step, so a single undo takes back both.
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "add feature");
    EXPECT_FALSE(state.active_session().part.sketches.at(sketch).visible);
    EXPECT_TRUE(find_feature(state.active_session().part, id));
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft());
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.profile_step);
    EXPECT_EQ(state.pick_filter, PickFilter::Edges);
    EXPECT_TRUE(state.active_session().rebuild_pending);

    cmd_undo(state);
    EXPECT_TRUE(state.active_session().part.sketches.at(sketch).visible);
    EXPECT_FALSE(find_feature(state.active_session().part, id));

    // Rolled back to the front: the new feature goes in at the bar.
    add_feature(PartContext{state}, boss, "Boss-Extrude1");
    // Index 0 puts the bar ahead of the boss, so the plane is inserted in front of it and not at
    // the end.
    set_rollback_index(state.active_session().part, 0);
    add_feature(PartContext{state}, ReferencePlane{plane_ref::Reference{RefPlane::XY}}, "Plane1");
    ASSERT_EQ(state.active_session().part.features.size(), 2u);
    EXPECT_EQ(state.active_session().part.features.front().name, "Plane1");
}

// A waiting pick or the active box of an open page decides the filter; with neither, the filter
// set in the state applies.
TEST_F(SketchCommands, ThePickFilterFollowsTheWaitingCommandAndThePage) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> set;
        PickFilter expected;
    };
    // A page whose active selection box asks for a kind of item.
    const auto page = [](FeatureDef def, SelectionBox box) {
        // Captures by copy, because the definition and the box are gone by the time the loop runs
        // the returned function.
        return [=](AppState& s) {
            part_live_tab(s.active_session().wings).set_draft(FeatureDraft{.name = "Feature1", .definition = def});
            part_tab_state(s.active_session()).active_box = box;
        };
    };
    // The last two rows show when a box is ignored: an extrusion page has no faces-to-draft box,
    // and a box left over without an open page has no say. Both fall back to Faces.
    const Case cases[] = {
        {"nothing waits", [](AppState&) {}, PickFilter::Faces},
        {"edge flange", [](AppState& s) { s.active_session().part_mode->panel_edit.edge_flange_waiting = true; },
         PickFilter::Edges},
        {"hem",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem; },
         PickFilter::Edges},
        {"jog",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Jog; },
         PickFilter::Faces},
        {"faces to draft", page(Draft{}, SelectionBox::FacesToDraft), PickFilter::Faces},
        {"items to fillet", page(Fillet{}, SelectionBox::ItemsToFillet), PickFilter::All},
        {"up to vertex", page(ExtrudeBoss{.end = extrude_end::UpToVertex{}}, SelectionBox::EndFace),
         PickFilter::Vertices},
        {"a box the page does not have", page(ExtrudeBoss{}, SelectionBox::FacesToDraft), PickFilter::Faces},
        {"the box of a closed page",
         [](AppState& s) { part_tab_state(s.active_session()).active_box = SelectionBox::EdgesToRip; },
         PickFilter::Faces},
    };
    for (const Case& c : cases) {
        AppState s = test::test_app_state(dir);
        s.pick_filter = PickFilter::Faces;
        c.set(s);
        // Takes a const context, so the filter is worked out on demand and the state's own setting
        // stays as it was.
        EXPECT_EQ(effective_pick_filter(ConstSketchContext{s}), c.expected) << c.what;
    }
}

// Waits for the sketch-mode cancel to put the snapshot back (sketch mode's own slice).
TEST_F(SketchCommands, AFilterChangeDuringADragPutsTheSketchBack) {
    const SketchId sketch = add_sketch_named("Sketch1");
    enter_sketch_mode(SketchContext{state}, sketch);
    // A full copy of the sketch, used both as the snapshot and as the expected result.
    const sketch::Sketch before = state.active_session().part.sketches.at(sketch).sketch;
    // The snapshot carries the sketch's id, so it can be put back into the sketch it was taken
    // from.
    sketch_mode(state.active_session()).sketch_snapshot = std::make_pair(sketch, before);
    // Stands for what a drag has changed so far; it is written without a step, as the final count
    // of zero requires.
    sketch::add_corner_rectangle(state.active_session().part.sketches.at(sketch).sketch, {0, 0}, {10, 5});
    // Changing the filter cancels the drag: the snapshot is written back and then cleared.
    set_pick_filter(SketchContext{state}, PickFilter::Edges);
    EXPECT_FALSE(sketch_mode(state.active_session()).sketch_snapshot);
    EXPECT_EQ(state.active_session().part.sketches.at(sketch).sketch, before);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SketchCommands, SettingAGlobalIsOneStepAndARebuild) {
    // Cleared first, so the pending rebuild below is owed to the changed global.
    state.active_session().rebuild_pending = false;
    cad::test::set_global_value(state.active_session(), "w", "12");
    EXPECT_EQ(last_label(), "edit global");
    EXPECT_TRUE(state.active_session().rebuild_pending);
}

}  // namespace
}  // namespace cad::ui
