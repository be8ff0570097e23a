// Relations in sketch mode with the real solver (which relations a command makes from a
// selection: tests/sketch/relation_commands_test.cpp):
// - the status texts of the command: added (singular, plural), does not apply, the geometry's
//   refusal with an ellipse, a conflict and a flattened profile, each refusal leaving neither an
//   undo step nor a wiped redo list;
// - Delete with a selected dimension or relation, and delete_relation's answer.
#include <gtest/gtest.h>

#include <functional>

#include "document/history.h"
#include "document/undo.h"
#include "sketch/constraint_refs.h"
#include "sketch/labels.h"
#include "sketch_fixture.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_relations.h"

namespace cad::ui {
namespace {

using sketch::PointRoleKind;
using C = RelationCommand;

// Runs the add and delete commands for relations on a sketch held by the fixture's session, then
// reads the outcome back from that session: the status text, the constraints, and the undo and
// redo entries. The commands take their targets from the session's sketch mode, not from an
// argument, so a test sets the selection first and calls the command second. Geometry added
// through the fixture leaves no undo step, so the step counts show what the commands alone
// recorded.
class SketchRelations : public test::SketchModeTest {
protected:
    PointRef start(const SketchEntityId& e) { return {e, PointRoleKind::Start}; }
    PointRef end(const SketchEntityId& e) { return {e, PointRoleKind::End}; }
    PointRef pos(const SketchEntityId& e) { return {e, PointRoleKind::Position}; }
    void select(std::vector<SketchSelectionItem> items) {
        sketch_mode(state.active_session()).sketch_selection = std::move(items);
    }
    std::size_t relations() const { return state.active_session().part.sketches.at(id).sketch.constraints.size(); }
    std::size_t undo_steps() const { return state.active_session().part_history().undo_entries.size(); }
};

TEST_F(SketchRelations, AddedRelationsAreOneUndoStepWithTheirCount) {
    // The heights 0.1, 0 and 0.2 all differ, so the relations hold only if the solver moves
    // points.
    const SketchEntityId p1 = add(sketch::Point{{0, 0.1}}), p2 = add(sketch::Point{{10, 0}}),
                         p3 = add(sketch::Point{{20, 0.2}});
    // Three points need two relations to share one height, hence the plural text and the count of
    // 2.
    select({pos(p1), pos(p2), pos(p3)});
    add_sketch_relation(SketchContext{state}, id, C::Horizontal);
    EXPECT_EQ(state.status_text, "Added 2 Horizontal relations");
    EXPECT_EQ(relations(), 2u);
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add constraint");
    // The outer points start 0.1 apart in height, far above the 1e-6 allowed here, so this passes
    // only once the sketch has been solved.
    const auto& e = sk().entities;
    EXPECT_NEAR(std::get<sketch::Point>(e.at(p1).geo).pos[1], std::get<sketch::Point>(e.at(p3).geo).pos[1], 1e-6);
    EXPECT_TRUE(state.active_session().rebuild_pending);

    select({pos(p1), pos(p3)});
    add_sketch_relation(SketchContext{state}, id, C::Vertical);
    EXPECT_EQ(state.status_text, "Added 1 Vertical relation");
}

TEST_F(SketchRelations, RefusalsChangeNothingAndKeepRedo) {
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 3}});
    // This line rises 4 over a length of 10 and is added with the last flag set, so Horizontal
    // can't be met by turning it.
    const SketchEntityId fixed = add(sketch::Line{{0, 10}, {10, 14}}, false, true);
    const SketchEntityId ellipse = add(sketch::Ellipse{{40, 0}, {8, 0}, 4});
    const SketchEntityId other = add(sketch::Line{{0, 20}, {10, 20}});
    // One step to undo, so that a refusal that recorded anything would also wipe the redo list.
    select({other});
    add_sketch_relation(SketchContext{state}, id, C::Horizontal);
    // Undoing moves the only step to the redo list. The loop below therefore starts from 0 undo
    // steps and 1 redo entry, and expects exactly that after each refusal.
    ASSERT_TRUE(undo(state.active_session().part_history(), state.active_session().part));
    ASSERT_EQ(state.active_session().part_history().redo_entries.size(), 1u);
    const sketch::Sketch before = sk();

    struct Case {
        C command;
        std::vector<SketchSelectionItem> selection;
        std::string message;
    };
    // Asking the geometry check for its text ties the expected message to the real refusal. The
    // dereference needs the check to refuse this pair; an empty optional here would be undefined
    // behaviour.
    const std::string parallel_refusal =
        *sketch::check_constraint_geometry(sketch::Parallel{line, ellipse}, sk().entities);
    // The cases share one sketch and run in turn, which works because a refusal leaves the sketch
    // as it was. Coincident on a line's own two ends would give it zero length, hence the one
    // collapsed entity.
    const std::vector<Case> cases = {
        {C::Horizontal, {pos(line)}, "Horizontal does not apply to this selection, or is already there"},
        {C::Parallel, {line, ellipse}, parallel_refusal + " \u2014 nothing was changed"},
        {C::Horizontal,
         {fixed},
         "Horizontal conflicts with the relations already on this geometry \u2014 nothing was changed"},
        {C::Coincident,
         {start(line), end(line)},
         "Coincident would flatten this profile (1 entity collapse to nothing) \u2014 nothing was changed"},
    };
    for (const Case& c : cases) {
        select(c.selection);
        add_sketch_relation(SketchContext{state}, id, c.command);
        EXPECT_EQ(state.status_text, c.message);
        EXPECT_EQ(sk(), before) << c.message;
        EXPECT_EQ(undo_steps(), 0u) << c.message;
        EXPECT_EQ(state.active_session().part_history().redo_entries.size(), 1u) << c.message;
    }
}

TEST_F(SketchRelations, DeleteKeyRemovesTheSelectedDimensionThenTheSelectedRelation) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 6}});
    // Adding constraints directly to the sketch bypasses the command and its history, so the undo
    // count still starts at 0.
    const ConstraintId parallel = sketch::add_constraint(sk(), sketch::Parallel{a, b});
    // Both lines run along (10, 1), whose length is about 10.05, so the two constraints already
    // agree with the geometry.
    const ConstraintId length = sketch::add_constraint(sk(), sketch::Distance{start(a), end(a), 10.05});
    // Dimension and relation are selected together to fix the order: the first delete takes the
    // dimension alone, the second takes the relation.
    sketch_mode(state.active_session()).selected_dimension = length;
    sketch_mode(state.active_session()).selected_relation = parallel;
    sketch_steps::delete_selected_relation(SketchContext{state}, id);
    EXPECT_FALSE(sk().constraints.contains(length));
    EXPECT_TRUE(sk().constraints.contains(parallel));
    EXPECT_FALSE(sketch_mode(state.active_session()).selected_dimension);
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete relation");
    sketch_steps::delete_selected_relation(SketchContext{state}, id);
    EXPECT_TRUE(sk().constraints.empty());
    EXPECT_FALSE(sketch_mode(state.active_session()).selected_relation);
    sketch_steps::delete_selected_relation(SketchContext{state}, id);
    EXPECT_EQ(undo_steps(), 2u) << "nothing selected: nothing happens";
    EXPECT_FALSE(delete_relation(SketchContext{state}, id, parallel)) << "gone already";
    // A sketch id that the part doesn't hold gives false as well, and records no step.
    EXPECT_FALSE(delete_relation(SketchContext{state}, SketchId::new_id(), parallel));
    EXPECT_EQ(undo_steps(), 2u);
}

}  // namespace
}  // namespace cad::ui
