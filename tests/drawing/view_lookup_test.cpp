// Which view box a sheet point belongs to: the widening tolerance, the smallest box winning,
// ties to the lower key, and boxes or points that are not numbers.

#include "drawing/view_lookup.h"

#include <gtest/gtest.h>

#include <limits>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;

using Boxes = std::map<std::uint64_t, SheetBox>;

TEST(ViewBoxAtPoint, FindsTheSmallestWidenedBox) {
    const Boxes boxes{
        {1, {{0, 0}, {100, 50}}},                                    // a large view
        {4, {{10, 10}, {20, 20}}},                                   // a small view inside it
        {7, {{200, 0}, {210, 10}}},                                  // two views of equal area, side by side
        {9, {{205, 0}, {215, 10}}}, {12, {{300, 300}, {300, 300}}},  // a single point
    };
    struct Case {
        Point2 point;
        std::optional<std::uint64_t> view;
    };
    const Case cases[] = {
        {{50, 25}, 1},
        {{15, 15}, 4},             // the small view, though the large one holds it too
        {{20.15, 15}, 4},          // 1.5 % of the small view's width outside it
        {{20.25, 15}, 1},          // 2.5 % outside: back to the large view
        {{-1, 25}, 1},             // 1 % of the width to the left
        {{-3, 25}, std::nullopt},  // 3 % to the left
        {{50, 50.9}, 1},           // 1.8 % of the height above
        {{50, -1.1}, std::nullopt},
        {{207, 5}, 7},  // equal areas: the lower key
        {{212, 5}, 9},
        {{300 + 0.9e-6, 300 - 0.9e-6}, 12},
        {{300 + 1.1e-6, 300}, std::nullopt},
        {{kNaN, 25}, std::nullopt},
        {{50, kNaN}, std::nullopt},
        {{1000, 1000}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(view_box_at_point(boxes, c.point), c.view);
    }
    EXPECT_EQ(view_box_at_point({}, {0, 0}), std::nullopt);
}

TEST(ViewBoxAtPoint, BoxesThatAreNotNumbersMatchNothing) {
    const Boxes boxes{
        {1, {{kNaN, 0}, {10, 10}}},
        {2, {{0, 0}, {10, kNaN}}},
        {3, {{0, 0}, {100, 100}}},
    };
    EXPECT_EQ(view_box_at_point(boxes, {5, 5}), 3u);
}

TEST(ViewBoxAtPoint, AreasCompareInTheTotalOrder) {
    // Two flat boxes on y = 0: the second's area is minus zero (0 - -0 is +0, -0 - +0 is -0), which
    // comes before plus zero.
    const Boxes boxes{
        {1, {{0, 0.0}, {10, 0.0}}},
        {2, {{0, 0.0}, {10, -0.0}}},
    };
    EXPECT_EQ(view_box_at_point(boxes, {5, 0}), 2u);
}

}  // namespace
}  // namespace cad
