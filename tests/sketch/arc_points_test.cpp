// The point sequences of sketch circles and arcs (both ends of a full-range arc on their angles, a
// closed circle repeating its first point, an open one not, an empty step range) and the sides of
// the rectangle and polygon previews (a NaN coordinate giving way, a polygon closing at its start).

#include "sketch/arc_points.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "support/space_circle_points.h"

namespace cad {
namespace {

TEST(PointSequences, ArcsAndCircles) {
    // A sketch arc of 32 steps: 33 points from its start to its end angle.
    std::vector<Vec2> arc;
    append_arc_steps(arc, {1, 2}, 3, 0.0, std::numbers::pi / 2, 32, 0, 32);
    ASSERT_EQ(arc.size(), 33u);
    EXPECT_NEAR(arc.front()[0], 4, 1e-12);
    EXPECT_NEAR(arc.front()[1], 2, 1e-12);
    EXPECT_NEAR(arc.back()[0], 1, 1e-12);
    EXPECT_NEAR(arc.back()[1], 5, 1e-12);

    std::vector<Vec2> open, closed;
    circle_points_open_32(open, {0, 0}, 1);
    circle_points_32(closed, 0, 0, 1);
    ASSERT_EQ(open.size(), 32u);
    ASSERT_EQ(closed.size(), 33u);
    EXPECT_GT(norm(open.back() - open.front()), 0.1) << "no repeated point";
    EXPECT_NEAR(norm(closed.back() - closed.front()), 0.0, 1e-12);

    std::vector<Vec3> triangle;
    cad::test::circle_points_3d(triangle, {0, 0, 0}, 1, {1, 0, 0}, {0, 1, 0}, 2);
    EXPECT_EQ(triangle.size(), 3u) << "at least three points";

    std::vector<Vec2> none;
    append_arc_steps(none, {0, 0}, 1, 0, 1, 8, 5, 4);
    EXPECT_TRUE(none.empty()) << "an empty range";
}

TEST(PreviewSides, RectangleAndPolygon) {
    const auto sides = rectangle_preview_sides({5, 1}, {1, 4});
    const std::array<std::pair<Vec2, Vec2>, 4> expected{
        {{{1, 1}, {5, 1}}, {{5, 1}, {5, 4}}, {{5, 4}, {1, 4}}, {{1, 4}, {1, 1}}}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sides[k].start, expected[k].first) << k;
        EXPECT_EQ(sides[k].end, expected[k].second) << k;
    }
    const auto nan_side = rectangle_preview_sides({std::nan(""), 1}, {3, 4});
    EXPECT_EQ(nan_side[0].start, (Vec2{3, 1})) << "a NaN gives way to the other point";

    const auto triangle = polygon_preview_sides({0, 0}, 2, 0, 2);
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_NEAR(norm(triangle.back().end - triangle.front().start), 0.0, 1e-12) << "closes at start + 2 pi";
}

}  // namespace
}  // namespace cad
