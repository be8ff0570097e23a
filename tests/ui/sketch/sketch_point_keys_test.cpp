// Sketch point labels and their projection (the keys themselves: tests/sketch/point_keys_test.cpp):
// - coincident numbering per position, anchor directions shared at a position with an anchor
//   that has none;
// - projection that is all or nothing when a point lies behind the eye.
#include "ui/sketch/sketch_point_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/sketch_label_anchors.h"
#include "support/top_view_camera.h"

namespace cad::ui {
namespace {

using cad::test::anchor_direction_tables;
using cad::test::coincident_point_numbers;
using cad::test::LabelAnchor;
using cad::test::project_label_points;
using cad::test::share_anchor_directions;

// Hand-built inputs go straight into the label helpers, with no sketch or UI session behind them.
// In this case the second point is 1e-7 off in y and still counts as the same position, so the
// four points around (1, 1) get 0, 1, 2, 3 in input order, while (2, 0) starts its own count at 0.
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
        // One bare anchor at (0, 0) switches sharing on for that whole position: the first
        // direction in input order wins, so even "up" gives up its own {0, 1}.
        const LabelAnchor anchors[] = {right, up, bare, alone};
        const auto out = share_anchor_directions(anchors, anchor_direction_tables(anchors));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], std::make_pair(true, Vec2{1, 0})) << i;
        EXPECT_FALSE(out[3].first) << "a bare anchor alone stays without direction";
    }
}

TEST(ProjectLabelPoints, AllOrNothing) {
    const Camera top = cad::test::two_mm_top_view({0, 0, 0});
    const Rect view{{100, 50}, {500, 250}};  // 400 x 200: 2 mm per point
    const Vec2 points[] = {{0, 0}, {20, 10}};
    const auto out = project_label_points(points, {0, 0}, Plane{}, top, view);
    ASSERT_TRUE(out);
    // The sketch origin lands in the middle of the view: (100 + 500) / 2 = 300 and (50 + 250) / 2
    // = 150.
    EXPECT_NEAR((*out)[0].x, 300, 1e-3);
    EXPECT_NEAR((*out)[0].y, 150, 1e-3);
    // At 2 mm per point, 20 mm becomes 10 points to the right and 10 mm becomes 5 points.
    EXPECT_NEAR((*out)[1].x - (*out)[0].x, 10, 1e-3);
    EXPECT_NEAR((*out)[1].y - (*out)[0].y, -5, 1e-3) << "sketch +Y is screen up";
    // The offset is in sketch units too, so 2 mm moves the first point from 300 to 301.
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
