// Free room on a sheet: the content offset through its three stages, the empty rectangles of an
// area, the raster outline of boxes and the free positions near a target.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "drawing/free_area.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

void expect_rects(const std::vector<SheetRect>& got, const std::vector<SheetRect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(got[i].min_x, want[i].min_x);
        EXPECT_DOUBLE_EQ(got[i].min_y, want[i].min_y);
        EXPECT_DOUBLE_EQ(got[i].max_x, want[i].max_x);
        EXPECT_DOUBLE_EQ(got[i].max_y, want[i].max_y);
    }
}

TEST(PlaceContentInFreeArea, RefusesMissingOrUnboundedContent) {
    const PlacementArea area{{}, {0, 0, 100, 100}};
    EXPECT_FALSE(place_content_in_free_area(area, {}));
    const std::vector<SheetRect> infinite{{0, 0, kInf, 10}};
    EXPECT_FALSE(place_content_in_free_area(area, infinite));
    // A NaN coordinate gives way to the other items; only NaN everywhere leaves no box.
    const std::vector<SheetRect> partly_nan{{kNaN, 0, 10, 10}, {0, 0, 20, 10}};
    EXPECT_TRUE(place_content_in_free_area(area, partly_nan));
    const std::vector<SheetRect> all_nan{{kNaN, kNaN, kNaN, kNaN}};
    EXPECT_FALSE(place_content_in_free_area(area, all_nan));
    // An unbounded region would give an infinite offset.
    const std::vector<SheetRect> item{{0, 0, 10, 10}};
    EXPECT_FALSE(place_content_in_free_area({{}, {0, 0, kInf, 100}}, item));
    EXPECT_FALSE(place_content_in_free_area({{{50, 50, 60, 60}}, {0, 0, 100, kNaN}}, item));
}

TEST(PlaceContentInFreeArea, CentresInRegionWithinFitTolerance) {
    const PlacementArea area{{}, {0, 0, 100, 50}};
    struct Case {
        double width;
        bool fits;
    } cases[] = {{20, true}, {100 + 0.5e-6, true}, {100 + 2e-6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const std::vector<SheetRect> items{{10, 10, 10 + c.width, 20}};
        const auto offset = place_content_in_free_area(area, items);
        ASSERT_EQ(offset.has_value(), c.fits);
        if (!c.fits) continue;
        EXPECT_NEAR(offset->x, (100 - c.width) / 2 - 10, 1e-9);
        EXPECT_NEAR(offset->y, 20 - 10, 1e-9);
    }
}

TEST(PlaceContentInFreeArea, PrefersTheLargestFreeRectangleOverTheMiddle) {
    // Full-height blocks split the region into 0..90, 105..190 (nearest the middle) and 205..300.
    const PlacementArea area{{{95, -10, 100, 110}, {195, -10, 200, 110}}, {0, 0, 300, 100}};
    const std::vector<SheetRect> items{{0, 0, 20, 20}};
    const auto offset = place_content_in_free_area(area, items);
    ASSERT_TRUE(offset);
    EXPECT_DOUBLE_EQ(offset->x, 205 + (95 - 20) / 2.0);
    EXPECT_DOUBLE_EQ(offset->y, 40);
}

TEST(PlaceContentInFreeArea, ObstaclesKeepTheirMargin) {
    // The block ends at x 10 and grows to 15: 85 mm fit exactly beside it (touching is free),
    // 86 mm would come within 4 mm of it and fit nowhere.
    const PlacementArea area{{{0, 0, 10, 30}}, {0, 0, 100, 30}};
    const std::vector<SheetRect> fits{{0, 0, 85, 10}};
    const auto offset = place_content_in_free_area(area, fits);
    ASSERT_TRUE(offset);
    EXPECT_DOUBLE_EQ(offset->x, 15);
    const std::vector<SheetRect> too_wide{{0, 0, 86, 10}};
    EXPECT_FALSE(place_content_in_free_area(area, too_wide));
}

TEST(PlaceContentInFreeArea, ObstacleMaySitInAGapOfTheContent) {
    // No free rectangle holds the 100 mm wide pair of views, but the block fits between them.
    const PlacementArea area{{{45, 0, 55, 40}}, {0, 0, 100, 40}};
    const std::vector<SheetRect> items{{0, 0, 30, 10}, {70, 0, 100, 10}};
    const auto offset = place_content_in_free_area(area, items);
    ASSERT_TRUE(offset);
    EXPECT_DOUBLE_EQ(offset->x, 0);
    EXPECT_DOUBLE_EQ(offset->y, 15);
}

TEST(PlaceContentInFreeArea, RasterScanFindsRoomEdgeCandidatesMiss) {
    // A comb: two teeth of content 10 mm apart, each straddling a block that only the raster
    // outline clears; the edge candidates all put an item on a block.
    const PlacementArea area{{{30, 0, 32, 10}, {72, 0, 74, 10}}, {0, 0, 120, 60}};
    const std::vector<SheetRect> items{{0, 0, 20, 60}, {36, 0, 56, 60}, {80, 0, 100, 60}};
    // Offsets 1 to 5 clear both blocks; the scan tries the middle (10) first and 5 is nearest.
    const auto offset = place_content_in_free_area(area, items);
    ASSERT_TRUE(offset);
    EXPECT_DOUBLE_EQ(offset->x, 5);
    EXPECT_DOUBLE_EQ(offset->y, 0);
}

TEST(FreeRectangles, FourMaximalRectanglesAroundABlockLargestFirst) {
    const SheetRect region{0, 0, 100, 60};
    const std::vector<SheetRect> want{{55, 0, 100, 60}, {0, 35, 100, 60}, {0, 0, 35, 60}, {0, 0, 100, 15}};
    expect_rects(free_rectangles({{{40, 20, 50, 30}}, region}), want);
    // The same block twice gives each rectangle once.
    expect_rects(free_rectangles({{{40, 20, 50, 30}, {40, 20, 50, 30}}, region}), want);
}

TEST(FreeRectangles, RegionWithoutObstaclesOrWithoutArea) {
    expect_rects(free_rectangles({{}, {0, 0, 10, 5}}), {{0, 0, 10, 5}});
    EXPECT_TRUE(free_rectangles({{}, {0, 0, 10, 0}}).empty());
    EXPECT_TRUE(free_rectangles({{{1, 1, 2, 2}}, {10, 0, 0, 5}}).empty());
}

TEST(FootprintRectangles, MergesCellsIntoRectangles) {
    expect_rects(footprint_rectangles(std::vector<SheetRect>{{0, 0, 10.2, 3}}, {0, 0}, 10.2, 3), {{0, 0, 11, 3}});
    expect_rects(footprint_rectangles(std::vector<SheetRect>{{0, 0, 2, 2}, {5, 0, 7, 2}}, {0, 0}, 7, 2),
                 {{0, 0, 2, 2}, {5, 0, 7, 2}});
    // An L shape: the foot closes when the rows narrow, the stem at the end.
    expect_rects(footprint_rectangles(std::vector<SheetRect>{{0, 0, 10, 2}, {0, 0, 2, 10}}, {0, 0}, 10, 10),
                 {{0, 0, 10, 2}, {0, 2, 2, 10}});
    // Relative to the origin; a degenerate item still marks a cell.
    expect_rects(footprint_rectangles(std::vector<SheetRect>{{13, 24, 13, 24}}, {10, 20}, 5, 5), {{3, 4, 4, 5}});
}

TEST(FootprintRectangles, OversizedContentIsSqueezedIntoTheRasterLimit) {
    const auto rects = footprint_rectangles(std::vector<SheetRect>{{0, 0, 1e7, 1}}, {0, 0}, 1e7, 1);
    expect_rects(rects, {{0, 0, 4000, 1}});
    EXPECT_EQ(footprint_rectangles(std::vector<SheetRect>{{0, 0, 1, 1}}, {0, 0}, kNaN, -3).size(), 1u);
}

TEST(FreePositions, NearestFirstWithSpacingAndCount) {
    const PlacementArea area{{}, {0, 0, 20, 10}};
    const Point2 target{10, 5};
    auto positions = free_positions(area, {}, 4, 4, target, 0, 1);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], (Point2{8, 3}));
    // Equal distances keep the scan order: rows bottom up, left to right.
    EXPECT_EQ(free_positions(area, {}, 4, 4, target, 0, 3), (std::vector<Point2>{{8, 3}, {8, 2}, {7, 3}}));
    EXPECT_EQ(free_positions(area, {}, 4, 4, target, 5, 3), (std::vector<Point2>{{8, 3}, {4, 0}, {12, 0}}));
}

TEST(FreePositions, LongWalksKeepNearestFirstAndScanOrder) {
    // Far more positions than one ordering chunk, many at equal distances.
    const Point2 target{100, 50};
    const auto positions = free_positions({{}, {0, 0, 200, 100}}, {}, 4, 4, target, 0, 5000);
    ASSERT_EQ(positions.size(), 5000u);
    const auto key = [&](Point2 p) {
        return (p.x + 2 - target.x) * (p.x + 2 - target.x) + (p.y + 2 - target.y) * (p.y + 2 - target.y);
    };
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const Point2 a = positions[i - 1], b = positions[i];
        ASSERT_LE(key(a), key(b)) << i;
        if (key(a) == key(b)) {
            ASSERT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << i;
        }
    }
}

TEST(FreePositions, ReservedAndInflatedObstaclesBlockCells) {
    const std::vector<SheetRect> reserved{{6, 1, 14, 9}};
    EXPECT_EQ(free_positions({{}, {0, 0, 20, 10}}, reserved, 4, 4, {10, 5}, 0, 2),
              (std::vector<Point2>{{2, 3}, {14, 3}}));
    // A 2 mm block grows to 12 mm and leaves only the two ends.
    EXPECT_EQ(free_positions({{{9, 4, 11, 6}}, {0, 0, 20, 10}}, {}, 4, 4, {10, 5}, 0, 5),
              (std::vector<Point2>{{0, 3}, {16, 3}, {0, 2}, {16, 2}, {0, 4}}));
}

TEST(FreePositions, RefusesUnusableSizes) {
    const PlacementArea area{{}, {0, 0, 20, 10}};
    struct Case {
        double w, h;
        std::uint64_t count;
    } cases[] = {{0, 4, 3}, {-2, 4, 3}, {4, -1, 3}, {kNaN, 4, 3}, {4, kInf, 3}, {21, 4, 3}, {4, 11, 3}, {4, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " count " << c.count);
        EXPECT_TRUE(free_positions(area, {}, c.w, c.h, {10, 5}, 0, c.count).empty());
    }
    EXPECT_TRUE(free_positions({{}, {0, 0, kInf, 10}}, {}, 4, 4, {10, 5}, 0, 3).empty());
    EXPECT_TRUE(free_positions({{}, {0, 0, kNaN, 10}}, {}, 4, 4, {10, 5}, 0, 3).empty());
}

}  // namespace
}  // namespace cad
