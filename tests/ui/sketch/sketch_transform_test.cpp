// Move, Copy, Rotate and Scale sessions on the real sketch transform:
// - opening: nothing selected, a refused selection (fixed geometry), a line selected by its item
//   and one of its points counting once, a second command replacing the session;
// - the prompts of each mode and step;
// - the clicks: Move follows the pointer from the base point; Rotate takes the centre, ignores a
//   click on the centre, and measures the angle counter-clockwise; Scale takes the centre;
// - Apply: exact geometry for each mode, one "transform sketch entities" step, a copy keeping
//   the originals and the relations among the copied entities, Scale scaling a dimension
//   within the selection; a refused factor and a deleted sketch end the session without a step;
// - Cancel and every cancel of transient input drop the session and record nothing.
#include "ui/sketch/sketch_transform.h"

#include <gtest/gtest.h>

#include <numbers>

#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"

namespace cad::ui {
namespace {

using sketch::Line;
using sketch::PointRoleKind;
using namespace sketch::transform;

// Drives the sessions both through the pointer step and by writing their parameters directly, as
// typed values would, then checks the sketch and the history.
class SketchTransformTest : public test::SketchModeTest {
protected:
    // Returns the stored optional by reference, so a test can check it, change its parameters or
    // reset it. It is empty whenever no session is open, so dereference it only after a begin that
    // succeeded.
    std::optional<TransformSession>& session() {
        return sketch_tab_state(state.active_session()).modify.transform_session;
    }
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    // Reads the line from the live sketch at each call, so the same id shows the geometry before
    // and after Apply. An unknown id or an entity that is not a line throws.
    const Line& line(const SketchEntityId& e) { return std::get<Line>(sk().entities.at(e).geo); }
    // The tolerance of 1e-9 allows for rounding, which a rotation by a quarter turn brings in
    // through its sine and cosine.
    void expect_line(const SketchEntityId& e, Vec2 start, Vec2 end) {
        EXPECT_NEAR(line(e).start[0], start[0], 1e-9);
        EXPECT_NEAR(line(e).start[1], start[1], 1e-9);
        EXPECT_NEAR(line(e).end[0], end[0], 1e-9);
        EXPECT_NEAR(line(e).end[1], end[1], 1e-9);
    }
    // Appends to the selection without clearing it, so several calls select several lines.
    SketchEntityId selected_line(Vec2 a, Vec2 b) {
        const SketchEntityId e = add(Line{a, b});
        sketch_mode(state.active_session()).sketch_selection.push_back(e);
        return e;
    }
};

TEST_F(SketchTransformTest, OpeningNeedsATransformableSelection) {
    begin_transform_session(SketchContext{state}, id, Move{}, false);
    EXPECT_EQ(state.status_text, "Select sketch entities first");
    EXPECT_FALSE(session());

    // The last argument makes the line fixed. Such a selection is refused when the session is
    // opened and not only at Apply.
    const SketchEntityId fixed = add(Line{{0, 0}, {1, 0}}, false, true);
    sketch_mode(state.active_session()).sketch_selection = {fixed};
    begin_transform_session(SketchContext{state}, id, Move{}, false);
    EXPECT_EQ(state.status_text, "transform: fixed/reference entities cannot be transformed");
    EXPECT_FALSE(session());

    const SketchEntityId free = add(Line{{0, 5}, {1, 5}});
    // The line is selected twice over, as a whole and through its start point. It must appear once
    // in the session, or it would be transformed twice.
    sketch_mode(state.active_session()).sketch_selection = {free, PointRef{free, PointRoleKind::Start}};
    begin_transform_session(SketchContext{state}, id, Move{}, true);
    ASSERT_TRUE(session());
    EXPECT_EQ(session()->entities, std::vector<SketchEntityId>{free});
    EXPECT_TRUE(session()->copy);
    EXPECT_EQ(transform_session_prompt(*session()),
              "Copy: Click the base point in the sketch, or type Delta X and Delta Y; Apply to finish");
    EXPECT_TRUE(in_transient_interaction(ConstSketchContext{state}));

    // A second command replaces the session with a fresh one.
    begin_transform_session(SketchContext{state}, id, Rotate{}, false);
    EXPECT_TRUE(std::holds_alternative<Rotate>(session()->parameters));
    EXPECT_FALSE(session()->copy);
    EXPECT_EQ(steps(), 0u);
}

// The four commands are offered only for a selection they can move: something selected in the
// sketch, none of it fixed; each opens its kind of session with the neutral transform.
TEST_F(SketchTransformTest, CommandsOpenTheirSessionOnAMovableSelection) {
    const SketchEntityId free = add(Line{{0, 0}, {1, 0}});
    const SketchEntityId fixed = add(Line{{0, 5}, {1, 5}}, false, true);
    struct Availability {
        std::vector<SketchSelectionItem> selection;
        bool available;
    };
    // One fixed entity is enough to withhold the command, even when it is selected only through
    // its point and next to a free line. An id that is not in the sketch counts as nothing to
    // move.
    const std::vector<Availability> cases = {
        {{}, false},
        {{free}, true},
        {{PointRef{free, PointRoleKind::End}}, true},
        {{free, PointRef{fixed, PointRoleKind::Start}}, false},
        {{SketchEntityId::new_id()}, false},
    };
    for (const Availability& c : cases) {
        sketch_mode(state.active_session()).sketch_selection = c.selection;
        EXPECT_EQ(is_command_available(state, CommandKind::MoveEntities), c.available) << c.selection.size();
        if (!c.available) {
            EXPECT_EQ(command_unavailable_reason(state, CommandKind::MoveEntities),
                      "Select transformable sketch entities first");
        }
    }

    sketch_mode(state.active_session()).sketch_selection = {free};
    struct Opens {
        CommandKind command;
        sketch::SketchTransform parameters;
        bool copy;
    };
    for (const Opens& c :
         {Opens{CommandKind::MoveEntities, Move{}, false}, Opens{CommandKind::CopyEntities, Move{}, true},
          Opens{CommandKind::RotateEntities, Rotate{}, false},
          Opens{CommandKind::ScaleEntities, Scale{1, 0, 0}, false}}) {
        // Cleared before each command, so that a session left by the one before can't pass for the
        // one expected here.
        session().reset();
        execute_app_command(state, c.command);
        ASSERT_TRUE(session()) << static_cast<int>(c.command);
        // The neutral transform changes nothing if applied at once: zero offset, zero angle, and
        // factor 1 for Scale.
        EXPECT_EQ(session()->parameters, c.parameters);
        EXPECT_EQ(session()->copy, c.copy);
        EXPECT_EQ(session()->entities, std::vector<SketchEntityId>{free});
    }
    EXPECT_EQ(steps(), 0u) << "opening a session records nothing";
}

TEST_F(SketchTransformTest, PromptsFollowTheModeAndStep) {
    selected_line({0, 0}, {1, 0});
    struct Case {
        sketch::SketchTransform parameters;
        std::uint32_t step;
        std::string prompt;
    };
    // Step 0 asks for the base point or centre in each mode. Step 1 belongs to Move, for its
    // destination; steps 2 and 3 belong to Rotate, for the two ends of the angle.
    const std::vector<Case> cases = {
        {Move{}, 0, "Move: Click the base point in the sketch, or type Delta X and Delta Y; Apply to finish"},
        {Move{}, 1, "Move: Click the destination; Apply to finish"},
        {Rotate{}, 0, "Rotate: Click the center of rotation, or type the center and angle; Apply to finish"},
        {Rotate{}, 2, "Rotate: Click where the angle starts; Apply to finish"},
        {Rotate{}, 3, "Rotate: Click where the angle ends; Apply to finish"},
        {Scale{}, 0, "Scale: Click the center of scaling, or type it and the factor; Apply to finish"},
    };
    for (const Case& c : cases) {
        begin_transform_session(SketchContext{state}, id, c.parameters, false);
        // Set directly, since the prompt is worked out from the session alone and needs no clicks
        // to reach a step.
        session()->step = c.step;
        EXPECT_EQ(transform_session_prompt(*session()), c.prompt);
    }
}

TEST_F(SketchTransformTest, MoveFollowsThePointerFromTheBasePoint) {
    const SketchEntityId e = selected_line({0, 0}, {10, 0});
    begin_transform_session(SketchContext{state}, id, Move{}, false);
    // The last argument says whether the pointer clicked or merely moved. A move matters only once
    // a base point or centre has been set.
    transform_pointer_step(*session(), {1, 1}, false);
    EXPECT_EQ(session()->step, 0u) << "nothing happens before the base point";
    transform_pointer_step(*session(), {1, 1}, true);
    // The offset is the pointer less the base point: (6,4) - (1,1) = (5,3).
    transform_pointer_step(*session(), {6, 4}, false);
    EXPECT_EQ(std::get<Move>(session()->parameters), (Move{5, 3}));
    ASSERT_EQ(transform_preview_geometry(*session()).size(), 1u);
    // The destination click measures from the base point again and does not add to the hovered
    // offset: (4,4) - (1,1) = (3,3). It also returns the session to step 0, so another base point
    // could be picked before Apply.
    transform_pointer_step(*session(), {4, 4}, true);
    EXPECT_EQ(session()->step, 0u);
    EXPECT_EQ(std::get<Move>(session()->parameters), (Move{3, 3}));
    expect_line(e, {0, 0}, {10, 0});  // only the preview moved

    apply_transform_session(SketchContext{state});
    EXPECT_EQ(state.status_text, "Entities transformed");
    EXPECT_FALSE(session());
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "transform sketch entities");
    expect_line(e, {3, 3}, {13, 3});
}

TEST_F(SketchTransformTest, RotateTakesCentreThenAngleCounterClockwise) {
    const SketchEntityId e = selected_line({10, 0}, {20, 0});
    begin_transform_session(SketchContext{state}, id, Rotate{}, false);
    transform_pointer_step(*session(), {0, 0}, true);
    EXPECT_EQ(session()->step, 2u);
    // A point on the centre has no direction to measure an angle from, so the session waits for
    // another click.
    transform_pointer_step(*session(), {0, 0}, true);
    EXPECT_EQ(session()->step, 2u) << "a click on the centre starts no angle";
    // Only the direction from the centre counts. (5,0) sets the zero direction, and the pointer at
    // (0,7) is a quarter turn on from it, whatever its distance.
    transform_pointer_step(*session(), {5, 0}, true);
    EXPECT_EQ(session()->step, 3u);
    transform_pointer_step(*session(), {0, 7}, false);
    EXPECT_NEAR(std::get<Rotate>(session()->parameters).angle, std::numbers::pi / 2, 1e-12);
    // A quarter turn the other way comes out as -pi/2 and not as 3*pi/2. Applied to the line, it
    // takes (10,0) to (0,-10) and (20,0) to (0,-20).
    transform_pointer_step(*session(), {0, -7}, true);
    EXPECT_NEAR(std::get<Rotate>(session()->parameters).angle, -std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(session()->step, 0u);
    apply_transform_session(SketchContext{state});
    expect_line(e, {0, -10}, {0, -20});
}

TEST_F(SketchTransformTest, CopyKeepsOriginalsAndTheRelationsAmongTheCopied) {
    const SketchEntityId e = selected_line({0, 0}, {10, 0});
    // Both points of the relation lie on the copied line, so the copy must receive a Horizontal of
    // its own, bound to its own points.
    sketch::add_constraint(sk(), sketch::Horizontal{{e, PointRoleKind::Start}, {e, PointRoleKind::End}});
    begin_transform_session(SketchContext{state}, id, Move{}, true);
    std::get<Move>(session()->parameters) = Move{0, 5};
    apply_transform_session(SketchContext{state});
    EXPECT_EQ(state.status_text, "Entities copied");
    expect_line(e, {0, 0}, {10, 0});
    std::size_t horizontals = 0;
    // Each test adds 0 or 1, so the sum counts the Horizontal relations: the original one and that
    // of the copy.
    for (const auto& [cid, c] : sk().constraints) horizontals += std::holds_alternative<sketch::Horizontal>(c);
    EXPECT_EQ(horizontals, 2u);
    bool copied = false;
    // The copy has a new id that the test doesn't know, so it is found by its place: a line other
    // than the original, starting at y = 5.
    for (const auto& [eid, ent] : sk().entities)
        if (auto* l = std::get_if<Line>(&ent.geo); l && eid != e && std::abs(l->start[1] - 5) < 1e-9) copied = true;
    EXPECT_TRUE(copied);
}

TEST_F(SketchTransformTest, ScaleAboutTheClickedCentreScalesDimensionsWithin) {
    const SketchEntityId e = selected_line({2, 0}, {6, 0});
    const ConstraintId dim =
        sketch::add_constraint(sk(), sketch::Distance{{e, PointRoleKind::Start}, {e, PointRoleKind::End}, 4.0});
    begin_transform_session(SketchContext{state}, id, Scale{}, false);
    // The click sets only the centre; the factor is given separately. The start (2,0) lies on the
    // centre and stays, the end goes to 2 + 2.5 * 4 = 12, and the dimension between them grows
    // from 4 to 10 to match. Left at 4, it would contradict the scaled line.
    transform_pointer_step(*session(), {2, 0}, true);
    std::get<Scale>(session()->parameters).factor = 2.5;
    apply_transform_session(SketchContext{state});
    EXPECT_EQ(state.status_text, "Entities transformed");
    expect_line(e, {2, 0}, {12, 0});
    EXPECT_DOUBLE_EQ(std::get<sketch::Distance>(sk().constraints.at(dim)).value, 10.0);
}

TEST_F(SketchTransformTest, RefusalsAndCancelsRecordNothing) {
    const SketchEntityId e = selected_line({0, 0}, {10, 0});
    begin_transform_session(SketchContext{state}, id, Scale{}, false);
    // Zero would collapse the line to a point. The refusal comes at Apply and closes the session
    // as well, so a new attempt has to open another one.
    std::get<Scale>(session()->parameters).factor = 0.0;
    apply_transform_session(SketchContext{state});
    EXPECT_EQ(state.status_text, "transform: scale factor must be positive");
    EXPECT_FALSE(session());

    begin_transform_session(SketchContext{state}, id, Move{}, true);
    std::get<Move>(session()->parameters) = Move{1, 1};
    cancel_transform_session(SketchContext{state});
    EXPECT_EQ(state.status_text, "Transform canceled");
    EXPECT_FALSE(session());

    begin_transform_session(SketchContext{state}, id, Move{}, false);
    // True means there was something to cancel. This general route drops the session just as its
    // own Cancel does.
    EXPECT_TRUE(cancel_transient_edits(SketchContext{state}));
    EXPECT_FALSE(session());

    // Escape and a right click say so, as Cancel does.
    begin_transform_session(SketchContext{state}, id, Rotate{}, false);
    // Cleared because the earlier cancel left the same text, which would otherwise satisfy the
    // check below.
    state.status_text.clear();
    EXPECT_TRUE(sketch_cancel_transient(SketchContext{state}));
    EXPECT_EQ(state.status_text, "Transform canceled");
    EXPECT_FALSE(session());

    begin_transform_session(SketchContext{state}, id, Move{}, false);
    // The session holds ids and not the sketch itself, so it outlives the deletion; Apply has to
    // find the sketch missing and stop there.
    state.active_session().part.sketches.erase(id);
    apply_transform_session(SketchContext{state});
    EXPECT_EQ(state.status_text, "transform: sketch no longer exists");
    EXPECT_FALSE(session());
    // Checked once at the end, so it covers each refusal and cancel above. The history belongs to
    // the part and not to the sketch, so it can still be read after the erase.
    EXPECT_EQ(steps(), 0u);
    (void)e;
}

}  // namespace
}  // namespace cad::ui
