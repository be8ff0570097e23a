// Sketch point keys, the nearest point and label projection:
// - keys at a millionth of a millimetre (half away from zero), NaN as 0, the i64 ends;
// - coincident numbering per position, anchor directions shared at a position with an anchor
//   that has none;
// - the candidate roles per kind, the nearest point strictly within the radius, ties to the first;
// - projection that is all or nothing when a point lies behind the eye.
#include "ui/sketch/sketch_point_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/fixed_ids.h"
#include "support/sketch_label_anchors.h"
#include "support/top_view_camera.h"

namespace cad::ui {
namespace {

using cad::test::anchor_direction_tables;
using cad::test::coincident_point_numbers;
using cad::test::fixed_id;
using cad::test::LabelAnchor;
using cad::test::project_label_points;
using cad::test::share_anchor_directions;
using sketch::PointRole;
using sketch::PointRoleKind;
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(PointKey, MillionthsRoundedHalfAwayFromZero) {
    struct Case {
        double x, y;
        PointKey key;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.0000004, 0, {0, 0}},
        {0.0000006, 0, {1, 0}},
        {0.0000025, -0.0000025, {3, -3}},
        {12.5, -3.25, {12500000, -3250000}},
        {nan, 0, {0, 0}},
        {1e300, -1e300, {kMax, kMin}},
    };
    for (const Case& c : cases) EXPECT_EQ(point_key(c.x, c.y), c.key) << c.x << ", " << c.y;
    EXPECT_EQ(point_key(nan, 0), point_key(0, 0)) << "NaN coincides with zero";
}

TEST(CoincidentPointNumbers, CountPerPosition) {
    const Vec2 points[] = {{1, 1}, {1, 1.0000001}, {1, 1}, {2, 0}, {1, 1}};
    EXPECT_EQ(coincident_point_numbers(points), (std::vector<std::uint64_t>{0, 1, 2, 0, 3}));
}

TEST(ShareAnchorDirections, FirstDirectionAtAPositionWithoutOne) {
    const LabelAnchor right{{0, 0}, true, {1, 0}};
    const LabelAnchor up{{0, 0}, true, {0, 1}};
    const LabelAnchor bare{{0, 0}, false, {}};
    const LabelAnchor alone{{5, 5}, false, {}};
    {
        const LabelAnchor anchors[] = {right, up};
        const auto out = share_anchor_directions(anchors, anchor_direction_tables(anchors));
        EXPECT_EQ(out[0], std::make_pair(true, Vec2{1, 0}));
        EXPECT_EQ(out[1], std::make_pair(true, Vec2{0, 1})) << "no bare anchor there: each keeps its own";
    }
    {
        const LabelAnchor anchors[] = {right, up, bare, alone};
        const auto out = share_anchor_directions(anchors, anchor_direction_tables(anchors));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], std::make_pair(true, Vec2{1, 0})) << i;
        EXPECT_FALSE(out[3].first) << "a bare anchor alone stays without direction";
    }
}

TEST(EntityPointRoles, ExtraCandidatesPerKind) {
    const std::vector<PointRole> basic = {PointRoleKind::Start, PointRoleKind::End, PointRoleKind::Center,
                                          PointRoleKind::Position};
    EXPECT_EQ(entity_point_roles(sketch::Spline{{{0, 0}, {1, 0}}}), basic) << "two control points: no interior one";
    auto five = basic;
    for (std::uint32_t i : {1u, 2u, 3u}) five.push_back(PointRole::control(i));
    EXPECT_EQ(entity_point_roles(sketch::Spline{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}), five);
    EXPECT_EQ(entity_point_roles(sketch::Ellipse{}).size(), 8u);
    EXPECT_EQ(entity_point_roles(sketch::Conic{}).back(), PointRole::control(0));
    EXPECT_EQ(entity_point_roles(sketch::Text{}).back(), PointRole(PointRoleKind::TextTop));
}

TEST(NearestSketchPoint, StrictlyWithinAndFirstOnTies) {
    sketch::Sketch s;
    const auto a = fixed_id<SketchEntityId>(1);
    const auto b = fixed_id<SketchEntityId>(2);
    s.entities[a] = {sketch::Line{{0, 0}, {2, 0}}};
    s.entities[b] = {sketch::Point{{0, 0}}};
    const auto sid = fixed_id<SketchId>(9);
    const auto hit = nearest_sketch_point(s, sid, {0, 0.5}, 1.0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, a) << "the line's start and the point tie: the earlier id stays";
    EXPECT_EQ(hit->role, PointRole(PointRoleKind::Start));
    EXPECT_EQ(hit->sketch, sid);
    EXPECT_FALSE(nearest_sketch_point(s, sid, {0, 1.0}, 1.0)) << "exactly at the radius";
    const NearestPoint nearer{0.1, b, PointRoleKind::Position, sid};
    EXPECT_EQ(nearest_sketch_point(s, sid, {0, 0.5}, 1.0, nearer)->distance, 0.1) << "the start result stays";
    // The interior control point of a spline is a candidate only in the full set.
    const auto c = fixed_id<SketchEntityId>(3);
    s.entities[c] = {sketch::Spline{{{10, 0}, {12, 4}, {14, 0}}}};
    EXPECT_EQ(nearest_sketch_point(s, sid, {12, 4}, 1.0)->role, PointRole::control(1));
    EXPECT_FALSE(nearest_sketch_point(s, sid, {12, 4}, 1.0, std::nullopt, PointCandidates::Basic));
}

TEST(ProjectLabelPoints, AllOrNothing) {
    const Camera top = cad::test::two_mm_top_view({0, 0, 0});
    const Rect view{{100, 50}, {500, 250}};  // 400 x 200: 2 mm per point
    const Vec2 points[] = {{0, 0}, {20, 10}};
    const auto out = project_label_points(points, {0, 0}, Plane{}, top, view);
    ASSERT_TRUE(out);
    EXPECT_NEAR((*out)[0].x, 300, 1e-3);
    EXPECT_NEAR((*out)[0].y, 150, 1e-3);
    EXPECT_NEAR((*out)[1].x - (*out)[0].x, 10, 1e-3);
    EXPECT_NEAR((*out)[1].y - (*out)[0].y, -5, 1e-3) << "sketch +Y is screen up";
    const auto moved = project_label_points(points, {2, 0}, Plane{}, top, view);
    EXPECT_NEAR((*moved)[0].x, 301, 1e-3) << "the offset moves every point";
    Camera perspective = top;
    perspective.projection = Projection::Perspective;
    Plane high;
    high.origin = {0, 0, 1000};  // above the eye
    const Vec2 one[] = {{0, 0}};
    EXPECT_TRUE(project_label_points(one, {0, 0}, Plane{}, perspective, view));
    EXPECT_FALSE(project_label_points(one, {0, 0}, high, perspective, view)) << "behind the eye";
}

}  // namespace
}  // namespace cad::ui
