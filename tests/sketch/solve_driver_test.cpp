// The plain solve from the entry point down: known results of whole solves.

#include <gtest/gtest.h>

#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;
using Driver = SketchFixture;

TEST_F(Driver, HorizontalPullsBothEndsToTheMiddle) {
    SketchEntityId l = add(line({0, 0}, {10, 1}));
    rel(Horizontal{start(l), end(l)});
    SolveReport r = solve_sketch_after_edit(s);
    expect_near(geo<Line>(l).start, {0, 0.5});
    expect_near(geo<Line>(l).end, {10, 0.5});
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{3}));
    EXPECT_EQ(r.free_entities, std::vector<SketchEntityId>{l});
    EXPECT_EQ(s.solve_state.state, r.state);
    EXPECT_LE(r.residual_norm, 1e-5);
}

TEST_F(Driver, UnreachableDistanceIsInconsistentAndLeavesGeometry) {
    SketchEntityId p0 = add(point({0, 0}, true));
    SketchEntityId p1 = add(point({10, 0}, true));
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Coincident{pos(p0), start(l)});
    rel(Coincident{pos(p1), end(l)});
    ConstraintId d = rel(Distance{start(l), end(l), 12});
    const Sketch before = s;
    SolveReport r = solve_sketch_after_edit(s);
    EXPECT_EQ(r.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(r.iterations, 120u);
    EXPECT_NEAR(r.residual_norm, 1.1547, 1e-3);
    EXPECT_EQ(s.entities, before.entities);
    EXPECT_EQ(s.solve_state.state, ConstraintState(Inconsistent{}));
    EXPECT_NE(std::find(r.marked_relations.begin(), r.marked_relations.end(), d), r.marked_relations.end());
}

TEST_F(Driver, HorizontalDistanceKeepsTheSideItStartedOn) {
    SketchEntityId p0 = add(point({0, 0}, true));
    SketchEntityId p1 = add(point({-3, 0}));
    rel(HorizontalDistance{pos(p0), pos(p1), 10});
    SolveReport r = solve_sketch_after_edit(s);
    expect_near(geo<Point>(p1).pos, {-10, 0});
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{1}));
}

}  // namespace
}  // namespace cad::sketch
