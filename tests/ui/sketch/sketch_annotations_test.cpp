// The annotation graphics of sketch mode, painted into a recorder through the top camera of the
// painting tests (sketch (x, y) is pixel (200 + x / 2, 100 - y / 2), one pixel two millimetres):
// - a linear dimension: extension lines to the dimension line through the label, the two pieces
//   of that line leaving 4 points plus half the label on each side of the label's centre, the
//   arrows outside pointing in; a dimension of no length keeps only extension lines and arrows;
// - a radius label: its leader stops short of the label box, a label on the centre points along
//   the sketch's X axis;
// - an angle: the arc over the sector that holds the label, cut around the label, only its second
//   piece when the sweep is smaller than the label's room;
// - missing or wrong entities draw nothing;
// - the hole outlines at the sketch's points and the inferred-relation strip beside the pointer.
#include "ui/sketch/sketch_annotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "support/angle_arc_point.h"
#include "support/unplaceable_dimensions.h"

namespace cad::ui {
namespace {

using cad::operator-;
using sketch::PointRoleKind;
using R = RecordingPainter;

HolePreviewShape round_hole(double diameter) {
    HolePreviewShape shape;
    shape.diameter = diameter;
    return shape;
}

class AnnotationTest : public test::SketchModeTest {
protected:
    RecordingPainter painter;
    // A label 20 points wide: 28 mm of room on each side of its centre at 2 mm a point.
    DimensionLook look{.label_size = {20, 10}, .arrow = 4.0, .px = 2.0, .stroke = {1.0f, Color32::opaque(1, 2, 3)}};

    std::optional<Vec2> paint(const sketch::Constraint& c, Vec2 label) {
        painter.clear();
        return paint_dimension_graphics(painter, test::kSketchView, ConstSketchContext{state}, Plane::xy(), sk(), c,
                                        label, look);
    }
    static void expect_at(Pos2 got, Vec2 sketch_point) {
        const Pos2 want = test::sketch_pixel(sketch_point);
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
    }
};

TEST_F(AnnotationTest, ALinearDimensionLeavesRoomForItsLabel) {
    const SketchEntityId a = add(sketch::Point{{0, 0}});
    const SketchEntityId b = add(sketch::Point{{100, 0}});
    const sketch::Distance d{{a, PointRoleKind::Position}, {b, PointRoleKind::Position}, 100};
    const auto centre = paint(d, {50, 20});
    ASSERT_TRUE(centre);
    EXPECT_LT(norm(*centre - Vec2{50, 20}), 1e-12);
    EXPECT_EQ(dimension_label_center(sk(), d, {50, 20}), centre);

    const auto lines = painter.all<R::Line>();
    ASSERT_EQ(lines.size(), 4u);
    expect_at(lines[0].a, {0, 0});
    expect_at(lines[0].b, {0, 20});
    expect_at(lines[1].a, {100, 0});
    expect_at(lines[1].b, {100, 20});
    // The pieces start past the arrows and stop 4 + 10 points short of the label's centre.
    expect_at(lines[2].a, {-4, 20});
    expect_at(lines[2].b, {22, 20});
    expect_at(lines[3].a, {78, 20});
    expect_at(lines[3].b, {104, 20});
    const auto arrows = painter.all<R::ConvexFill>();
    ASSERT_EQ(arrows.size(), 2u);
    expect_at(arrows[0].points[0], {0, 20});
    expect_at(arrows[1].points[0], {100, 20});
}

TEST_F(AnnotationTest, AHorizontalDistanceOfNoLengthKeepsItsExtensionLinesAndArrows) {
    const SketchEntityId a = add(sketch::Point{{0, 0}});
    const SketchEntityId b = add(sketch::Point{{0, 40}});
    const sketch::HorizontalDistance d{{a, PointRoleKind::Position}, {b, PointRoleKind::Position}, 0};
    const auto centre = paint(d, {30, 10});
    ASSERT_TRUE(centre);
    EXPECT_LT(norm(*centre - Vec2{0, 10}), 1e-12);
    const auto lines = painter.all<R::Line>();
    ASSERT_EQ(lines.size(), 2u) << "the two pieces of the dimension line are left out";
    expect_at(lines[0].b, {0, 10});
    expect_at(lines[1].b, {0, 10});
    EXPECT_EQ(painter.all<R::ConvexFill>().size(), 2u);

    // Measured right to left the pieces and arrows still sit the right way round.
    const SketchEntityId c = add(sketch::Point{{-100, 5}});
    paint(sketch::HorizontalDistance{{a, PointRoleKind::Position}, {c, PointRoleKind::Position}, 100}, {-50, 30});
    const auto reversed = painter.all<R::Line>();
    ASSERT_EQ(reversed.size(), 4u);
    expect_at(reversed[2].a, {4, 30});
    expect_at(reversed[2].b, {-22, 30});
}

TEST_F(AnnotationTest, ARadiusLeaderStopsShortOfItsLabel) {
    const SketchEntityId circle = add(sketch::Circle{{0, 0}, 20});
    const auto centre = paint(sketch::Radius{circle, 20}, {60, 0});
    ASSERT_TRUE(centre);
    EXPECT_LT(norm(*centre - Vec2{60, 0}), 1e-12);
    const auto lines = painter.all<R::Line>();
    ASSERT_EQ(lines.size(), 1u);
    expect_at(lines[0].a, {24, 0});
    // Half the label and 3 points before the label's centre: 13 points, 26 mm.
    expect_at(lines[0].b, {34, 0});
    const auto arrow = painter.all<R::ConvexFill>();
    ASSERT_EQ(arrow.size(), 1u);
    expect_at(arrow[0].points[0], {20, 0});

    // A label on the centre points along X.
    paint(sketch::Diameter{circle, 40}, {0, 0});
    ASSERT_EQ(painter.all<R::ConvexFill>().size(), 1u);
    expect_at(painter.all<R::ConvexFill>()[0].points[0], {20, 0});
}

TEST_F(AnnotationTest, AnAngleArcIsCutAroundItsLabel) {
    const SketchEntityId x = add(sketch::Line{{0, 0}, {100, 0}});
    const SketchEntityId y = add(sketch::Line{{0, 0}, {0, 100}});
    const sketch::Angle square{x, y, std::numbers::pi / 2};
    // The label below-left of the crossing opens the arc from the far side: -X to -Y.
    const Vec2 label{-35, -35};
    const auto arc = dimension_angle_arc(sk(), square, label);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->start_angle, std::numbers::pi, 1e-12);
    EXPECT_NEAR(arc->sweep, std::numbers::pi / 2, 1e-12);
    const auto centre = paint(square, label);
    ASSERT_TRUE(centre);
    EXPECT_LT(norm(*centre - label), 1e-9) << "the middle of that arc";
    EXPECT_EQ(painter.all<R::Path>().size(), 2u);

    // Lines 3 degrees apart leave no room for the first piece.
    const SketchEntityId shallow = add(sketch::Line{{0, 0}, {100, 5}});
    const sketch::Angle narrow{x, shallow, 0.05};
    paint(narrow, {50, 1});
    const auto paths = painter.all<R::Path>();
    ASSERT_EQ(paths.size(), 1u);
    const auto end = dimension_angle_arc(sk(), narrow, {50, 1});
    ASSERT_TRUE(end);
    expect_at(paths[0].points.back(), cad::test::angle_arc_point(*end, end->start_angle + end->sweep));
}

TEST_F(AnnotationTest, MissingOrWrongEntitiesDrawNothing) {
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 0}});
    const SketchEntityId point = add(sketch::Point{{5, 5}});
    const SketchEntityId gone = SketchEntityId::new_id();
    const auto cases = cad::test::unplaceable_dimensions(line, point, gone);
    for (const sketch::Constraint& c : cases) {
        EXPECT_FALSE(paint(c, {20, 20})) << c.index();
        EXPECT_TRUE(painter.commands().empty()) << c.index();
    }
}

TEST_F(AnnotationTest, HoleOutlinesMarkEveryPointThatIsNotConstruction) {
    add(sketch::Point{{0, 0}});
    add(sketch::Point{{40, 0}}, true);
    add(sketch::Line{{0, 0}, {30, 30}});
    paint_hole_outlines(painter, test::kSketchView, ConstSketchContext{state}, Plane::xy(), sk(), round_hole(10),
                        Vec2{0, 0});
    const auto fills = painter.all<R::ConvexFill>();
    ASSERT_EQ(fills.size(), 2u) << "the one point, then again under the pointer";
    EXPECT_EQ(fills[1].fill, Color32::from_straight(255, 170, 40, 48));
}

TEST_F(AnnotationTest, TheInferredStripRunsRightOfThePointer) {
    const SketchEntityId curve = add(sketch::Circle{{0, 0}, 5});
    const std::vector<sketch::SnapRelation> relations{
        sketch::snap::LineAxis{sketch::SnapAxis::Horizontal},
        sketch::snap::TangentTo{sketch::NewPointRef::role(PointRoleKind::Start), curve}};
    paint_inferred_relation_strip(painter, {100, 50}, relations);
    const auto boxes = painter.all<R::RectFilled>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect, (Rect{{114, 43}, {127, 56}}));
    EXPECT_EQ(boxes[1].rect, (Rect{{131, 43}, {144, 56}}));
    const auto letters = painter.all<R::Text>();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].text, "T");
}

}  // namespace
}  // namespace cad::ui
