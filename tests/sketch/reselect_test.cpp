// Pointing a relation at other geometry: each refusal in order, and the solved copy.

#include <gtest/gtest.h>

#include "sketch/reselect.h"
#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

// Exercises reselect_relation_subjects, which takes a sketch, a relation id and new subjects, and
// gives back either a solved copy or a refusal text. SetUp builds a small solved sketch with three
// relations, and the tests then point those relations at other geometry. Refusals go through one
// helper that also proves the input sketch was left alone. The successful cases inspect the
// returned copy, because the fixture's own sketch does not take the change.
struct Reselect : SketchFixture {
    SketchEntityId l1, l2, l3, c, sp, fa, fb;
    ConstraintId parallel, coincident, length;
    void SetUp() override {
        l1 = add(line({0, 0}, {10, 0}));
        // Starts where l1 ends and runs the same way, so Parallel and Coincident hold from the
        // start, as does the length of 10 on l1.
        l2 = add(line({10, 0}, {20, 0}));  // relations below already hold
        // Rises 3 over 10, so it is neither parallel to l1 nor 10 long (about 10.44). Pointing a
        // relation at it therefore forces the solver to move something.
        l3 = add(line({0, 9}, {10, 12}));
        c = add(circle({20, 0}, 2));
        sp = add(spline({{0, 0}, {1, 1}, {2, 0}}));
        fa = add(point({0, -5}, true));
        fb = add(point({3, -5}, true));
        parallel = rel(Parallel{l1, l2});
        coincident = rel(Coincident{end(l1), start(l2)});
        length = rel(Distance{start(l1), end(l1), 10.0});
        solve_sketch_after_edit(s);
    }
    // Success comes back as "<ok>", so an unexpected acceptance shows up as a plain text mismatch.
    // Comparing the whole sketch with the snapshot covers entities, relations and solve state
    // together.
    std::string refusal(const ConstraintId& id, std::vector<RelationSubject> picks) {
        const Sketch before = s;
        auto r = reselect_relation_subjects(s, id, picks);
        EXPECT_EQ(s, before);
        return r ? std::string("<ok>") : r.error();
    }
};

TEST_F(Reselect, RefusalsInOrder) {
    const SketchEntityId gone = SketchEntityId::new_id();
    // Same spline and same kind of role, differing only in the control index, so they must count
    // as two different points.
    const PointRef control1{sp, PointRole::control(1)}, control2{sp, PointRole::control(2)};
    // The empty pick list would also fail the count check, so this text shows that the id is
    // looked up first.
    EXPECT_EQ(refusal(ConstraintId::new_id(), {}), "Relation not found");
    EXPECT_EQ(refusal(parallel, {l1}), "This relation needs 2 replacement subject(s); 1 were picked.");
    EXPECT_EQ(refusal(coincident, {l1, start(l3)}), "Subject 1: pick a point.");
    EXPECT_EQ(refusal(parallel, {l1, start(l3)}), "Subject 2: pick an entity.");
    EXPECT_EQ(refusal(coincident, {start(l3), PointRef{gone, PointRoleKind::Start}}),
              "Subject 2: pick a point on an entity.");
    // The line exists but has no Center, and it gets the same text as a point on an entity that is
    // gone.
    EXPECT_EQ(refusal(coincident, {start(l3), center(l1)}), "Subject 2: pick a point on an entity.");
    EXPECT_EQ(refusal(parallel, {gone, l3}), "Subject 1: pick an entity in this sketch.");
    EXPECT_EQ(refusal(parallel, {l1, c}), "Subject 2: needs a Line, not a Circle.");
    EXPECT_EQ(refusal(parallel, {l3, l3}), "Cannot use the same entity for two subjects of this relation.");
    EXPECT_EQ(refusal(coincident, {start(l3), start(l3)}),
              "Cannot use the same point for two subjects of this relation.");
    // Only rules out the duplicate-point text; the call may succeed or be refused for another
    // reason.
    EXPECT_NE(refusal(coincident, {control1, control2}),
              "Cannot use the same point for two subjects of this relation.");
    EXPECT_EQ(refusal(coincident, {pos(fa), pos(fb)}), "Cannot reselect: every replacement subject is fixed geometry.");
}

TEST_F(Reselect, OverDefinedPicksAreRefused) {
    // Pointing the length at a line whose length is already held, with another value.
    rel(Distance{start(l3), end(l3), 4.0});
    solve_sketch_after_edit(s);
    // Set directly and not solved. The relation keeps its value when moved, so l3 would have to be
    // 4 and 7 long at once.
    std::get<Distance>(s.constraints.at(length)).value = 7.0;
    EXPECT_EQ(refusal(length, {start(l3), end(l3)}),
              "Cannot reselect: these subjects make the sketch inconsistent or over-defined.");
}

TEST_F(Reselect, ReturnsTheSolvedCopyUnderTheSameId) {
    // Label offsets are keyed by relation id, so this one survives only if the reselected relation
    // keeps its id.
    s.label_offsets[parallel] = {1, 2};
    auto r = reselect_relation_subjects(s, parallel, {l1, l3});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->constraints.at(parallel), Constraint(Parallel{l1, l3}));
    EXPECT_EQ(r->label_offsets.at(parallel), (Vec2{1, 2}));
    EXPECT_EQ(r->entities.at(l1), s.entities.at(l1));
    const Line& moved = std::get<Line>(r->entities.at(l3).geo);
    // l1 is level and stays put, so l3 has to give up its rise of 3 to become parallel.
    EXPECT_NEAR(moved.end[1] - moved.start[1], 0.0, 1e-6);
    // The state is an optional that stays empty until a solve, so this dereference depends on the
    // copy having been solved.
    EXPECT_TRUE(std::holds_alternative<UnderConstrained>(*r->solve_state.state));
    // A dimension keeps its value.
    auto d = reselect_relation_subjects(s, length, {start(l3), end(l3)});
    ASSERT_TRUE(d) << d.error();
    // The 10 comes from the relation, not from l3's former length of about 10.44. This call starts
    // again from s, which the first reselection left unchanged.
    EXPECT_EQ(d->constraints.at(length), Constraint(Distance{start(l3), end(l3), 10.0}));
}

}  // namespace
}  // namespace cad::sketch
