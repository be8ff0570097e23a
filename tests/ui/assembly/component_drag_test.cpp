// Moving assembly components with the mouse, on the application state with real block parts on
// disk and the OpenCASCADE kernel:
// - a drag with a Coincident mate keeps the mate on every frame, and its release is one undo step
//   that undo takes back; a release where nothing moved, a conflicting drag, a grounded component;
// - gizmo drags: one step per finished move, group moves, no step when nothing moved, the texts
//   with and without mates and "Solve after edit", cancel;
// - the pending move: a move of another component is committed as its own step first, undo and
//   other commands commit it, Save waits for it and Save As refuses before its dialog; a typed move the mates forbid is
//   kept and shown as not satisfied until the mate holds again;
// - drags onto a face: a mate made on release, no target, the component's own face, a target
//   whose face cannot be found (refused, never committed), a grounded component;
// - the Move and Rotate Component commands choose the gizmo's mode; a drag on its X arrow in the
//   view moves the selected component and Escape cancels one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/placement.h"
#include "cad_core/rotation.h"
#include "document/assembly_doc.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/assembly_session.h"
#include "support/block_feature.h"
#include "support/scripted_dialogs.h"
#include "support/solve_mates.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/component_gizmo_input.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_drag_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/mates_list.h"
#include "ui/commands/command_executor.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

using cad::operator-;

// Two 10 x 10 x 5 blocks: Base grounded at the origin, Slider standing on it 20 mm along X, and
// (when asked) the Coincident mate of Base's top face and Slider's bottom face that holds it there.
class ComponentDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        WorkerServices services;
        services.kernel = new_occt_kernel();
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        state = std::make_unique<AppState>(new_app_state(std::move(services), (dir.path() / "appdata").string()));
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        ASSERT_TRUE(save_part_file(part, dir / "block.cadpart").has_value());

        AssemblyDoc assembly = new_assembly_document("Assembly1");
        base = new_component_instance(assembly, "Base", RelativePath{"block.cadpart"});
        find_component(assembly, base)->fixed = true;
        slider = new_component_instance(assembly, "Slider", RelativePath{"block.cadpart"});
        find_component(assembly, slider)->transform.translation = {20, 0, 5};
        state->active_session().editor_mode = EditorMode::Assembly;
        state->active_session().assembly() = std::move(assembly);
        state->active_session().file_path = dir / "top.cadasm";
        mark_assembly_changed(state->active_session());
        refresh_assembly(*state);
        ASSERT_EQ(assembly_tab_state(state->active_session()).component_model_cache.size(), 1u);
        top = face_with(5, 1);
        bottom = face_with(0, -1);
        ASSERT_FALSE(top.signature.empty());
        ASSERT_FALSE(bottom.signature.empty());
    }

    // The block's face at height z whose normal points along nz.
    EntityRef face_with(double z, double nz) {
        const MateCandidates entities = component_entity_cache(state->active_session());
        for (const MateEntityGeometry& e : entities.at(base))
            if (e.plane && std::abs(e.plane->origin[2] - z) < 1e-9 && std::abs(e.plane->normal[2] - nz) < 1e-9)
                return {e.kind, e.signature};
        return {};
    }

    MateId add_mate(const MateSide& a, const MateSide& b, std::string name = "Coincident1") {
        MateDef mate;
        mate.id = new_mate_id();
        mate.name = std::move(name);
        mate.kind = mate_kind::Coincident{};
        mate.a = a;
        mate.b = b;
        state->active_session().assembly().mates.push_back(mate);
        return mate.id;
    }
    void add_seat_mate() { add_mate({base, top}, {slider, bottom}); }

    Transform pose(const ComponentId& id) const {
        return find_component(state->active_session().assembly(), id)->transform;
    }
    std::size_t steps() const { return state->active_session().assembly_history().undo_entries.size(); }
    std::string last_label() const { return state->active_session().assembly_history().undo_entries.back().label; }

    // A ray along +Y through (x, -, z): it meets the vertical drag plane y = 0 at (x, 0, z).
    static PointerRay toward(double x, double z) { return {{x, -200, z}, {0, 1, 0}}; }
    // A ray straight down through (x, y).
    static PointerRay down(double x, double y) { return {{x, y, 200}, {0, 0, -1}}; }

    cad::test::TempDir dir;
    std::unique_ptr<AppState> state;
    ComponentId base, slider;
    EntityRef top, bottom;
};

// ---- drags with mates ---------------------------------------------------------------------------

// The lines a recorded move leaves, which a refused placement text then replaces; no other line.
TEST(MoveStatus, OnlyTheLinesOfARecordedMove) {
    for (const char* moved : {"Moved component", "Moved 3 components", "Moved components — mates resolved",
                              "Component moved — mates not re-solved. Use the Mates panel to solve.",
                              "Component moved — mates not satisfied: Distance1"})
        EXPECT_TRUE(is_move_status(moved)) << moved;
    for (const char* other :
         {"Ready", "Saved /tmp/a.cadasm", "Added mate", "Not moved: Position X: 'x' is not a number"})
        EXPECT_FALSE(is_move_status(other)) << other;
}

TEST_F(ComponentDragTest, DragWithACoincidentMateKeepsItOnEveryFrameAndReleasesAsOneStep) {
    add_seat_mate();
    begin_active_body_drag(AssemblyContext{*state}, slider, {25, 0, 7}, {0, 1, 0});
    ASSERT_TRUE(assembly_tab_state(state->active_session()).component_drag.active_body_drag);
    EXPECT_EQ(assembly_tab_state(state->active_session()).selected_component, slider);

    // The pointer climbs as it moves: the slider follows along X, the mate holds it on the base.
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{{30, 7}, {40, 20}, {55, 60}, {70, 90}}) {
        active_body_drag(AssemblyContext{*state}, toward(x, z));
        ASSERT_TRUE(assembly_tab_state(state->active_session()).mate_solve_report);
        EXPECT_LT(assembly_tab_state(state->active_session()).mate_solve_report->residual_norm, 1e-6) << "x " << x;
        EXPECT_NEAR(pose(slider).translation[2], 5, 1e-6) << "x " << x;
        EXPECT_NEAR(pose(slider).translation[0], x - 5, 1e-3) << "x " << x;
        EXPECT_EQ(state->status_text.rfind("Dragging Slider", 0), 0u) << state->status_text;
    }
    EXPECT_EQ(steps(), 0u);  // no step while dragging

    drag_component_command(AssemblyContext{*state});
    EXPECT_FALSE(assembly_tab_state(state->active_session()).component_drag.active_body_drag);
    EXPECT_EQ(state->status_text, "Component moved");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "drag component");
    EXPECT_NEAR(pose(slider).translation[0], 65, 1e-3);
    EXPECT_NEAR(pose(slider).translation[2], 5, 1e-6);

    dispatch_app_command(*state, CommandKind::Undo);
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    EXPECT_EQ(pose(base), Transform{});
}

// A screw turns the slider as it is dragged up the base's axis, one turn per 10 mm. Each frame's
// solve takes the screw's reference again where the slider stands, so a drag of one and a half
// turns ends one and a half pitches up, half a turn round, and a solve afterwards leaves it there;
// measured from the first pose, the turn would have wrapped at half a turn. Undo takes the
// reference back with the pose; a cancelled drag keeps it.
TEST_F(ComponentDragTest, AScrewDraggedPastHalfATurnKeepsItsPitch) {
    EntityRef z_axis;
    for (const MateEntityGeometry& e : component_origin_entities())
        if (e.axis && std::abs(e.axis->direction[2]) > 0.5) z_axis = {e.kind, e.signature};
    ASSERT_FALSE(z_axis.signature.empty());
    find_component(state->active_session().assembly(), slider)->transform.translation = {0, 0, 5};
    MateDef screw;
    screw.id = new_mate_id();
    screw.name = "Screw1";
    screw.kind = mate_kind::Screw{10, false};
    screw.a = {base, z_axis};
    screw.b = {slider, z_axis};
    screw.screw_reference = ScrewReference{kIdentityRotation, {0, 0, 5}, 0};
    state->active_session().assembly().mates.push_back(screw);
    const AssemblyDoc before = state->active_session().assembly();

    const auto drag_up = [&](double mm) {
        begin_active_body_drag(AssemblyContext{*state}, slider, {0, 0, 5}, {0, 1, 0});
        for (double z = 1; z <= mm; ++z) active_body_drag(AssemblyContext{*state}, toward(0, 5 + z));
    };
    const auto half_turned = [&] { return std::abs(normalized_quaternion(pose(slider).rotation)[2]); };

    drag_up(15);
    cancel_component_drag(AssemblyContext{*state});
    EXPECT_EQ(state->active_session().assembly(), before);

    drag_up(15);
    drag_component_command(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Component moved");
    EXPECT_NEAR(pose(slider).translation[2], 20, 1e-4);
    EXPECT_NEAR(half_turned(), 1, 1e-6);
    const ScrewReference moved = *state->active_session().assembly().mates[0].screw_reference;
    EXPECT_NEAR(moved.axis_origin_b[2], 20, 1e-4);

    solve_mates_command(state->active_session());
    EXPECT_NEAR(pose(slider).translation[2], 20, 1e-4);
    EXPECT_NEAR(half_turned(), 1, 1e-6);
    EXPECT_EQ(steps(), 1u);

    dispatch_app_command(*state, CommandKind::Undo);
    EXPECT_EQ(state->active_session().assembly(), before);
}

TEST_F(ComponentDragTest, ReleasingWhereNothingMovedPutsTheEarlierReportBack) {
    add_seat_mate();
    AssemblySolveReport earlier;
    earlier.residual_norm = 42;
    assembly_tab_state(state->active_session()).mate_solve_report = earlier;
    begin_active_body_drag(AssemblyContext{*state}, slider, {25, 0, 7}, {0, 1, 0});
    active_body_drag(AssemblyContext{*state}, {{25, -200, 7}, {0, -1, 0}});  // pointing away from the plane: ignored
    active_body_drag(AssemblyContext{*state}, {{25, -200, 7}, {1, 0, 0}});   // parallel to it: ignored
    drag_component_command(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Component position unchanged");
    EXPECT_EQ(steps(), 0u);
    ASSERT_TRUE(assembly_tab_state(state->active_session()).mate_solve_report);
    EXPECT_EQ(assembly_tab_state(state->active_session()).mate_solve_report->residual_norm, 42);
}

TEST_F(ComponentDragTest, AConflictingDragPutsEveryComponentBackAndRecordsNothing) {
    add_seat_mate();
    // The slider's bottom on the base's top and on the base's bottom at once.
    add_mate({base, bottom}, {slider, bottom}, "Coincident2");
    begin_active_body_drag(AssemblyContext{*state}, slider, {25, 0, 7}, {0, 1, 0});
    active_body_drag(AssemblyContext{*state}, toward(40, 7));
    EXPECT_EQ(state->status_text, "Slider cannot move — mates conflict");
    EXPECT_TRUE(assembly_tab_state(state->active_session()).component_drag.active_body_drag->blocked);
    EXPECT_FALSE(assembly_tab_state(state->active_session()).mate_solve_report);
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    drag_component_command(AssemblyContext{*state});
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(state->status_text, "Slider cannot move — mates conflict");
}

TEST_F(ComponentDragTest, GroundedComponentsRefuseBothDragsAndKeepTheSelection) {
    assembly_tab_state(state->active_session()).selected_component = slider;
    begin_active_body_drag(AssemblyContext{*state}, base, {5, 0, 3}, {0, 1, 0});
    EXPECT_EQ(state->status_text, "Base is grounded — release it to move it");
    EXPECT_FALSE(assembly_tab_state(state->active_session()).component_drag.active_body_drag);
    begin_smart_mate_drag(AssemblyContext{*state}, base, top, {5, 5, 5}, {0, 0, 1});
    EXPECT_EQ(state->status_text, "Base is grounded — release it to drag mate");
    EXPECT_FALSE(assembly_tab_state(state->active_session()).component_drag.smart_mate_drag);
    EXPECT_EQ(assembly_tab_state(state->active_session()).selected_component, slider);
}

TEST_F(ComponentDragTest, CancellingADragPutsThePosesAndReportBack) {
    begin_active_body_drag(AssemblyContext{*state}, slider, {25, 0, 7}, {0, 1, 0});
    active_body_drag(AssemblyContext{*state}, toward(60, 30));
    EXPECT_EQ(state->status_text, "Dragging Slider");  // no mates: nothing to solve
    EXPECT_NE(pose(slider).translation, (Vec3{20, 0, 5}));
    cancel_component_drag(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Drag cancelled");
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    EXPECT_FALSE(assembly_tab_state(state->active_session()).mate_solve_report);
    EXPECT_EQ(steps(), 0u);
}

// ---- gizmo drags --------------------------------------------------------------------------------

TEST_F(ComponentDragTest, GizmoMovesRecordOneStepWithTheTextsOfTheCase) {
    struct Case {
        const char* what;
        bool mates, solve_after_edit, group;
        std::string text;
        std::string label;
    };
    const std::vector<Case> cases{
        {"alone", false, false, false, "Moved component", "move component"},
        {"with a group", false, false, true, "Moved 3 components", "move components"},
        {"mates not solved", true, false, false, "Component moved — mates not re-solved. Use the Mates panel to solve.",
         "move component"},
        {"mates solved", true, true, false, "Moved components — mates resolved", "move component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.mates) add_seat_mate();
        assembly_tab_state(state->active_session()).solve_after_edit = c.solve_after_edit;
        assembly_tab_state(state->active_session()).mate_solve_report = AssemblySolveReport{};
        assembly_tab_state(state->active_session()).selected_component = slider;
        ComponentId third;
        if (c.group) {
            third = new_component_instance(state->active_session().assembly(), "Third", RelativePath{"block.cadpart"});
            assembly_tab_state(state->active_session()).selected_components = {base, third};
        }
        // The X arrow grabbed at x = 24, dragged to x = 31: 7 mm along X.
        begin_component_move(AssemblyContext{*state}, MoveHandleKind::Arrow, 0, down(24, 3));
        update_component_move(AssemblyContext{*state}, down(28, 9));
        update_component_move(AssemblyContext{*state}, down(31, -4));
        EXPECT_NEAR(pose(slider).translation[0], 27, 1e-9);
        drag_components(AssemblyContext{*state});
        EXPECT_EQ(state->status_text, c.text);
        ASSERT_EQ(steps(), 1u);
        EXPECT_EQ(last_label(), c.label);
        EXPECT_NEAR(pose(slider).translation[0], 27, 1e-6);
        EXPECT_NEAR(pose(slider).translation[2], 5, 1e-6);
        if (c.group) {
            EXPECT_EQ(pose(base).translation, (Vec3{7, 0, 0}));
            EXPECT_EQ(pose(third).translation, (Vec3{7, 0, 0}));
        }
        // Solved or not, the report says what the mates are at the new poses: a slide along the
        // base keeps the seat mate.
        ASSERT_TRUE(assembly_tab_state(state->active_session()).mate_solve_report.has_value());
        EXPECT_NE(mate_solve_status(*assembly_tab_state(state->active_session()).mate_solve_report), 2);
        dispatch_app_command(*state, CommandKind::Undo);
        EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    }
}

TEST_F(ComponentDragTest, GizmoMovesThatChangeNothingRecordNothing) {
    assembly_tab_state(state->active_session()).selected_component = slider;
    state->status_text = "before";
    begin_component_move(AssemblyContext{*state}, MoveHandleKind::Arrow, 0, down(24, 3));
    update_component_move(AssemblyContext{*state}, down(24, 8));  // along Y: the X arrow does not move
    drag_components(AssemblyContext{*state});
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(state->status_text, "before");

    // Lifted along Z off the base and solved: the mate puts it back exactly.
    add_seat_mate();
    assembly_tab_state(state->active_session()).solve_after_edit = true;
    begin_component_move(AssemblyContext{*state}, MoveHandleKind::Arrow, 2, {{24, -100, 5}, {0, 1, 0}});
    update_component_move(AssemblyContext{*state}, {{24, -100, 12}, {0, 1, 0}});
    EXPECT_NEAR(pose(slider).translation[2], 12, 1e-9);
    drag_components(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Move unchanged — mates restored the original poses");
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
}

TEST_F(ComponentDragTest, CancellingAGizmoMovePutsTheGroupBack) {
    assembly_tab_state(state->active_session()).selected_component = slider;
    assembly_tab_state(state->active_session()).selected_components = {base};
    begin_component_move(AssemblyContext{*state}, MoveHandleKind::Square, 0, down(24, 3));
    update_component_move(AssemblyContext{*state}, down(30, 10));
    EXPECT_EQ(pose(base).translation, (Vec3{6, 7, 0}));
    cancel_component_move(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Move cancelled");
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    EXPECT_EQ(pose(base).translation, (Vec3{0, 0, 0}));
    EXPECT_FALSE(assembly_tab_state(state->active_session()).component_drag.pending_component_move);
    EXPECT_EQ(steps(), 0u);
}

// ---- the pending move ---------------------------------------------------------------------------

TEST_F(ComponentDragTest, APendingMoveOfAnotherComponentBecomesItsOwnStep) {
    const Transform a{kIdentityRotation, {3, 0, 0}}, b{kIdentityRotation, {20, 9, 5}};
    begin_component_move(AssemblyContext{*state}, base, Transform{kIdentityRotation, {1, 0, 0}});
    begin_component_move(AssemblyContext{*state}, base, a);  // the same drag: still one pending move
    EXPECT_EQ(steps(), 0u);
    begin_component_move(AssemblyContext{*state}, slider, b);
    ASSERT_EQ(steps(), 1u);  // the base's move was not dropped
    EXPECT_EQ(pose(base), a);
    ASSERT_TRUE(assembly_tab_state(state->active_session()).component_drag.pending_component_move);
    EXPECT_EQ(assembly_tab_state(state->active_session()).component_drag.pending_component_move->component, slider);

    // Undo commits the slider's move first, then takes it back.
    dispatch_app_command(*state, CommandKind::Undo);
    EXPECT_FALSE(assembly_tab_state(state->active_session()).component_drag.pending_component_move);
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    EXPECT_EQ(pose(base), a);
    dispatch_app_command(*state, CommandKind::Undo);
    EXPECT_EQ(pose(base), Transform{});
}

TEST_F(ComponentDragTest, CommittingAPendingMoveWithSolveAfterEdit) {
    add_seat_mate();
    assembly_tab_state(state->active_session()).solve_after_edit = true;
    // Lifted: the solve puts it back on the base and nothing is recorded.
    state->status_text = "Saved top.cadasm";
    begin_component_move(AssemblyContext{*state}, slider, Transform{kIdentityRotation, {20, 0, 30}});
    commit_pending_component_move(AssemblyContext{*state});
    EXPECT_EQ(steps(), 0u);
    EXPECT_NEAR(pose(slider).translation[2], 5, 1e-9);
    EXPECT_EQ(state->status_text, "Saved top.cadasm") << "nothing moved";
    // Slid along the base: kept, solved, one step, and the status line no longer says "Saved".
    begin_component_move(AssemblyContext{*state}, slider, Transform{kIdentityRotation, {35, 4, 5}});
    commit_pending_component_move(AssemblyContext{*state});
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "move component");
    EXPECT_EQ(state->status_text, "Moved components — mates resolved");
    EXPECT_NEAR(pose(slider).translation[0], 35, 1e-6);
    EXPECT_TRUE(assembly_tab_state(state->active_session()).mate_solve_report);
    // An invalid placement goes back to the start, recording nothing.
    begin_component_move(AssemblyContext{*state}, slider, Transform{{0, 0, 0, 0}, {1, 2, 3}});
    commit_pending_component_move(AssemblyContext{*state});
    EXPECT_EQ(steps(), 1u);
    EXPECT_NEAR(pose(slider).translation[0], 35, 1e-6);
}

// A typed placement the mates forbid, with "Solve after edit" off, is kept and shown as what it
// is: the solve status names the broken mate and its row says it is not satisfied; moved back
// onto the base (or slid along it) the mate holds again and the freedoms left are reported.
TEST_F(ComponentDragTest, ATypedMoveTheMatesForbidIsShownAsNotSatisfied) {
    add_seat_mate();
    assembly_tab_state(state->active_session()).solve_after_edit = false;
    assembly_tab_state(state->active_session()).mate_solve_report =
        solve_assembly_mates(state->active_session(), state->active_session().assembly());
    ASSERT_EQ(mate_solve_lines(state->active_session()).front().text, "Solved — 3 DOF remain");

    // Sunk 3 mm into the base.
    begin_component_move(AssemblyContext{*state}, slider, Transform{kIdentityRotation, {20, 0, 2}});
    commit_pending_component_move(AssemblyContext{*state});
    EXPECT_NEAR(pose(slider).translation[2], 2, 1e-9) << "the typed value is kept";
    ASSERT_EQ(steps(), 1u);
    ASSERT_TRUE(assembly_tab_state(state->active_session()).mate_solve_report);
    EXPECT_EQ(mate_solve_lines(state->active_session()).front().text, "Inconsistent: Coincident1");
    EXPECT_EQ(state->status_text, "Component moved — mates not satisfied: Coincident1");
    const MateTextIndex texts(state->active_session());
    EXPECT_TRUE(mate_row_text(texts, state->active_session().assembly().mates[0])
                    .title.starts_with("Coincident1 (not satisfied)"))
        << mate_row_text(texts, state->active_session().assembly().mates[0]).title;

    // Back on the base, somewhere else along it: the mate holds.
    begin_component_move(AssemblyContext{*state}, slider, Transform{kIdentityRotation, {31, 4, 5}});
    commit_pending_component_move(AssemblyContext{*state});
    EXPECT_EQ(mate_solve_lines(state->active_session()).front().text, "Solved — 3 DOF remain");
    EXPECT_EQ(state->status_text, "Component moved — mates not re-solved. Use the Mates panel to solve.");
    const MateTextIndex after(state->active_session());
    EXPECT_TRUE(mate_row_text(after, state->active_session().assembly().mates[0]).title.starts_with("Coincident1 —"))
        << mate_row_text(after, state->active_session().assembly().mates[0]).title;
}

TEST_F(ComponentDragTest, SaveWaitsForAComponentMove) {
    auto dialogs = std::make_shared<cad::test::ScriptedDialogs>();
    dialogs->results = {platform::DialogChoice(dir / "elsewhere.cadasm")};
    state->file_dialogs = dialogs;
    begin_component_move(AssemblyContext{*state}, slider, Transform{kIdentityRotation, {1, 2, 3}});
    const auto refused = write_document_to_path(*state, dir / "top.cadasm");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Finish or cancel the component move before saving");
    // Save As says so at once: no dialog asks for a path the write would refuse.
    cmd_save_document_as(*state);
    EXPECT_EQ(state->status_text, "Finish or cancel the component move before saving");
    EXPECT_TRUE(dialogs->kinds.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.cadasm"));
    commit_pending_component_move(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Moved component");
    EXPECT_TRUE(write_document_to_path(*state, dir / "top.cadasm"));
}

TEST_F(ComponentDragTest, AMoveToAGivenPlacementRecordsOnlyAChange) {
    const auto move_to = [&](const Transform& placement) {
        begin_component_move(AssemblyContext{*state}, slider, placement);
        commit_pending_component_move(AssemblyContext{*state});
    };
    move_to(pose(slider));
    EXPECT_EQ(steps(), 0u);
    move_to(Transform{kIdentityRotation, {1, 2, 3}});
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(pose(slider).translation, (Vec3{1, 2, 3}));
}

TEST(TransformDiffers, TolerancesAndTheDoubleCoverOfRotations) {
    const Transform a{{0, 0, 0, 1}, {1, 2, 3}};
    EXPECT_FALSE(transform_differs(a, Transform{{0, 0, 0, -1}, {1, 2, 3}}));        // q and -q
    EXPECT_FALSE(transform_differs(a, Transform{{0, 0, 0, 2}, {1, 2, 3 + 5e-7}}));  // lengths, sub-micron
    EXPECT_TRUE(transform_differs(a, Transform{{0, 0, 0, 1}, {1, 2, 3 + 2e-6}}));
    EXPECT_TRUE(transform_differs(a, Transform{{0, 0, 0.01, 1}, {1, 2, 3}}));
}

// ---- drags onto a face --------------------------------------------------------------------------

TEST_F(ComponentDragTest, ReleasingOverAFaceOfAnotherComponentMatesTheTwo) {
    // The slider lifted off the base with no mate; dragged by its bottom onto the base's top.
    find_component(state->active_session().assembly(), slider)->transform.translation = {20, 0, 40};
    begin_smart_mate_drag(AssemblyContext{*state}, slider, bottom, {25, 5, 40}, {0, 0, 1});
    EXPECT_EQ(state->status_text, "Drag mate: drag onto a face on another component");
    update_smart_mate_drag(AssemblyContext{*state}, down(8, 5), MateSide{base, top});
    EXPECT_EQ(state->status_text, "Drag mate: release to create mate");
    EXPECT_NEAR(pose(slider).translation[0], 3, 1e-6);  // it followed the pointer
    smart_mate(AssemblyContext{*state});
    EXPECT_EQ(state->status_text, "Drag mate applied");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "smart mate");
    ASSERT_EQ(state->active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(state->active_session().assembly().mates[0].name, "Coincident1");
    EXPECT_EQ(state->active_session().assembly().mates[0].a, (MateSide{slider, bottom}));
    EXPECT_NEAR(pose(slider).translation[2], 5, 1e-6);
    dispatch_app_command(*state, CommandKind::Undo);
    EXPECT_TRUE(state->active_session().assembly().mates.empty());
    EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 40}));
}

TEST_F(ComponentDragTest, ReleasingWithoutAValidTargetChangesNothing) {
    enum class Under : std::uint8_t { Nothing, OwnFace, UnknownFace };
    struct Case {
        const char* what;
        Under under;
        std::string text;
    };
    const std::vector<Case> cases{
        {"empty space", Under::Nothing, "Drag mate cancelled — no target face"},
        {"its own face", Under::OwnFace, "Drag mate cancelled — no target face"},
        // A face key that resolves on nothing: the solve skips the new mate, which is refused.
        {"unresolvable face", Under::UnknownFace, "Drag mate rejected — entity unavailable: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::optional<MateSide> face;
        if (c.under == Under::OwnFace) face = MateSide{slider, top};
        if (c.under == Under::UnknownFace) face = MateSide{base, EntityRef{MateEntityKind::Plane, "plane:nowhere"}};
        begin_smart_mate_drag(AssemblyContext{*state}, slider, bottom, {25, 5, 5}, {0, 0, 1});
        update_smart_mate_drag(AssemblyContext{*state}, down(40, 5), face);
        smart_mate(AssemblyContext{*state});
        EXPECT_EQ(state->status_text.rfind(c.text, 0), 0u) << state->status_text;
        EXPECT_EQ(steps(), 0u);
        EXPECT_TRUE(state->active_session().assembly().mates.empty());
        EXPECT_EQ(pose(slider).translation, (Vec3{20, 0, 5}));
    }
}

// The view looks straight down at the slider, 2 mm per pixel, its origin in the middle of a
// 400 x 200 view: the X arrow runs 80 pixels to the right.
TEST_F(ComponentDragTest, DraggingTheGizmoArrowMovesTheSelectedComponent) {
    state->active_session().camera = cad::test::two_mm_top_view({20, 0, 5});
    assembly_tab_state(state->active_session()).selected_component = slider;
    const Pos2 view{400, 200};
    GizmoPointer idle;
    idle.pointer = Pos2{240, 100};
    EXPECT_FALSE(component_gizmo_step(AssemblyContext{*state}, view, idle));
    EXPECT_EQ(assembly_tab_state(state->active_session()).component_drag.gizmo_hover.kind,
              GizmoHandleKind::None);  // the command is off

    dispatch_app_command(*state, CommandKind::AsmMoveComponent);
    EXPECT_FALSE(component_gizmo_step(AssemblyContext{*state}, view, idle));
    EXPECT_EQ(assembly_tab_state(state->active_session()).component_drag.gizmo_hover,
              (GizmoHandle{GizmoHandleKind::Arrow, 0}));

    GizmoPointer press;
    press.press = Pos2{240, 100};
    press.pointer = Pos2{250, 100};
    press.drag_started = true;
    press.dragging = true;
    EXPECT_TRUE(component_gizmo_step(AssemblyContext{*state}, view, press));
    GizmoPointer move = press;
    move.drag_started = false;
    move.pointer = Pos2{260, 130};  // off the arrow: only the part along X counts
    EXPECT_TRUE(component_gizmo_step(AssemblyContext{*state}, view, move));
    EXPECT_NEAR(pose(slider).translation[0], 60, 1e-6);
    EXPECT_EQ(pose(slider).translation[1], 0);
    GizmoPointer release = move;
    release.dragging = false;
    release.drag_stopped = true;
    EXPECT_TRUE(component_gizmo_step(AssemblyContext{*state}, view, release));
    EXPECT_EQ(state->status_text, "Moved component");
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(component_move_in_progress(state->active_session()));

    // Escape in the middle of a drag puts the component back.
    EXPECT_TRUE(component_gizmo_step(AssemblyContext{*state}, view, [&] {
        GizmoPointer p = press;
        p.press = Pos2{240, 100};
        return p;
    }()));
    GizmoPointer escape = move;
    escape.escape = true;
    EXPECT_TRUE(component_gizmo_step(AssemblyContext{*state}, view, escape));
    EXPECT_EQ(state->status_text, "Move cancelled");
    EXPECT_NEAR(pose(slider).translation[0], 60, 1e-6);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ComponentDragTest, MoveAndRotateComponentChooseTheGizmoMode) {
    dispatch_app_command(*state, CommandKind::AsmRotateComponent);
    EXPECT_TRUE(assembly_tab_state(state->active_session()).component_drag.gizmo_shown);
    EXPECT_TRUE(assembly_tab_state(state->active_session()).component_drag.component_drag_rotates);
    dispatch_app_command(*state, CommandKind::AsmMoveComponent);
    EXPECT_FALSE(assembly_tab_state(state->active_session()).component_drag.component_drag_rotates);
}

}  // namespace
}  // namespace cad::ui
