// The mate commands on a real assembly: two saved block parts loaded through the refresh on the
// OpenCASCADE kernel. Apply solves at once and commits one undo step, or refuses with its reason
// and records nothing (a mate the solve left out is refused even when the rest solves); delete,
// re-solve, flip, edit and Mate to Origin each commit one step or none; the live preview of a
// draft refuses what Apply would refuse. A screw whose side B holds still has its sides swapped;
// a Distance between faces that are not parallel is refused naming itself and its faces; a
// conflict names the mates in the new one's way and no other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/assembly_undo.h"
#include "assembly/mate_entities.h"
#include "cad_core/rotation.h"
#include "document/undo.h"
#include "mate_test_fixture.h"
#include "support/solve_mates.h"
#include "support/top_view_camera.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_editor.h"
#include "ui/assembly/mate_texts.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using namespace mate_kind;
using test::MateFixture;

TEST_F(MateFixture, CoincidentFacesAreSolvedAtOnceAndCommittedAsOneUndoStep) {
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, top(base)}, {lid, bottom(lid)}};
    cmd_begin_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Mate references ready; click Apply");
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_TRUE(std::holds_alternative<Coincident>(assembly_tab_state(state.active_session()).mate_editor.kind));
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_entity_picks.empty());

    const AssemblyDoc before = state.active_session().assembly();
    assembly_tab_state(state.active_session()).assembly_changed = false;
    add_or_edit_mate(AssemblyContext{state});

    EXPECT_EQ(state.status_text, "Added mate");
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().mates[0].name, "Coincident1");
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "add mate");
    const auto [normal_z, height] = lid_bottom_in_world();
    EXPECT_NEAR(height, 10.0, 1e-6);                        // the lid sits on the base's top face
    EXPECT_NEAR(normal_z, 1.0, 1e-6);                       // upright: the closer of the two senses
    EXPECT_EQ(pose(base), before.components[0].transform);  // grounded
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor, MateEditorState{});
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_EQ(mate_solve_status(*assembly_tab_state(state.active_session()).mate_solve_report),
              0);  // the lid still slides on the face

    // One undo gives back the assembly before the mate, placements included.
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(state.active_session().assembly(), before);
}

TEST_F(MateFixture, RefusedDraftsRecordNothingAndKeepTheEditor) {
    struct Case {
        const char* what;
        MateKind kind;
        std::optional<MateSide> a, b;
        double value;
        std::string text;
    };
    const MateSide on_base{base, top(base)};
    const MateSide on_lid{lid, bottom(lid)};
    const Case cases[] = {
        {"same component", Coincident{}, on_base, MateSide{base, bottom(base)}, 10,
         "A mate needs two different components"},
        {"no component B", Coincident{}, on_base, std::nullopt, 10, "Choose component B for the mate"},
        {"no component A", Coincident{}, std::nullopt, std::nullopt, 10, "Choose component A for the mate"},
        {"value not finite", Distance{}, on_base, on_lid, std::numeric_limits<double>::infinity(),
         "Mate value must be finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AssemblyDoc before = state.active_session().assembly();
        assembly_tab_state(state.active_session()).mate_editor = MateEditorState{};
        assembly_tab_state(state.active_session()).mate_editor.open = true;
        assembly_tab_state(state.active_session()).mate_editor.kind = c.kind;
        assembly_tab_state(state.active_session()).mate_editor.value = c.value;
        if (c.a) {
            assembly_tab_state(state.active_session()).mate_editor.component_a = c.a->first;
            assembly_tab_state(state.active_session()).mate_editor.entity_a = c.a->second;
        }
        if (c.b) {
            assembly_tab_state(state.active_session()).mate_editor.component_b = c.b->first;
            assembly_tab_state(state.active_session()).mate_editor.entity_b = c.b->second;
        }
        const MateEditorState draft = assembly_tab_state(state.active_session()).mate_editor;
        add_or_edit_mate(AssemblyContext{state});
        EXPECT_EQ(state.status_text, c.text);
        EXPECT_EQ(state.active_session().assembly(), before);
        EXPECT_EQ(undo_steps(), 0u);
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor, draft);
        EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_rejection);
    }
}

TEST_F(MateFixture, AMateTheSolveLeftOutIsRefusedEvenWhenTheOthersSolve) {
    add_stacking_mate();
    const AssemblyDoc before = state.active_session().assembly();
    const std::size_t steps = undo_steps();

    // A face that is not on the lid: the new mate cannot resolve, while the stacking mate still
    // solves with freedoms left (status 0).
    draft(Parallel{}, {base, face(base, {1, 0, 0}, 10)}, {lid, EntityRef{MateEntityKind::Plane, "plane:1,2,3;1,0,0"}});
    add_or_edit_mate(AssemblyContext{state});

    EXPECT_EQ(state.status_text, "Mate rejected - entity unavailable: Parallel1");
    EXPECT_EQ(state.active_session().assembly(), before);
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_rejection);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_rejection->mate_name, "Parallel1");
    EXPECT_EQ(mate_solve_status(assembly_tab_state(state.active_session()).mate_rejection->report), 0);
    EXPECT_NE(current_mate_rejection(state.active_session()), nullptr);

    // Any change to the draft means the stored refusal no longer describes it.
    assembly_tab_state(state.active_session()).mate_editor.alignment = MateAlignment::Aligned;
    EXPECT_EQ(current_mate_rejection(state.active_session()), nullptr);
    assembly_tab_state(state.active_session()).mate_editor.alignment = MateAlignment::Closest;
    EXPECT_NE(current_mate_rejection(state.active_session()), nullptr);

    // Cancel: the mates panel reports the mates as they stand again, not the refused solve.
    assembly_tab_state(state.active_session()).mate_solve_report =
        assembly_tab_state(state.active_session()).mate_rejection->report;
    reset_mate_editor(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Mate draft cancelled");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_rejection);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
    const std::optional<AssemblySolveReport>& shown = assembly_tab_state(state.active_session()).mate_solve_report;
    const std::optional<AssemblySolveReport> standing = mates_need_solve_message(AssemblyContext{state});
    ASSERT_EQ(shown.has_value(), standing.has_value());
    if (shown) {
        EXPECT_EQ(mate_solve_status(*shown), mate_solve_status(*standing));
        EXPECT_EQ(shown->unresolved_names, standing->unresolved_names);
    }
}

TEST_F(MateFixture, NothingSolvableIsRefusedAsNoActiveConstraint) {
    // Both sides name faces that do not exist: the only mate is unresolved, status -1.
    draft(Coincident{}, {base, EntityRef{MateEntityKind::Plane, "plane:9,9,9;0,0,1"}},
          {lid, EntityRef{MateEntityKind::Plane, "plane:8,8,8;0,0,1"}});
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_rejection);
    EXPECT_EQ(mate_solve_status(assembly_tab_state(state.active_session()).mate_rejection->report), -1);
    EXPECT_EQ(state.status_text, "Mate rejected - entity unavailable: Coincident1");
    EXPECT_TRUE(state.active_session().assembly().mates.empty());
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(MateFixture, AnInconsistentMateIsRefusedWithTheConflict) {
    add_stacking_mate();
    const AssemblyDoc before = state.active_session().assembly();
    // The same two faces 5 mm apart cannot also touch.
    draft(Distance{5}, {base, top(base)}, {lid, bottom(lid)});
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_rejection);
    EXPECT_EQ(mate_solve_status(assembly_tab_state(state.active_session()).mate_rejection->report), 2);
    EXPECT_TRUE(state.status_text.starts_with("Mate rejected - inconsistent")) << state.status_text;
    EXPECT_EQ(state.active_session().assembly(), before);
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(MateFixture, ALockMateHoldsThePoseTheComponentsHaveNow) {
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, top(base)}, {lid, bottom(lid)}};
    apply_mate_with_kind(AssemblyContext{state}, Lock{});
    EXPECT_EQ(state.status_text, "Added mate");
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    const MateDef& mate = state.active_session().assembly().mates[0];
    EXPECT_EQ(mate.name, "Lock1");
    EXPECT_EQ(mate.a.second.signature, "");  // a lock names no entities
    ASSERT_TRUE(mate.lock_transform);
    // The base sits at the origin unturned, so the lid's pose relative to it is its own pose.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(mate.lock_transform->rotation[i], lid_start.rotation[i], 1e-12);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(mate.lock_transform->translation[i], lid_start.translation[i], 1e-12);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(pose(lid).translation[i], lid_start.translation[i], 1e-6);
}

// A concentric mate that locks its spin holds the relative turn the components were solved to,
// not the one they had before: the lid starts tilted, so the solve has to stand it upright.
TEST_F(MateFixture, ALockedConcentricMateHoldsTheTurnOfTheSolvedPoses) {
    find_component(state.active_session().assembly(), lid)->transform.rotation =
        normalized_quaternion({0.2, 0.0, 0.15, 0.97});
    EntityRef z;
    for (const MateEntityGeometry& e : component_origin_entities())
        if (e.label == "Z Axis") z = {e.kind, e.signature};
    ASSERT_FALSE(z.signature.empty());
    draft(Concentric{}, {base, z}, {lid, z});
    assembly_tab_state(state.active_session()).mate_editor.lock_rotation = true;
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    ASSERT_TRUE(state.active_session().assembly().mates[0].lock_rotation);

    // The base stays unturned at the origin, so the lid's own turn is the relative one.
    const Quat held =
        normalized_quaternion(state.active_session().assembly().mates[0].lock_rotation->relative_rotation);
    const Quat now = normalized_quaternion(pose(lid).rotation);
    double same = 0;
    for (std::size_t i = 0; i < 4; ++i) same += held[i] * now[i];
    EXPECT_NEAR(std::abs(same), 1.0, 1e-9);
    const Vec3 up = transform_point(Transform{now, {0, 0, 0}}, {0, 0, 1});
    EXPECT_NEAR(std::abs(up[2]), 1.0, 1e-6) << "stood upright on the base's axis";
}

// Screw and rack-and-pinion mates keep the state they start from when applied: the turn of the
// screw (B) or of the pinion (A), and where B's reference lies in the world, so that later motion
// is measured from there and not from wherever the parts happen to be at the next solve.
TEST_F(MateFixture, ScrewAndRackMatesKeepTheStateTheyStartFrom) {
    // The lid stands on the base's axis, turned about it and lifted: both mates hold as drafted.
    const Transform start{{0, 0, std::sin(0.2), std::cos(0.2)}, {0, 0, 50}};
    const auto origin_entity = [](MateEntityKind kind) {
        for (const MateEntityGeometry& e : component_origin_entities()) {
            const bool along_z =
                (e.axis && std::abs(e.axis->direction[2]) > 0.5) || (e.plane && std::abs(e.plane->normal[2]) > 0.5);
            if (e.kind == kind && along_z) return EntityRef{e.kind, e.signature};
        }
        ADD_FAILURE() << "no origin entity along z";
        return EntityRef{};
    };
    const EntityRef z_axis = origin_entity(MateEntityKind::Axis);
    const EntityRef xy_plane = origin_entity(MateEntityKind::Plane);
    const struct {
        MateKind kind;
        EntityRef b;
    } cases[] = {{Screw{10, false}, z_axis}, {RackPinion{5, false}, xy_plane}};
    for (const auto& c : cases) {
        SCOPED_TRACE(mate_display_label(c.kind));
        state.active_session().assembly().mates.clear();
        find_component(state.active_session().assembly(), lid)->transform = start;
        draft(c.kind, {base, z_axis}, {lid, c.b});
        add_or_edit_mate(AssemblyContext{state});
        ASSERT_EQ(state.status_text, "Added mate");
        const MateDef& mate = state.active_session().assembly().mates.back();
        const Transform& now = pose(lid);
        for (std::size_t i = 0; i < 3; ++i)
            ASSERT_NEAR(now.translation[i], start.translation[i], 1e-6) << "nothing moved";
        if (std::holds_alternative<Screw>(c.kind)) {
            ASSERT_TRUE(mate.screw_reference);
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(mate.screw_reference->rotation_b[i], start.rotation[i], 1e-9);
            EXPECT_EQ(mate.screw_reference->axis_origin_b, (Vec3{0, 0, 50}));
        } else {
            ASSERT_TRUE(mate.rack_pinion_reference);
            EXPECT_EQ(mate.rack_pinion_reference->rotation_pinion, kIdentityRotation) << "the base's turn";
            EXPECT_EQ(mate.rack_pinion_reference->rack_origin, (Vec3{0, 0, 50}));
        }
    }
}

// The Base is grounded: a screw drafted with it as B turns nothing unless the sides swap.
TEST_F(MateFixture, AScrewWhoseSideBHoldsStillTurnsItsOtherSide) {
    const auto z_axis = [] {
        for (const MateEntityGeometry& e : component_origin_entities())
            if (e.kind == MateEntityKind::Axis && e.axis && std::abs(e.axis->direction[2]) > 0.5)
                return EntityRef{e.kind, e.signature};
        ADD_FAILURE() << "no origin z axis";
        return EntityRef{};
    }();
    const struct {
        const char* what;
        MateKind kind;
        ComponentId a, b;
        bool base_fixed;
        bool swapped;
    } cases[] = {
        {"grounded B", Screw{10, false}, lid, base, true, true},
        {"the assembly origin as B", Screw{10, false}, lid, ASSEMBLY_ORIGIN_ID, true, true},
        {"grounded A", Screw{10, false}, base, lid, true, false},
        {"both free", Screw{10, false}, lid, base, false, false},
        {"another kind", Concentric{}, lid, base, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        find_component(state.active_session().assembly(), base)->fixed = c.base_fixed;
        MateEditorState d;
        d.kind = c.kind;
        d.component_a = c.a;
        d.entity_a = z_axis;
        d.label_a = "A side";
        d.component_b = c.b;
        d.entity_b = z_axis;
        d.captured_screw = ScrewReference{};
        const std::optional<std::string> said = turn_screw_sides(state.active_session(), d);
        EXPECT_EQ(said.has_value(), c.swapped) << said.value_or("");
        EXPECT_EQ(d.component_a, c.swapped ? c.b : c.a);
        EXPECT_EQ(d.label_b, c.swapped ? std::optional<std::string>("A side") : std::nullopt) << "the labels go along";
        EXPECT_EQ(d.captured_screw.has_value(), !c.swapped) << "a captured turn was the old B's";
    }
    EXPECT_EQ(([&] {
                  find_component(state.active_session().assembly(), base)->fixed = true;
                  MateEditorState d;
                  d.kind = Screw{10, false};
                  d.component_a = lid;
                  d.component_b = base;
                  return turn_screw_sides(state.active_session(), d);
              }()),
              "Base holds still, so Lid turns and travels along its axis; the screw's sides were swapped");

    // Applied with the grounded Base picked second: the mate turns the Lid.
    draft(Screw{10, false}, {lid, z_axis}, {base, z_axis});
    add_or_edit_mate(AssemblyContext{state});
    ASSERT_EQ(state.status_text, "Added mate");
    const MateDef& mate = state.active_session().assembly().mates.back();
    EXPECT_EQ(mate.a.first, base);
    EXPECT_EQ(mate.b.first, lid);
    ASSERT_TRUE(mate.screw_reference);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(mate.screw_reference->rotation_b[i], pose(lid).rotation[i], 1e-9);
}

TEST_F(MateFixture, ADistanceBetweenFacesThatAreNotParallelCannotHold) {
    // The Lid turned a quarter about x: its top faces -y, at right angles to the Base's top.
    const double half = std::sqrt(0.5);
    find_component(state.active_session().assembly(), lid)->transform = Transform{{-half, 0, 0, half}, {40, 0, 0}};
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    draft(Distance{10}, {base, top(base)}, {lid, top(lid)});
    MateEditorState& d = assembly_tab_state(state.active_session()).mate_editor;
    const std::optional<std::string> refusal = mate_draft_refusal(state.active_session(), d);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->starts_with("Distance1 (Base \u00b7 ")) << *refusal;
    EXPECT_NE(refusal->find(" \u2194 Lid \u00b7 "), std::string::npos) << *refusal;
    EXPECT_TRUE(
        refusal->ends_with(") cannot hold: its faces stand at 90\u00b0 to each other, and a distance is "
                           "measured between parallel faces; choose Aligned or Anti-aligned to turn them "
                           "parallel"))
        << *refusal;
    EXPECT_EQ(mate_apply_state(state.active_session(), d).reason, *refusal) << "Apply waits, saying why";
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Mate rejected - " + *refusal);
    EXPECT_TRUE(state.active_session().assembly().mates.empty());

    // A sense to hold them in turns the faces parallel; a point has no face to turn.
    d.alignment = MateAlignment::Aligned;
    EXPECT_EQ(mate_draft_refusal(state.active_session(), d), std::nullopt);
    d.alignment = MateAlignment::Closest;
    d.kind = Coincident{};
    EXPECT_EQ(mate_draft_refusal(state.active_session(), d), std::nullopt) << "a coincidence turns them";
    // Parallel faces hold a distance.
    find_component(state.active_session().assembly(), lid)->transform = lid_start;
    d.kind = Distance{10};
    EXPECT_EQ(mate_draft_refusal(state.active_session(), d), std::nullopt);
}

// A third block held at the assembly origin by a mate of its own: a Distance the Lid's seat
// forbids conflicts with the seat alone.
TEST_F(MateFixture, AConflictNamesTheMatesInTheNewMatesWayAndNoOther) {
    add_stacking_mate();
    const ComponentId pin =
        new_component_instance(state.active_session().assembly(), "Pin", RelativePath{"block.cadpart"});
    find_component(state.active_session().assembly(), pin)->transform.translation = {0, 60, 0};
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    for (MateDef& held : mates_to_origin(pin, "Pin")) state.active_session().assembly().mates.push_back(held);
    AssemblyDoc trial = state.active_session().assembly();
    MateDef apart;
    apart.id = MateId::new_id();
    apart.name = "Distance1";
    apart.kind = Distance{5};
    apart.a = {base, top(base)};
    apart.b = {lid, bottom(lid)};
    trial.mates.push_back(apart);
    const InteractiveSolveFocus focus{{lid, base}, apart.id};
    ASSERT_EQ(mate_solve_status(solve_mates_interactive(state.active_session(), trial, focus)), 2);
    EXPECT_EQ(mates_in_conflict_with(state.active_session(), trial, apart.id), std::vector<std::string>{"Coincident1"});

    draft(Distance{5}, {base, top(base)}, {lid, bottom(lid)});
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Mate rejected - inconsistent with Coincident1 (Base \u2194 Lid)");
}

TEST_F(MateFixture, NewMatesTakeTheFirstFreeNumberOfTheirKind) {
    std::vector<MateDef> mates(2);
    mates[0].name = "Distance1";
    mates[1].name = "Distance3";
    EXPECT_EQ(unique_mate_name(mates, Distance{4}), "Distance2");
    EXPECT_EQ(unique_mate_name(mates, Coincident{}), "Coincident1");
    EXPECT_EQ(unique_mate_name(mates, RackPinion{}), "Rack and Pinion1");
}

TEST_F(MateFixture, DeletingAMateReSolvesAndOneUndoBringsItBack) {
    add_stacking_mate();
    const AssemblyDoc with_mate = state.active_session().assembly();
    const MateId id = state.active_session().assembly().mates[0].id;

    delete_mate_command(AssemblyContext{state}, id);
    EXPECT_EQ(state.status_text, "Deleted mate");
    EXPECT_TRUE(state.active_session().assembly().mates.empty());
    EXPECT_EQ(last_label(), "delete mate");
    EXPECT_EQ(undo_steps(), 2u);
    EXPECT_EQ(pose(lid), with_mate.components[1].transform);  // nothing holds it, nothing moves it

    // A mate that is already gone changes nothing and says nothing.
    state.status_text = "Ready";
    delete_mate_command(AssemblyContext{state}, id);
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_EQ(undo_steps(), 2u);

    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(state.active_session().assembly(), with_mate);
}

TEST_F(MateFixture, SolvingMatesCommitsOnlyWhenAPlacementMoves) {
    // A mate written into the document without a solve: the lid is not on the base yet.
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = Coincident{};
    mate.a = {base, top(base)};
    mate.b = {lid, bottom(lid)};
    state.active_session().assembly().mates.push_back(mate);

    solve_mates_command(state.active_session());
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "solve mates");
    EXPECT_NEAR(lid_bottom_in_world().second, 10.0, 1e-6);

    solve_mates_command(state.active_session());  // already solved
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(MateFixture, FlippingTurnsTheSenseInOneStepAndRefusesKindsWithoutOne) {
    add_stacking_mate();
    const MateId id = state.active_session().assembly().mates[0].id;
    flip_mate_command(AssemblyContext{state}, id);
    EXPECT_EQ(state.status_text, "Flipped Coincident1");
    EXPECT_EQ(state.active_session().assembly().mates[0].alignment, MateAlignment::Aligned);
    EXPECT_EQ(last_label(), "flip mate");
    EXPECT_EQ(undo_steps(), 2u);
    const auto [normal_z, height] = lid_bottom_in_world();
    EXPECT_NEAR(height, 10.0, 1e-6);
    EXPECT_NEAR(normal_z, -1.0, 1e-6);  // upside down on the same plane

    // Kinds without a direction, and a suppressed mate, are refused and record nothing.
    MateDef& mate = state.active_session().assembly().mates[0];
    mate.kind = Perpendicular{};
    flip_mate_command(AssemblyContext{state}, id);
    EXPECT_EQ(state.status_text, "Perpendicular has no direction to flip — both senses are 90°");
    mate.kind = Lock{};
    mate.suppressed = true;
    flip_mate_command(AssemblyContext{state}, id);
    EXPECT_EQ(state.status_text, "Unsuppress this mate before flipping it");
    EXPECT_EQ(undo_steps(), 2u);
    EXPECT_EQ(flip_mate_direction(state.active_session(), MateId::new_id()), std::nullopt);
}

// A mate to a copy in a component pattern has a sense like any other: the copy's faces stand in
// the assembly where the pattern puts them, so a mate left to the closest sense flips.
TEST_F(MateFixture, AMateToAPatternCopyHasASenseAndFlips) {
    const PatternId row =
        add_component_pattern(state.active_session().assembly(), "Row", base, LinearPatternDef{{1, 0, 0}, 40, 2});
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    const ComponentId copy =
        pack_ref_key(pattern_instance_indices(*find_component_pattern(state.active_session().assembly(), row))[0]);
    const auto listed = assembly_tab_state(state.active_session()).mate_candidates.find(copy);
    ASSERT_NE(listed, assembly_tab_state(state.active_session()).mate_candidates.end());
    const auto up = std::find_if(listed->second.begin(), listed->second.end(),
                                 [](const MateEntityGeometry& e) { return e.plane && e.plane->normal[2] > 0.5; });
    ASSERT_NE(up, listed->second.end());
    MateDef mate;
    mate.id = new_mate_id();
    mate.name = "Coincident1";
    mate.kind = Coincident{};
    mate.a = {copy, EntityRef{up->kind, up->signature}};
    mate.b = {lid, bottom(lid)};
    state.active_session().assembly().mates.push_back(mate);

    EXPECT_EQ(mate_current_sense(state.active_session(), mate.kind, mate.a, mate.b), MateSense::AntiAligned);
    EXPECT_EQ(flip_mate_direction(state.active_session(), mate.id), std::nullopt);
}

// A tangent pair has no directions to compare: its sense is the side of the contact the two
// cylinders are in now, and a tangent draft left to the closest sense flips to the other side.
TEST_F(MateFixture, ATangentPairsSenseIsItsContactSide) {
    const auto cylinder = [](const char* signature, double radius) {
        MateEntityGeometry e;
        e.kind = MateEntityKind::Cylinder;
        e.signature = signature;
        e.cylinder = MateCylinder{{0, 0, 0}, {0, 0, 1}, radius};
        return e;
    };
    const EntityRef on_base{MateEntityKind::Cylinder, "cylinder:base"};
    const EntityRef on_lid{MateEntityKind::Cylinder, "cylinder:lid"};
    const double apart = std::hypot(lid_start.translation[0], lid_start.translation[1]);
    struct Case {
        const char* what;
        double lid_radius;
        MateSense sense;
        MateAlignment flipped;
    };
    const Case cases[] = {
        {"touching from outside", 5.0, MateSense::Aligned, MateAlignment::AntiAligned},
        {"the base inside the lid", apart + 5.0, MateSense::AntiAligned, MateAlignment::Aligned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        assembly_tab_state(state.active_session()).mate_candidates[base] = {cylinder("cylinder:base", 5.0)};
        assembly_tab_state(state.active_session()).mate_candidates[lid] = {cylinder("cylinder:lid", c.lid_radius)};
        EXPECT_EQ(mate_current_sense(state.active_session(), mate_kind::Tangent{}, {base, on_base}, {lid, on_lid}),
                  c.sense);

        MateEditorState editor;
        editor.kind = mate_kind::Tangent{};
        editor.component_a = base;
        editor.entity_a = on_base;
        editor.component_b = lid;
        editor.entity_b = on_lid;
        EXPECT_EQ(flip_mate_reason(state.active_session(), editor), std::nullopt);
        EXPECT_EQ(editor.alignment, c.flipped);
    }
    EXPECT_EQ(mate_current_sense(state.active_session(), mate_kind::Tangent{}, {base, top(base)}, {lid, bottom(lid)}),
              MateSense::Undetermined)
        << "two planes have no contact side";
}

TEST_F(MateFixture, EditingAMateFillsTheEditorAndApplyReplacesIt) {
    add_stacking_mate();
    const MateId id = state.active_session().assembly().mates[0].id;

    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, id));
    EXPECT_EQ(state.active_session().viewport_hint, "Editing Coincident1");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.editing);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.edited_mate, id);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.value, kDefaultMateValue);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid));

    assembly_tab_state(state.active_session()).mate_editor.kind = Distance{};
    assembly_tab_state(state.active_session()).mate_editor.value = 5;
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Edited mate");
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().mates[0].id, id);
    EXPECT_EQ(state.active_session().assembly().mates[0].name, "Coincident1");  // an edited mate keeps its name
    EXPECT_EQ(state.active_session().assembly().mates[0].kind, MateKind(Distance{5}));
    EXPECT_EQ(last_label(), "edit mate");
    EXPECT_NEAR(std::abs(lid_bottom_in_world().second - 10.0), 5.0, 1e-6);

    // Gone or suppressed mates do not open the editor.
    assembly_tab_state(state.active_session()).mate_editor = MateEditorState{};
    ASSERT_TRUE(set_mate_suppressed(state.active_session().assembly(), id, true));
    EXPECT_FALSE(edit_existing_mate(AssemblyContext{state}, id));
    EXPECT_EQ(state.active_session().viewport_hint, "Unsuppress the mate before editing it");
    EXPECT_FALSE(edit_existing_mate(AssemblyContext{state}, MateId::new_id()));
    EXPECT_EQ(state.active_session().viewport_hint, "That mate no longer exists");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
}

TEST_F(MateFixture, ApplyingAnEditOfAMateThatWentAwayOrIsSuppressedIsRefused) {
    add_stacking_mate();
    const MateId id = state.active_session().assembly().mates[0].id;
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, id));

    ASSERT_TRUE(set_mate_suppressed(state.active_session().assembly(), id, true));
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Unsuppress the mate before applying edits");

    ASSERT_TRUE(delete_mate(state.active_session().assembly(), id));
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "The mate being edited no longer exists");
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(MateFixture, AnEditWhoseEntityNoLongerResolvesNamesTheFirstUnavailableSlot) {
    add_stacking_mate();
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, state.active_session().assembly().mates[0].id));
    assembly_tab_state(state.active_session()).mate_editor.entity_b =
        EntityRef{MateEntityKind::Plane, "plane:1,1,1;0,0,1"};
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Apply refused - Entity B entity unavailable: pick a replacement before applying");
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(MateFixture, FlippingTheDraftInTheEditor) {
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    assembly_tab_state(state.active_session()).mate_editor.kind = Gear{};
    EXPECT_EQ(flip_mate_reason(state.active_session(), assembly_tab_state(state.active_session()).mate_editor),
              std::nullopt);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.gear_reverse);
    EXPECT_EQ(flip_mate_reason(state.active_session(), assembly_tab_state(state.active_session()).mate_editor),
              std::nullopt);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.gear_reverse);

    assembly_tab_state(state.active_session()).mate_editor.kind = Perpendicular{};
    EXPECT_EQ(flip_mate_reason(state.active_session(), assembly_tab_state(state.active_session()).mate_editor),
              "Perpendicular has no direction to flip — both senses are 90°");

    assembly_tab_state(state.active_session()).mate_editor.kind = Angle{};
    assembly_tab_state(state.active_session()).mate_editor.value = 30;
    assembly_tab_state(state.active_session()).mate_editor.minimum = 10;
    assembly_tab_state(state.active_session()).mate_editor.maximum = 50;
    EXPECT_EQ(flip_mate_reason(state.active_session(), assembly_tab_state(state.active_session()).mate_editor),
              std::nullopt);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.value, 150);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.minimum, 130);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.maximum, 170);

    // A coincident draft between the base's top and the lid's bottom (opposite normals now).
    assembly_tab_state(state.active_session()).mate_editor.kind = Coincident{};
    assembly_tab_state(state.active_session()).mate_editor.component_a = base;
    assembly_tab_state(state.active_session()).mate_editor.entity_a = top(base);
    assembly_tab_state(state.active_session()).mate_editor.component_b = lid;
    assembly_tab_state(state.active_session()).mate_editor.entity_b = bottom(lid);
    EXPECT_EQ(flip_mate_reason(state.active_session(), assembly_tab_state(state.active_session()).mate_editor),
              std::nullopt);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.alignment, MateAlignment::Aligned);
}

TEST_F(MateFixture, MateToOriginAddsTheMissingOriginPlaneMatesOnce) {
    cmd_mate_to_origin(AssemblyContext{state}, lid);
    EXPECT_EQ(state.status_text, "Mated Lid to the assembly origin (3 coincident origin-plane mates)");
    EXPECT_EQ(state.active_session().assembly().mates.size(), 3u);
    EXPECT_EQ(last_label(), "mate to origin");
    EXPECT_NEAR(norm(pose(lid).translation), 0.0, 1e-6);

    cmd_mate_to_origin(AssemblyContext{state}, lid);
    EXPECT_EQ(state.status_text, "Lid is already mated to the assembly origin");
    EXPECT_EQ(undo_steps(), 1u);

    cmd_mate_to_origin(AssemblyContext{state}, std::nullopt);
    EXPECT_EQ(state.status_text, "Select a component to mate to the assembly origin");
}

TEST_F(MateFixture, MateToOriginRefusesAComponentGroundedAwayFromTheOrigin) {
    ComponentInstance* component = find_component(state.active_session().assembly(), lid);
    component->fixed = true;
    const AssemblyDoc before = state.active_session().assembly();
    cmd_mate_to_origin(AssemblyContext{state}, lid);
    EXPECT_EQ(
        state.status_text,
        "Mate to Origin refused: Lid is fixed away from the assembly origin; clear its Fix checkbox to release it "
        "first");
    EXPECT_EQ(state.active_session().assembly(), before);
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(MateFixture, TheMateCommandStartsFromThePicksInTheView) {
    // An axis and a point offer no common kind: the second pick alone is kept, as entity A.
    const EntityRef point{MateEntityKind::Point, "point:0,0,10"};
    const EntityRef axis{MateEntityKind::Axis, "origin:z"};
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, axis}, {lid, point}};
    cmd_begin_mate(AssemblyContext{state});
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, lid);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, point);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.component_b);
    EXPECT_EQ(state.status_text, "Mate face A selected; choose a face on another component");

    // One picked cylinder starts a tangent mate, one axis a concentric one.
    assembly_tab_state(state.active_session()).mate_entity_picks = {
        {base, EntityRef{MateEntityKind::Cylinder, "cylinder:x"}}};
    cmd_begin_mate(AssemblyContext{state});
    EXPECT_TRUE(std::holds_alternative<Tangent>(assembly_tab_state(state.active_session()).mate_editor.kind));
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, axis}};
    cmd_begin_mate(AssemblyContext{state});
    EXPECT_TRUE(std::holds_alternative<Concentric>(assembly_tab_state(state.active_session()).mate_editor.kind));

    // Picks on a component that went away are dropped.
    assembly_tab_state(state.active_session()).mate_entity_picks = {{ComponentId::new_id(), axis}};
    cmd_begin_mate(AssemblyContext{state});
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.component_a);
    EXPECT_EQ(state.status_text, "Click a face, edge or vertex on each of two components to mate them");
}

// Clicking faces in the view with the editor closed, the second with Ctrl, leaves both for the
// Mate command, which opens on them ready to apply; the status line says what the picks allow.
TEST_F(MateFixture, FacesClickedInTheViewStartTheMateCommand) {
    const auto look_at = [&](StandardView view, const Vec3& target) {
        state.active_session().camera = cad::test::orthographic_view(view, target, 100);
    };
    const Pos2 centre{400, 300};
    const Pos2 view{800, 600};
    look_at(StandardView::Top, {5, 10, 10});
    component_selection_click(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}), centre, view,
                              false);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_entity_picks, (std::vector<MateSide>{{base, top(base)}}));
    EXPECT_EQ(state.status_text, "Face selected; Ctrl+click a face on another component to mate them");
    look_at(StandardView::Bottom, transform_point(lid_start, {5, 10, 0}));
    component_selection_click(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}), centre, view,
                              true);
    ASSERT_EQ(assembly_tab_state(state.active_session()).mate_entity_picks,
              (std::vector<MateSide>{{base, top(base)}, {lid, bottom(lid)}}));
    EXPECT_EQ(state.status_text, "Two faces selected: choose a mate on the Quick Mate bar, or Add Mate\u2026");

    cmd_begin_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Mate references ready; click Apply");
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a, top(base));
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_b, bottom(lid));

    // A plain click on empty space forgets the picks.
    assembly_tab_state(state.active_session()).mate_editor = {};
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, top(base)}};
    look_at(StandardView::Top, {500, 500, 0});
    component_selection_click(AssemblyContext{state}, build_assembly_scene(ConstAssemblyContext{state}), centre, view,
                              false);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_entity_picks.empty());
}

// The open draft's live solve: the lid shown seated on the base before anything is applied,
// the assembly untouched, the same draft not solved again, a conflicting draft refused with the
// other mate's name and no placements, and the preview gone with the draft or for a Lock.
TEST_F(MateFixture, TheLiveSolveOfTheDraftShowsWhereApplyWouldPutTheParts) {
    draft(Coincident{}, {base, top(base)}, {lid, bottom(lid)});
    const AssemblyDoc before = state.active_session().assembly();
    update_mate_preview(state.active_session());
    const std::optional<LiveMatePreview>& live = component_session(state.active_session()).live_mate_preview;
    ASSERT_TRUE(live);
    EXPECT_NE(live->status, 2);
    ASSERT_TRUE(live->placements.contains(lid));
    EXPECT_FALSE(live->placements.contains(base)) << "the grounded base does not move";
    EXPECT_EQ(state.active_session().assembly(), before) << "a preview changes nothing";
    EXPECT_EQ(undo_steps(), 0u);
    const Vec3 seated = transform_point(live->placements.at(lid), {5, 10, 0});
    EXPECT_NEAR(seated[2], 10, 1e-6) << "the lid's bottom on the base's top";
    // The scene draws the lid where the preview puts it.
    const AssemblyScene scene = build_assembly_scene(ConstAssemblyContext{state});
    bool drawn = false;
    for (std::size_t i = 0; i < scene.owners.size(); ++i) {
        if (scene.owners[i].component != lid) continue;
        EXPECT_EQ(scene.instances[i].placement, transform_matrix(live->placements.at(lid)));
        drawn = true;
    }
    EXPECT_TRUE(drawn);
    const std::string key = live->key;
    update_mate_preview(state.active_session());
    EXPECT_EQ(component_session(state.active_session()).live_mate_preview->key, key);
    const std::optional<MatePreview> preview = current_mate_preview(state.active_session());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->status, live->status);

    assembly_tab_state(state.active_session()).mate_editor.kind = Lock{};
    update_mate_preview(state.active_session());
    EXPECT_FALSE(component_session(state.active_session()).live_mate_preview);
    reset_mate_editor(AssemblyContext{state});
    update_mate_preview(state.active_session());
    EXPECT_FALSE(component_session(state.active_session()).live_mate_preview);

    add_stacking_mate();
    draft(Distance{5}, {base, top(base)}, {lid, bottom(lid)});
    update_mate_preview(state.active_session());
    ASSERT_TRUE(component_session(state.active_session()).live_mate_preview);
    EXPECT_EQ(component_session(state.active_session()).live_mate_preview->status, 2);
    EXPECT_TRUE(component_session(state.active_session()).live_mate_preview->placements.empty());
    EXPECT_EQ(component_session(state.active_session()).live_mate_preview->conflicting,
              (std::vector<std::string>{"Coincident1"}));
}

// A mate whose face is gone (a part edit moved it) takes no part in the solve, and Apply leaves it
// out: the preview of another draft is not refused for it, and Apply adds that draft. A draft
// whose own face is gone is refused in the preview as Apply refuses it, both naming it alike.
TEST_F(MateFixture, ThePreviewRefusesForAGoneFaceOnlyTheDraftApplyRefuses) {
    const EntityRef gone{MateEntityKind::Plane, "plane:1,2,3;1,0,0"};
    MateDef broken;
    broken.id = MateId::new_id();
    broken.name = "Broken";
    broken.kind = Parallel{};
    broken.a = {base, face(base, {1, 0, 0}, 10)};
    broken.b = {lid, gone};
    state.active_session().assembly().mates.push_back(broken);

    draft(Coincident{}, {base, top(base)}, {lid, bottom(lid)});
    update_mate_preview(state.active_session());
    EXPECT_EQ(mate_preview_refusal_text(state.active_session()), std::nullopt);
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Added mate");

    draft(Parallel{}, {base, face(base, {1, 0, 0}, 10)}, {lid, gone});
    update_mate_preview(state.active_session());
    EXPECT_EQ(mate_preview_refusal_text(state.active_session()), "Refused - entity unavailable: Broken, Parallel1");
    add_or_edit_mate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Mate rejected - entity unavailable: Broken, Parallel1");
}

}  // namespace
}  // namespace cad::ui
