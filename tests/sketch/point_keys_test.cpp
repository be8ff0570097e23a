// Sketch point keys and the nearest point: keys at a millionth of a millimetre (half away from
// zero), NaN as 0, the i64 ends; the candidate roles per kind, the nearest point strictly within
// the radius, ties to the first.
#include "sketch/point_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sketch_test_util.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using cad::test::fixed_id;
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

}  // namespace
}  // namespace cad

namespace cad {
namespace {

using namespace sketch::test;

using PointAt = sketch::test::SketchFixture;

// A point is found at the origin first, else at an entity's end; an end within a millionth of a
// millimetre is joined, the nearer one when a short line has both.
TEST_F(PointAt, ExactPointsAndJoinedEnds) {
    s = sketch::new_sketch();
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    EXPECT_EQ(sketch_point_at(s, {0, 0}), (sketch::PointRef{s.origin, sketch::PointRoleKind::Position}));
    EXPECT_EQ(sketch_point_at(s, {10, 0}), end(l));
    EXPECT_EQ(sketch_point_at(s, {10, 1e-6}), std::nullopt);
    EXPECT_EQ(endpoint_role_at(s, l, {10, 5e-7}), sketch::PointRole(sketch::PointRoleKind::End));
    EXPECT_EQ(endpoint_role_at(s, l, {5, 0}), std::nullopt);
    const SketchEntityId tiny = add(line({20, 0}, {20, 1e-6}));
    EXPECT_EQ(endpoint_role_at(s, tiny, {20, 9e-7}), sketch::PointRole(sketch::PointRoleKind::End));
    EXPECT_EQ(nearest_point_ref(s, {9.8, 0.1}, 0.5), end(l));
}

}  // namespace
}  // namespace cad
