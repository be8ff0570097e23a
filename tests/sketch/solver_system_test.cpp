// Variable layout, parameter order, scales and signed measures of a solver system.

#include <gtest/gtest.h>

#include <cmath>

#include "sketch/entities.h"
#include "sketch/solver.h"
#include "sketch_test_util.h"
#include "support/signed_measures.h"

namespace cad::sketch {
namespace {

using namespace test;
using System = SketchFixture;

// Two ways to reach an empty layout: no entities at all, and a lone line whose third argument
// makes it fixed. The second system also pins the defaults a freshly built one carries (no drag
// target, no held rows, no uniform damping), so a test that needs any of these must set it itself.
TEST_F(System, NoFreeEntitiesNoVariables) {
    SolverSystem empty = build_solver_system(s.entities, s.constraints);
    EXPECT_TRUE(empty.layout.empty());
    EXPECT_EQ(empty.variable_count, 0u);
    add(line({0, 0}, {1, 1}, true));
    SolverSystem fixed = build_solver_system(s.entities, s.constraints);
    EXPECT_TRUE(fixed.layout.empty());
    EXPECT_EQ(initial_variables(fixed).size(), 0);
    EXPECT_FALSE(fixed.drag);
    EXPECT_TRUE(fixed.hold_rows.empty());
    EXPECT_FALSE(fixed.uniform_damping);
}

TEST_F(System, BlocksTileTheVectorInIdOrder) {
    // Inserted in the reverse of their id order.
    const SketchEntityId first(cad::test::SeededIds::nth(3, 0));
    const SketchEntityId second(cad::test::SeededIds::nth(3, 1));
    const SketchEntityId third(cad::test::SeededIds::nth(3, 2));
    const SketchEntityId fourth(cad::test::SeededIds::nth(3, 3));
    s.entities.emplace(fourth, Entity{Spline{}, false, false});
    s.entities.emplace(third, Entity{Spline{{{0, 0}, {1, 1}, {2, 0}}}, false, false});
    s.entities.emplace(second, Entity{Line{{0, 0}, {1, 0}}, true, false});  // construction
    s.entities.emplace(first, Entity{Circle{{5, 5}, 2}, false, false});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    ASSERT_EQ(sys.layout.size(), 3u);  // the empty spline has no block
    EXPECT_EQ(sys.layout[0], (LayoutEntry{first, 0}));
    EXPECT_EQ(sys.layout[1], (LayoutEntry{second, 3}));
    EXPECT_EQ(sys.layout[2], (LayoutEntry{third, 7}));
    EXPECT_EQ(sys.variable_count, 13u);
    Eigen::VectorXd x = initial_variables(sys);
    Eigen::VectorXd expected(13);
    expected << 5, 5, 2, 0, 0, 1, 0, 0, 0, 1, 1, 2, 0;
    EXPECT_EQ(x, expected);
    // Writing the unchanged start vector back must rebuild the whole map, including the empty
    // spline that owns no block and the line's construction flag.
    EXPECT_EQ(variable_layout(sys, x), s.entities);
}

TEST_F(System, WritingBackLeavesFixedEntitiesAlone) {
    SketchEntityId fixed = add(line({0, 0}, {1, 1}, true));
    SketchEntityId free = add(point({2, 2}));
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    // Two entries suffice because the fixed line contributes none; the free point's block starts
    // at 0.
    Eigen::VectorXd x(2);
    x << 7, 8;
    EntityMap out = variable_layout(sys, x);
    EXPECT_EQ(out.at(fixed), s.entities.at(fixed));
    EXPECT_EQ(std::get<Point>(out.at(free).geo).pos, (Vec2{7, 8}));
}

// The fields of each entity are numbered 1, 2, 3 and so on in the expected parameter order, so
// p[i] == i + 1 checks order and completeness together. Two swapped fields would show up as two
// wrong values.
TEST(EntityParameters, OrderRoundTripsForEveryKind) {
    // Listed in the order of kEntityGeoNames, since k also picks the trace label, and in step with
    // counts below.
    const std::vector<EntityGeo> kinds = {
        Text{{1, 2}, 3, "abc"},
        Spline{{{1, 2}, {3, 4}}},
        Point{{1, 2}},
        Line{{1, 2}, {3, 4}},
        Circle{{1, 2}, 3},
        Arc{{1, 2}, {3, 4}, {5, 6}},
        Ellipse{{1, 2}, {3, 4}, 5},
        Conic{{1, 2}, {3, 4}, {5, 6}, 7},
    };
    const std::vector<std::size_t> counts = {3, 4, 2, 4, 3, 6, 5, 7};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(kEntityGeoNames[k]);
        std::vector<double> p;
        entity_parameters(kinds[k], p);
        ASSERT_EQ(p.size(), counts[k]);
        EXPECT_EQ(parameter_count(kinds[k]), counts[k]);
        for (std::size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i], double(i + 1));
        EntityGeo copy = kinds[k];
        std::vector<double> shifted(p.size());
        // Moving every value by 10 makes a setter that skips a parameter visible; writing the same
        // numbers back would pass even if nothing were stored.
        for (std::size_t i = 0; i < p.size(); ++i) shifted[i] = p[i] + 10;
        set_entity_parameters(copy, shifted);
        std::vector<double> back;
        entity_parameters(copy, back);
        EXPECT_EQ(back, shifted);
    }
    EntityGeo t = Text{{0, 0}, 1, "keep"};
    set_entity_parameters(t, std::vector<double>{1, 2, 3});
    EXPECT_EQ(std::get<Text>(t).text, "keep");
}

// A spline takes whole pairs up to the points it already has. From five values the first two
// points are set, the lone 7 is dropped and the third point stays at (2, 2); from eight, the
// fourth pair is ignored.
TEST(EntityParameters, SplineKeepsItsPointCount) {
    EntityGeo g = Spline{{{0, 0}, {1, 1}, {2, 2}}};
    set_entity_parameters(g, std::vector<double>{9, 9, 8, 8, 7});
    const auto& pts = std::get<Spline>(g).control;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], (Vec2{9, 9}));
    EXPECT_EQ(pts[1], (Vec2{8, 8}));
    EXPECT_EQ(pts[2], (Vec2{2, 2}));
    set_entity_parameters(g, std::vector<double>{1, 1, 2, 2, 3, 3, 4, 4});
    EXPECT_EQ(std::get<Spline>(g).control.size(), 3u);
}

// A line needs four values, so three must end the process with this message, unlike a spline,
// which accepts a short slice.
TEST(EntityParametersDeath, ShortSliceStops) {
    EntityGeo g = Line{};
    EXPECT_DEATH(set_entity_parameters(g, std::vector<double>{1, 2, 3}), "parameter slice");
}

struct Scales : SketchFixture {
    SolutionScales at(std::vector<double> values) {
        SolverSystem sys = build_solver_system(s.entities, s.constraints);
        Eigen::VectorXd x = Eigen::Map<Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
        // The values stand in for a solution vector without matching any free entity, so the count
        // is overwritten to agree with the length of x.
        sys.variable_count = values.size();
        return solution_scales(sys, x);
    }
};

// The scale is the largest finite magnitude among the variables, or 1 when they are all zero: (-3,
// 1, NaN) gives 3. With no length in the sketch the length floor equals the scale; otherwise the
// smallest length sets it, here the radius 0.01.
TEST_F(Scales, FromCoordinatesAndLengths) {
    // No lengths at all.
    SolutionScales a = at({0, 0});
    EXPECT_EQ(a.scale, 1.0);
    EXPECT_EQ(a.length_floor, 1.0);
    SolutionScales b = at({-3, 1, NAN});
    EXPECT_EQ(b.scale, 3.0);
    EXPECT_EQ(b.length_floor, 3.0);

    SketchEntityId c = add(circle({0, 0}, 0.01, true));
    SolutionScales d = at({0.5, -0.2});
    EXPECT_EQ(d.scale, 0.5);
    EXPECT_EQ(d.length_floor, 0.01);

    // Edited in place, which works because at() rebuilds the system on each call. A radius this
    // small no longer sets the floor, which stops at 1e-9 of the scale: 100 * 1e-9 = 1e-7.
    std::get<Circle>(s.entities.at(c).geo).radius = 1e-12;
    SolutionScales e = at({100});
    EXPECT_EQ(e.scale, 100.0);
    EXPECT_DOUBLE_EQ(e.length_floor, 1e-7);
}

// The diameter counts as a radius, 4 / 2 = 2, and beats the line's length of 10. The angle of
// 0.001 is smaller still but is not a length, so it must not lower the floor.
TEST_F(Scales, DimensionValuesCount) {
    SketchEntityId l = add(line({0, 0}, {10, 0}, true));
    rel(Diameter{l, 4});
    rel(Angle{l, l, 0.001});
    SolutionScales sc = at({50});
    EXPECT_EQ(sc.length_floor, 2.0);
}

// There is one measure per relation, in the order the relations were added, and it is taken from
// the geometry, not from the dimension's value of 3. A plain distance has no sign, so its entry is
// kept with applies false, which keeps the indices aligned. The others run from first point to
// second: 0 - 5 = -5 horizontally and 0 - 1 = -1 vertically.
TEST_F(System, SignedMeasuresOnlyForOrientedDimensions) {
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    SketchEntityId c = add(circle({0, 0}, 1));
    SketchEntityId p = add(point({5, 1}));
    rel(Angle{l, c, 1});
    rel(Distance{start(l), pos(p), 3});
    rel(HorizontalDistance{pos(p), start(l), 3});
    rel(VerticalDistance{pos(p), end(l), 3});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    std::vector<SignedMeasure> m = signed_dimension_measures(sys, initial_variables(sys));
    ASSERT_EQ(m.size(), 4u);
    EXPECT_TRUE(m[0].applies);
    EXPECT_EQ(m[0].value, 0.0);  // atan2(0, 0) against a circle
    EXPECT_FALSE(m[1].applies);
    EXPECT_EQ(m[1].value, 0.0);
    EXPECT_TRUE(m[2].applies);
    EXPECT_EQ(m[2].value, -5.0);
    EXPECT_TRUE(m[3].applies);
    EXPECT_EQ(m[3].value, -1.0);
}

}  // namespace
}  // namespace cad::sketch
