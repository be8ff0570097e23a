/*
 * Checks how a pointer position turns into a snapped point and into the relations a new entity
 * would carry. The lowest tests ask for a single feature near the pointer, or for the nearest
 * point on a curve. Above them, snap_point adds alignment with an optional reference point, and
 * snap_and_pick also derives relations that depend on what is being drawn. The sketch must contain
 * its origin, because both the origin point and the axes can be snap targets. Pointer positions
 * are chosen so that a nearer but lower-ranked candidate would win if distance alone decided.
 */
#include "sketch/snap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

struct SnapTest : SketchFixture {
    // Replaces the fixture's empty sketch with one that has an origin; s.origin is used as a snap
    // target below.
    void SetUp() override { s = new_sketch(); }
    std::optional<SnapPick> pick(double x, double y, double r = 1.0) { return pick_sketch_feature(s, x, y, r); }
};

Vec2 polar(double r, double a) { return {r * std::cos(a), r * std::sin(a)}; }

TEST_F(SnapTest, OriginWinsInsideRadius) {
    const auto l = add(line({0.2, 0}, {5, 5}));
    (void)l;
    // The line's start is only 0.05 from the pointer and the origin 0.25, yet the origin wins
    // because it lies inside the radius of 0.5.
    auto sp = snap_point(s, std::nullopt, 0.25, 0.0, 0.5);
    ASSERT_TRUE(sp.pick);
    EXPECT_EQ(sp.pick->entity, s.origin);
    EXPECT_EQ(sp.point, (Vec2{0, 0}));
    EXPECT_EQ(sp.pick->kind, SnapKind::PositionPoint);
}

TEST_F(SnapTest, PriorityBeforeDistance) {
    const auto l = add(line({10, 10}, {14, 10}));  // midpoint (12, 10)
    const auto c = add(circle({10.6, 10.6}, 3));
    // End point at distance 0.5 beats the nearer centre (0.3) and nearer midpoint and line.
    auto p = pick(10.4, 10.3);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::Endpoint);
    EXPECT_EQ(p->entity, l);
    EXPECT_EQ(p->role, PointRole(PointRoleKind::Start));
    // Out of the end point's reach: the centre beats the line's nearest point.
    p = pick(10.8, 10.3, 0.7);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::CenterPoint);
    EXPECT_EQ(p->entity, c);
    // The midpoint is about 0.22 away and the line itself 0.2, so here too the farther feature
    // wins by rank. A midpoint is not a defining point of the line, hence the empty role.
    p = pick(12.1, 10.2, 0.5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::LineMidpoint);
    EXPECT_FALSE(p->role);
    p = pick(13.0, 10.2, 0.5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::NearestOnLine);
    EXPECT_NEAR(p->point[0], 13.0, 1e-12);
}

TEST_F(SnapTest, TiesBySmallerXThenYThenId) {
    const auto a = add(point({21, 20}));
    const auto b = add(point({19, 20}));
    // Both points are exactly 1 away. The one at x = 19 wins although it was added second, so
    // insertion order does not decide.
    auto p = pick(20, 20, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->entity, b);
    (void)a;
    Sketch t = new_sketch();
    const auto first = add_entity(t, point({30, 30}));
    const auto second = add_entity(t, point({30, 30}));
    auto q = pick_sketch_feature(t, 30.1, 30, 1);
    ASSERT_TRUE(q);
    // With equal positions only the id is left to break the tie. The expectation takes the smaller
    // id instead of assuming that ids grow in order of creation.
    EXPECT_EQ(q->entity, std::min(first, second));
}

TEST_F(SnapTest, AxesWhenNothingElse) {
    auto p = pick(5, 0.3);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::OnXAxis);
    EXPECT_EQ(p->point, (Vec2{5, 0}));
    // Out of the origin point's reach (0.57 > 0.5), equally near both axes.
    EXPECT_EQ(pick_sketch_feature(s, -0.4, -0.4, 0.5)->kind, SnapKind::OnXAxis);
    // The same tie rule settles the axes. At (0.4, 0.4) the candidates are (0.4, 0) and (0, 0.4),
    // and the smaller x belongs to the Y axis; at (-0.4, -0.4) they are (-0.4, 0) and (0, -0.4),
    // so the X axis wins.
    EXPECT_EQ(pick_sketch_feature(s, 0.4, 0.4, 0.5)->kind, SnapKind::OnYAxis);
    EXPECT_FALSE(pick(5, 5));
    auto sp = snap_point(s, std::nullopt, 0.2, 7, 0.5);
    EXPECT_EQ(sp.axis, SnapAxis::Vertical);
}

TEST_F(SnapTest, ArcSpanAndDegenerateCurves) {
    const Arc quarter{{0, 0}, {1, 0}, {0, 1}};
    EXPECT_TRUE(nearest_point_on_circle_or_arc(quarter, {2, 2}));
    EXPECT_FALSE(nearest_point_on_circle_or_arc(quarter, {-2, -2}));
    const Arc later{{0, 0}, polar(1, 1), polar(1, 2)};
    // The span test allows a little slack in angle: 5e-10 rad outside either end still counts as
    // on the arc, while 1e-6 rad does not. The probes sit at radius 2 to show that only the
    // direction matters.
    EXPECT_TRUE(nearest_point_on_circle_or_arc(later, polar(2, 1 - 5e-10)));
    EXPECT_TRUE(nearest_point_on_circle_or_arc(later, polar(2, 2 + 5e-10)));
    EXPECT_FALSE(nearest_point_on_circle_or_arc(later, polar(2, 1 - 1e-6)));
    // No nearest point is returned for a circle that is almost a point, nor from the exact centre,
    // where every direction is equally near.
    EXPECT_FALSE(nearest_point_on_circle_or_arc(Circle{{0, 0}, 1e-7}, {1, 1}));
    EXPECT_FALSE(nearest_point_on_circle_or_arc(Circle{{0, 0}, 1}, {0, 0}));
    // Degenerate curves stay pickable through their defining points: a zero-length line by an end,
    // and a circle of radius 1e-8 by its centre.
    const auto z = add(line({40, 40}, {40, 40}));
    auto p = pick(40.5, 40, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::Endpoint);
    EXPECT_EQ(p->entity, z);
    const auto tiny = add(circle({50, 50}, 1e-8));
    p = pick(50.3, 50, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, SnapKind::CenterPoint);
    EXPECT_EQ(p->entity, tiny);
}

TEST_F(SnapTest, AlignmentWithReference) {
    const Vec2 ref{10, 10};
    // Alignment goes by the angle seen from the reference, not by the pick radius: 0.035 rad at
    // distance 5 is about 0.17 off level, far more than 0.01, and still snaps. At 0.07 rad it no
    // longer does.
    auto near_h = snap_point(s, ref, 10 + 5 * std::cos(0.035), 10 + 5 * std::sin(0.035), 0.01);
    EXPECT_EQ(near_h.axis, SnapAxis::Horizontal);
    EXPECT_EQ(near_h.point[1], 10.0);
    auto off = snap_point(s, ref, 10 + 5 * std::cos(0.07), 10 + 5 * std::sin(0.07), 0.01);
    EXPECT_FALSE(off.axis);
    // After aligning, an end point there is taken, a midpoint is not.
    const auto l = add(line({15, 5}, {15, 10}));
    // The pointer is 0.25 from the end, outside the radius of 0.2. Levelling first moves the point
    // to (15, 10), and only the second look from there finds the end.
    auto onto_end = snap_point(s, ref, 15, 10.25, 0.2);
    ASSERT_TRUE(onto_end.pick);
    EXPECT_EQ(onto_end.pick->entity, l);
    EXPECT_EQ(onto_end.axis, SnapAxis::Horizontal);
    add(line({19, 10}, {21, 10}));  // midpoint (20, 10)
    auto onto_mid = snap_point(s, ref, 20, 10.25, 0.2);
    EXPECT_FALSE(onto_mid.pick);
    EXPECT_EQ(onto_mid.point, (Vec2{20, 10}));
}

TEST_F(SnapTest, LineFromOriginAlongXAxis) {
    auto res = snap_and_pick(s, snap_context::LineFrom{{0, 0}}, 5, 0.05, 0.2, false);
    EXPECT_EQ(res.point, (Vec2{5, 0}));
    ASSERT_EQ(res.relations.size(), 2u);
    auto* axis = std::get_if<snap::LineAxis>(&res.relations[0]);
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->axis, SnapAxis::Horizontal);
    auto* at = std::get_if<snap::AtPoint>(&res.relations[1]);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->target, pos(s.origin));
}

TEST_F(SnapTest, LineEndOnPointTangentToArc) {
    const auto a = add(arc({0, 10}, {5, 10}, {0, 15}));  // tangent at (5,10) is +Y
    // The snapped line runs from (5, 20) down to (5, 10), opposite to the arc's +Y tangent, so
    // tangency must ignore the sense of direction.
    auto res = snap_and_pick(s, snap_context::LineFrom{{5, 20}}, 5.05, 10.05, 0.2, false);
    EXPECT_EQ(res.point, (Vec2{5, 10}));
    ASSERT_GE(res.relations.size(), 2u);
    auto* at = std::get_if<snap::AtPoint>(&res.relations[0]);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->target, start(a));
    auto* tan = std::get_if<snap::TangentTo>(&res.relations[1]);
    ASSERT_TRUE(tan);
    EXPECT_EQ(tan->curve, a);
}

TEST_F(SnapTest, ContextsWithoutRelations) {
    add(point({3, 3}));
    // The last argument switches snapping off: the raw pointer comes back although a point lies
    // 0.01 away. Plain, by contrast, does snap but yields no relations.
    auto off = snap_and_pick(s, snap_context::NewPoint{}, 3.01, 3, 0.5, true);
    EXPECT_FALSE(off.pick);
    EXPECT_TRUE(off.relations.empty());
    EXPECT_EQ(off.point, (Vec2{3.01, 3}));
    EXPECT_FALSE(off.axis);
    auto plain = snap_and_pick(s, snap_context::Plain{}, 3.01, 3, 0.5, false);
    EXPECT_EQ(plain.point, (Vec2{3, 3}));
    EXPECT_TRUE(plain.relations.empty());
    auto np = snap_and_pick(s, snap_context::NewPoint{}, 3.01, 3, 0.5, false);
    ASSERT_EQ(np.relations.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<snap::AtPoint>(np.relations[0]));
    // Collinear three-point arc: no relations, still the pick.
    auto flat = snap_and_pick(s, snap_context::ArcThroughEnds{{3, 3}, {5, 5}}, 4, 4, 0.5, false);
    EXPECT_TRUE(flat.relations.empty());
}

TEST_F(SnapTest, RectangleCornersOnPointsAndMidpoints) {
    const auto p = add(point({10, 10}));
    const auto l = add(line({18, 12}, {22, 12}));  // midpoint (20, 12)
    auto res = snap_and_pick(s, snap_context::RectangleFromCorner{{10, 10}}, 20.05, 12.02, 0.2, false);
    ASSERT_EQ(res.relations.size(), 2u);
    auto* at = std::get_if<snap::AtPoint>(&res.relations[0]);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->target, pos(p));
    EXPECT_EQ(at->point, NewPointRef::vertex(0));
    auto* mid = std::get_if<snap::AtMidpoint>(&res.relations[1]);
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->line, l);
    // Vertex 0 is the corner already placed and vertex 2 the opposite one under the pointer, so
    // one result ties both corners of the diagonal.
    EXPECT_EQ(mid->point, NewPointRef::vertex(2));
}

}  // namespace
}  // namespace cad::sketch
