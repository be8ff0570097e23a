// The search for a free spot for a detail circle's callout text.

#include "drawing/detail_callout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cad {
namespace {

const CalloutCircle kCircle{{10, 20}, 5};
const CalloutBox kBox{8, 2};
constexpr double kSigma = 2;

std::optional<Point2> place(std::span<const SheetRect> occupied, double sigma = kSigma) {
    return place_detail_callout(kCalloutDirectionsDeg, kCircle, kBox, sigma, occupied);
}

SheetRect box_at(Point2 spot) { return {spot.x, spot.y, spot.x + kBox.width, spot.y + kBox.height}; }

TEST(DetailCallout, SpotSitsBesideTheCircleAlongItsDirection) {
    // Straight right: the radius, a gap of one paper unit (0.5 model units at σ = 2) and half the
    // box's width; centred vertically on the circle.
    const auto right = try_callout_spot(0, 1, kCircle, kBox, kSigma, {});
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->x, 10 + 5 + 0.5 + 4 - 4, 1e-12);
    EXPECT_NEAR(right->y + kBox.height / 2, 20, 1e-12);
    // Straight up at factor 2.2: the gap and the half height both grow by the factor.
    const auto up = try_callout_spot(90, 2.2, kCircle, kBox, kSigma, {});
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->x + kBox.width / 2, 10, 1e-12);
    EXPECT_NEAR(up->y + kBox.height / 2, 20 + 5 + 1.1 + 2.2, 1e-12);
}

TEST(DetailCallout, OverlapIgnoresTouchingAndTinyOverlaps) {
    const Point2 spot{0, 0};
    const struct {
        SheetRect occupied;
        bool overlaps;
    } cases[] = {
        {{8, 0, 12, 2}, false},                                  // right edge on its left edge
        {{8 - 1e-10, 0, 12, 2}, false},                          // overlapping by less than 1e-9
        {{8 - 1e-8, 0, 12, 2}, true},   {{-5, 2, 5, 4}, false},  // top edge on its bottom edge
        {{-5, -3, 0, 4}, false},                                 // left edge on its right edge
        {{2, 0.5, 3, 1}, true},                                  // inside
        {{-10, -10, 20, 20}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callout_box_overlaps(spot, kBox, std::span(&c.occupied, 1)), c.overlaps)
            << c.occupied.min_x << " " << c.occupied.min_y;
}

TEST(DetailCallout, FirstFreeTryWinsInDirectionThenDistanceOrder) {
    const auto first = try_callout_spot(45, 1, kCircle, kBox, kSigma, {});
    ASSERT_TRUE(first);
    EXPECT_EQ(place({}), first);

    // The nearest spot at 45 degrees taken: the farther ones there come before other directions;
    // the one at factor 1.6 still overlaps it, the one at 2.2 is clear.
    const SheetRect taken = box_at(*first);
    EXPECT_FALSE(try_callout_spot(45, 1.6, kCircle, kBox, kSigma, std::span(&taken, 1)));
    EXPECT_EQ(place(std::span(&taken, 1)), try_callout_spot(45, 2.2, kCircle, kBox, kSigma, {}));

    // Everything above the circle's centre taken: 45 and 135 fail at every factor, -45 is next.
    const SheetRect above{-100, 20, 100, 100};
    EXPECT_EQ(place(std::span(&above, 1)), try_callout_spot(-45, 1, kCircle, kBox, kSigma, {}));

    const SheetRect all{-1000, -1000, 1000, 1000};
    EXPECT_FALSE(place(std::span(&all, 1)));
}

TEST(DetailCallout, ScaleWithoutASpotIsNoFreeSpot) {
    // A zero or not-a-number scale puts the box nowhere; an overlap test there always fails,
    // which must not read as free.
    EXPECT_FALSE(place({}, 0));
    EXPECT_FALSE(place({}, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(
        place_detail_callout(kCalloutDirectionsDeg, kCircle, {std::numeric_limits<double>::infinity(), 2}, kSigma, {}));
}

}  // namespace
}  // namespace cad
