// Where a sketch dimension lies in the sketch's coordinates:
// - a linear dimension's line through its label, along the measured points or along X or Y for
//   the horizontal and vertical distances, and the foot and midpoint of a line distance;
// - a radius on an arc runs to the arc's start, its leader points along X from its centre;
// - missing or wrong entities place no label;
// - the outline of a round hole and of a slot, and none for a hole of no size.
#include "sketch/dimension_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sketch_test_util.h"
#include "support/unplaceable_dimensions.h"

namespace cad {
namespace {

using sketch::PointRoleKind;
using sketch::test::expect_near;
using sketch::test::SketchFixture;

using DimensionGeometry = SketchFixture;

TEST_F(DimensionGeometry, LinearDimensionsRunThroughTheirLabel) {
    const SketchEntityId a = add(sketch::test::point({0, 0}));
    const SketchEntityId b = add(sketch::test::point({30, 40}));
    const sketch::PointRef pa{a, PointRoleKind::Position}, pb{b, PointRoleKind::Position};

    const auto aligned = dimension_linear_frame(s, sketch::Distance{pa, pb, 50}, {0, 50});
    ASSERT_TRUE(aligned);
    expect_near(aligned->direction, {0.6, 0.8});
    // The label (0, 50) lies 40 along the direction from (0, 0): the line is shifted across to it.
    expect_near(aligned->e1, {-24, 18});
    expect_near(aligned->e2, {6, 58});
    expect_near(aligned->centre, {-9, 38});

    const auto across = dimension_linear_frame(s, sketch::HorizontalDistance{pa, pb, 30}, {10, -20});
    ASSERT_TRUE(across);
    expect_near(across->e1, {0, -20});
    expect_near(across->e2, {30, -20});
    EXPECT_EQ(dimension_label_center(s, sketch::VerticalDistance{pa, pb, 40}, {-5, 0}), (Vec2{-5, 20}));

    const SketchEntityId l1 = add(sketch::test::line({0, 0}, {100, 0}));
    const SketchEntityId l2 = add(sketch::test::line({20, 10}, {40, 10}));
    const auto between = dimension_measure_points(s, sketch::LineDistance{l1, l2, 10});
    ASSERT_TRUE(between);
    expect_near(between->first, {30, 0});
    expect_near(between->second, {30, 10});
    EXPECT_FALSE(dimension_linear_frame(s, sketch::Radius{l1, 5}, {0, 0})) << "not a linear dimension";
}

TEST_F(DimensionGeometry, RadialDimensionsAndMissingEntities) {
    const SketchEntityId arc = add(sketch::test::arc({10, 0}, {13, 4}, {5, 0}));
    const auto round = dimension_round(s, sketch::Radius{arc, 5});
    ASSERT_TRUE(round);
    expect_near(round->first, {10, 0});
    EXPECT_DOUBLE_EQ(round->second, 5.0);
    EXPECT_EQ(dimension_label_center(s, sketch::Diameter{arc, 10}, {30, 30}), (Vec2{30, 30}));
    EXPECT_EQ(dimension_leader_direction({1, 1}, {1, 1}), (Vec2{1, 0})) << "a label on the centre";
    expect_near(dimension_leader_direction({0, 0}, {0, -3}), {0, -1});

    const SketchEntityId line = add(sketch::test::line({0, 0}, {10, 0}));
    const SketchEntityId point = add(sketch::test::point({5, 5}));
    const SketchEntityId gone = SketchEntityId::new_id();
    const auto cases = cad::test::unplaceable_dimensions(line, point, gone);
    for (const sketch::Constraint& c : cases) EXPECT_FALSE(dimension_label_center(s, c, {20, 20})) << c.index();
}

TEST(HolePreview, RoundHolesSlotsAndNone) {
    HolePreviewShape round;
    round.diameter = 10;
    EXPECT_EQ(hole_preview_outline(round, {0, 0}).size(), 32u);
    for (const double d : {0.0, -4.0, std::nan("")}) {
        round.diameter = d;
        EXPECT_TRUE(hole_preview_outline(round, {0, 0}).empty()) << d;
    }
    const auto slot = hole_preview_outline({.diameter = 10, .slot_length = 20, .slot_angle = 0}, {0, 0});
    ASSERT_EQ(slot.size(), 34u);
    EXPECT_LT(norm(slot.front() - Vec2{10, -5}), 1e-12);
    EXPECT_LT(norm(slot[16] - Vec2{10, 5}), 1e-12);
    EXPECT_LT(norm(slot[17] - Vec2{-10, 5}), 1e-12);
    EXPECT_LT(norm(slot.back() - Vec2{-10, -5}), 1e-12);
}

}  // namespace
}  // namespace cad
