/*
 * Checks what propose_fully_define offers for a sketch that still has freedom, and which error it
 * returns when it offers nothing. The fixture starts from a new sketch with its origin, and the
 * tests add geometry or relations before asking. A successful result pairs each proposal with a
 * label and gives the degrees of freedom before and after. The call only proposes: the sketch
 * passed in stays unchanged, so applying the relations is left to the caller.
 */
#include "sketch/fully_define.h"

#include <gtest/gtest.h>

#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

struct FullyDefineTest : SketchFixture {
    void SetUp() override { s = new_sketch(); }
};

TEST_F(FullyDefineTest, OriginOnlyIsAlreadyDefined) {
    auto r = propose_fully_define(s);
    ASSERT_FALSE(r);
    EXPECT_EQ(fully_define_message(r.error()), "Fully Define: the sketch is already fully defined; nothing to add.");
}

TEST_F(FullyDefineTest, FreeLineGetsAlignmentSizeAndOffsets) {
    const auto l = add(line({1, 1}, {3, 1}));
    const Sketch before = s;
    auto r = propose_fully_define(s);
    ASSERT_TRUE(r) << fully_define_message(r.error());
    EXPECT_EQ(s, before);
    EXPECT_EQ(r->dof_before, 4u);
    EXPECT_EQ(r->dof_after, 0u);
    const PointRef o{s.origin, PointRoleKind::Position};
    // The line has four unknowns and each proposal removes one: direction, length 2, then the
    // start's offsets of 1 in x and 1 in y from the origin. The order matters, because the labels
    // below follow it index by index.
    ASSERT_EQ(r->proposals.size(), 4u);
    EXPECT_EQ(r->proposals[0], (Constraint{Horizontal{start(l), end(l)}}));
    EXPECT_TRUE(std::holds_alternative<Distance>(r->proposals[1]));
    EXPECT_NEAR(std::get<Distance>(r->proposals[1]).value, 2.0, 1e-9);
    EXPECT_EQ(std::get<HorizontalDistance>(r->proposals[2]).b, start(l));
    EXPECT_EQ(std::get<VerticalDistance>(r->proposals[3]).a, o);
    EXPECT_EQ(r->labels, (std::vector<std::string>{"Horizontal (Line)", "Distance 2.000 mm",
                                                   "Horizontal distance 1.000 mm", "Vertical distance 1.000 mm"}));
}

// One coincidence removes both unknowns, so no offsets of zero are proposed.
TEST_F(FullyDefineTest, PointOnOriginGetsOnlyCoincident) {
    const auto p = add(point({0, 0}));
    auto r = propose_fully_define(s);
    ASSERT_TRUE(r) << fully_define_message(r.error());
    ASSERT_EQ(r->proposals.size(), 1u);
    EXPECT_EQ(r->proposals[0], (Constraint{Coincident{pos(p), pos(s.origin)}}));
}

TEST_F(FullyDefineTest, StateErrorsAndNothingProposed) {
    // An ellipse gets no candidates of its own: nothing is proposed for its freedom.
    add(ellipse({4, 4}, {2, 0}, 1));
    auto r = propose_fully_define(s);
    ASSERT_FALSE(r);
    auto* none = std::get_if<fully_define_error::NothingProposed>(&r.error());
    ASSERT_TRUE(none);
    EXPECT_GT(none->dof, 0u);
    EXPECT_EQ(fully_define_message(fully_define_error::NothingProposed{3}),
              "Fully Define: no relation or dimension could be proposed for the 3 remaining degrees of freedom without "
              "moving geometry. Add dimensions by hand.");
    // The second Horizontal repeats the first and removes no freedom. The sketch is refused for
    // that even though the line can still move, so redundancy must be cleared before anything is
    // proposed.
    Sketch redundant = new_sketch();
    const auto l = add_entity(redundant, line({1, 1}, {3, 1}));
    add_constraint(redundant, Horizontal{start(l), end(l)});
    add_constraint(redundant, Horizontal{start(l), end(l)});
    auto red = propose_fully_define(redundant);
    ASSERT_FALSE(red);
    EXPECT_TRUE(std::holds_alternative<fully_define_error::RedundantRelations>(red.error()));
}

TEST_F(FullyDefineTest, DrivenRelationsAreLeftOut) {
    const auto l = add(line({1, 1}, {3, 1}));
    const auto d = rel(Distance{start(l), end(l), 2.0});
    s.driven.insert(d);
    auto r = propose_fully_define(s);
    ASSERT_TRUE(r);
    // A driving distance would have left 3; the driven one removes nothing, so all four unknowns
    // of the line remain.
    EXPECT_EQ(r->dof_before, 4u);
    EXPECT_EQ(remaining_freedom(s).size(), 4u);
}

}  // namespace
}  // namespace cad::sketch
