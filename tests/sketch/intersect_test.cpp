/*
 * Checks the plane geometry helpers for angles on arcs and for intersections of segments and
 * circles, mostly at their limits: touching, barely missing, parallel and zero-length input.
 * Curves are passed as bare points and radii, and the answers are angles, points or lists of
 * points. Where a list can hold two points their order is part of the contract, so the tests check
 * positions by index.
 */
#include "sketch/intersect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cad::sketch {
namespace {

Vec2 polar(double r, double a) { return {r * std::cos(a), r * std::sin(a)}; }

// An end at the start's angle means a full circle, not an empty arc. An end only 1e-10 further on
// still counts as that and gives just over a full turn, while 2e-9 is taken as a genuine tiny arc.
TEST(ArcAngles, SweepOfEndNearStart) {
    const Vec2 c{0, 0};
    auto sweep = [&](double end_angle) {
        auto [s, e] = arc_angle_range(c, polar(1, 0.5), polar(1, 0.5 + end_angle));
        return e - s;
    };
    EXPECT_DOUBLE_EQ(sweep(0.0), kTwoPi);
    EXPECT_NEAR(sweep(1e-10), kTwoPi + 1e-10, 1e-12);
    EXPECT_NEAR(sweep(2e-9), 2e-9, 1e-12);
}

TEST(ArcAngles, ContainsEndsAndIgnoresDistance) {
    const Vec2 c{1, 1};
    const Vec2 s = c + polar(2, 0.2), e = c + polar(2, 1.4);
    EXPECT_TRUE(arc_contains_angle(s, c, s, e));
    EXPECT_TRUE(arc_contains_angle(e, c, s, e));
    EXPECT_TRUE(arc_contains_angle(c + polar(100, 0.8), c, s, e));
    EXPECT_TRUE(arc_contains_angle(c + polar(0.01, 0.8), c, s, e));
    EXPECT_FALSE(arc_contains_angle(c + polar(2, 2.0), c, s, e));
    // An arc across the +X axis.
    EXPECT_TRUE(arc_contains_angle(c + polar(2, 0.0), c, c + polar(2, 5.5), c + polar(2, 0.5)));
}

TEST(ArcAngles, UnwrappedAndPointAngle) {
    // 0.1 lies below the reference of 6.0, so one full turn is added, giving about 6.383.
    EXPECT_NEAR(unwrapped_angle(polar(1, 0.1), {0, 0}, 6.0), 0.1 + kTwoPi, 1e-12);
    EXPECT_NEAR(point_angle({0, -1}, {0, 0}), 1.5 * M_PI, 1e-12);
    // The raw angle is a negative number so small that adding a full turn rounds to the turn
    // itself. The test therefore asks only that the result is not negative.
    EXPECT_GE(point_angle({1, -1e-300}, {0, 0}), 0.0);
}

TEST(CircleCircle, TangencyToleranceAndConcentric) {
    auto hit = circle_circle_intersections({0, 0}, 1, {2, 0}, 1);
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_NEAR(hit[0][0], 1.0, 1e-12);
    // A gap of 5e-8 still counts as touching and 2e-7 does not, so the tolerance lies between
    // them.
    EXPECT_EQ(circle_circle_intersections({0, 0}, 1, {2 + 5e-8, 0}, 1).size(), 1u);
    EXPECT_TRUE(circle_circle_intersections({0, 0}, 1, {2 + 2e-7, 0}, 1).empty());
    EXPECT_TRUE(circle_circle_intersections({3, 3}, 1, {3, 3}, 1).empty());
    EXPECT_TRUE(circle_circle_intersections({0, 0}, 5, {1, 0}, 1).empty());  // nested
}

TEST(CircleCircle, FirstPointLeftOfCentreDirection) {
    const Vec2 c1{0, 0}, c2{0, 1};  // direction +Y: left is -X
    // The circles meet at y = 0.5 with x near -0.866 and 0.866, and the left one must come first.
    auto hit = circle_circle_intersections(c1, 1, c2, 1);
    ASSERT_EQ(hit.size(), 2u);
    EXPECT_LT(hit[0][0], 0.0);
    EXPECT_GT(hit[1][0], 0.0);
    for (const Vec2& p : hit) {
        EXPECT_NEAR(norm(p - c1), 1.0, 1e-12);
        EXPECT_NEAR(norm(p - c2), 1.0, 1e-12);
    }
}

TEST(SegmentCircle, OrderTangentAndShortfall) {
    // Points come in the order met from the segment's start, here from x = 5 towards -5.
    auto through = segment_circle_intersections({5, 0}, {-5, 0}, {0, 0}, 2);
    ASSERT_EQ(through.size(), 2u);
    EXPECT_NEAR(through[0][0], 2.0, 1e-12);
    EXPECT_NEAR(through[1][0], -2.0, 1e-12);
    // Stops short by 5e-10 of its length of 10.
    auto shy = segment_circle_intersections({-12, 0}, {-2 - 5e-9, 0}, {0, 0}, 2);
    ASSERT_EQ(shy.size(), 1u);
    EXPECT_NEAR(shy[0][0], -2.0, 1e-8);
    EXPECT_EQ(segment_circle_intersections({-3, 2}, {3, 2}, {0, 0}, 2).size(), 1u);
    EXPECT_TRUE(segment_circle_intersections({-3, 2.5}, {3, 2.5}, {0, 0}, 2).empty());
    EXPECT_TRUE(segment_circle_intersections({1, 1}, {1, 1}, {0, 0}, 2).empty());
}

TEST(SegmentSegment, EndpointsCrossingAndParallel) {
    auto x = segment_segment_intersection({0, 0}, {2, 2}, {0, 2}, {2, 0});
    ASSERT_TRUE(x);
    EXPECT_NEAR((*x)[0], 1.0, 1e-12);
    auto corner = segment_segment_intersection({0, 0}, {1, 0}, {1, 0}, {1, 5});
    ASSERT_TRUE(corner);
    EXPECT_NEAR((*corner)[0], 1.0, 1e-12);
    EXPECT_NEAR((*corner)[1], 0.0, 1e-12);
    // Overlapping segments share a whole stretch and no single point, so they give no result, just
    // like separate parallel ones.
    EXPECT_FALSE(segment_segment_intersection({0, 0}, {4, 0}, {1, 0}, {3, 0}));  // overlapping
    EXPECT_FALSE(segment_segment_intersection({0, 0}, {4, 0}, {0, 1}, {4, 1}));
    EXPECT_FALSE(segment_segment_intersection({0, 0}, {1, 0}, {2, -1}, {2, 1}));  // misses
}

TEST(PointOnSegment, InteriorPointsOfParallelSegment) {
    struct Case {
        Vec2 p, q;
        std::vector<Vec2> want;
    };
    const Vec2 a{0, 0}, b{10, 0};
    // The result holds the ends of the second segment that lie strictly inside the first, sorted
    // along the first: 8 and 2 come back as 2 and 8. Ends that match the first segment's ends are
    // left out, and a doubled point appears once. An end 5e-8 off the line is kept with its own
    // coordinates, not moved onto it.
    const std::vector<Case> cases = {
        {{2, 0}, {12, 0}, {{2, 0}}},
        {{8, 0}, {2, 0}, {{2, 0}, {8, 0}}},
        {{0, 0}, {10, 0}, {}},
        {{5, 1e-6}, {6, 1e-6}, {}},
        {{5, 5e-8}, {6, 5e-8}, {{5, 5e-8}, {6, 5e-8}}},
        {{4, 0}, {4, 0}, {{4, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(point_on_segment_parameter(a, b, c.p, c.q), c.want) << c.p[0] << "," << c.p[1];
    }
    EXPECT_TRUE(point_on_segment_parameter(a, a, {0, 0}, {1, 0}).empty());
}

}  // namespace
}  // namespace cad::sketch
