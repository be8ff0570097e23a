// The pure arithmetic of patterns, without a kernel: the fill layouts and their refusals, the
// instance numbering with skipped numbers, the point order of sketch patterns, and reflections.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "features/eval_utils.h"
#include "features/pattern_layout.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

// Expected texts embed the id because each run makes a new one. The comparison further down is for
// the whole string, prefix included.
std::string feature_error(const FeatureId& id, std::string_view message) {
    return fmt::format("feature {} failed: {}", id.debug(), message);
}

TEST(FillPatternLayout, SquareHexAndCircularOffsets) {
    const Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    // A height of 0 still gives one row, and 10 / 5 = 2 steps along x give three places, both ends
    // of the region included.
    auto square = fill_pattern_layout(o, x, y, 10, 0, 5, 0, FillPatternLayout::Square, 0);
    ASSERT_TRUE(square);
    EXPECT_EQ(*square, (std::vector<Vec3>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));

    auto hex = fill_pattern_layout(o, x, y, 10, 10, 5, 0, FillPatternLayout::Hex, 0);
    ASSERT_TRUE(hex);
    // Hex rows lie spacing * sqrt(3) / 2 apart: 5 * 0.8660 = 4.3301, and twice that for the third
    // row. The middle row starts half a spacing in, at 2.5, and holds two places because a third
    // at 12.5 would pass the width of 10. A fourth row at 12.99 would pass the height.
    const double r1 = 4.330127018922193, r2 = 8.660254037844386;
    EXPECT_EQ(*hex,
              (std::vector<Vec3>{
                  {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {2.5, r1, 0}, {7.5, r1, 0}, {0, r2, 0}, {5, r2, 0}, {10, r2, 0}}));

    auto circular = fill_pattern_layout(o, x, y, 10, 10, 5, 0, FillPatternLayout::Circular, 0);
    ASSERT_TRUE(circular);
    ASSERT_EQ(circular->size(), 8u);  // the centre and one ring of ceil(2 pi) = 7
    EXPECT_EQ(circular->front(), (Vec3{0, 0, 0}));
    // Ring places start on the x axis and step by 2 pi / 7 at a radius equal to the spacing. No
    // second ring at radius 10 fits a 10 x 10 region.
    for (std::size_t k = 1; k < 8; ++k) {
        const Vec3& p = (*circular)[k];
        EXPECT_NEAR(norm(p), 5, 1e-12);
        // atan2 answers in -pi..pi, so the expected angle is folded the same way: for k = 5 the
        // angle 8 pi / 7 becomes -6 pi / 7. The loop starts at 1, which keeps the unsigned k - 1
        // from wrapping.
        EXPECT_NEAR(std::atan2(p[1], p[0]), std::remainder(2 * kPi * (k - 1) / 7, 2 * kPi), 1e-12);
    }

    // The margin shrinks the region; the stagger turns both directions; axes need not be unit.
    auto inset = fill_pattern_layout(o, x, y, 20, 10, 5, 5, FillPatternLayout::Square, 0);
    // The margin comes off both sides: 20 - 2 * 5 = 10 and 10 - 2 * 5 = 0, hence three places in
    // one row.
    ASSERT_TRUE(inset);
    EXPECT_EQ(inset->size(), 3u);
    auto turned = fill_pattern_layout(o, Vec3{3, 0, 0}, Vec3{0, 2, 0}, 10, 0, 5, 0, FillPatternLayout::Square, kPi / 2);
    ASSERT_TRUE(turned);
    ASSERT_EQ(turned->size(), 3u);
    // A quarter turn carries the last place from (10, 0) to (0, 10). The axis lengths 3 and 2 do
    // not stretch the spacing. The comparison is not exact because the cosine of a rounded pi / 2
    // is not exactly 0.
    EXPECT_NEAR((*turned)[2][0], 0, 1e-12);
    EXPECT_NEAR((*turned)[2][1], 10, 1e-12);
}

TEST(FillPatternLayout, Refusals) {
    const Vec3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string invalid = "fill pattern has invalid region, margin, or spacing";
    const std::string too_many =
        "fill pattern would place more than 10000 instances; increase the spacing or shrink the region";
    struct Case {
        Vec3 origin, x_axis, y_axis;
        double width, height, spacing, margin;
        FillPatternLayout layout;
        std::string error;
    };
    // Several rows sit on numeric edges. 1e-320 is not zero, but its square underflows to 0, so it
    // counts as a zero axis. A margin of 6 leaves 10 - 12 = -2 of the region. 1e300 / 1e-300
    // overflows to infinity, and must end as a count that is too large, not as a broken
    // conversion. 101 * 101 = 10201 lies just past the limit of 10000.
    const Case cases[] = {
        {o, x, y, 10, 10, 0, 0, FillPatternLayout::Square, invalid},
        {o, x, y, 10, 10, -1, 0, FillPatternLayout::Square, invalid},
        {o, x, y, nan, 10, 1, 0, FillPatternLayout::Square, invalid},
        {o, x, y, 10, 10, 1, -1, FillPatternLayout::Square, invalid},
        {o, x, y, -1, 10, 1, 0, FillPatternLayout::Square, invalid},
        {{inf, 0, 0}, x, y, 10, 10, 1, 0, FillPatternLayout::Square, invalid},
        {o, {0, 0, 0}, y, 10, 10, 1, 0, FillPatternLayout::Square, "fill pattern axes must be non-zero"},
        {o, x, {0, 0, 1e-320}, 10, 10, 1, 0, FillPatternLayout::Hex, "fill pattern axes must be non-zero"},
        {o, x, y, 10, 10, 1, 6, FillPatternLayout::Circular, "fill pattern margin exceeds the region"},
        // A tiny spacing asks for billions of instances (the counts saturate at the u32 range).
        {o, x, y, 100, 100, 1e-9, 0, FillPatternLayout::Square, too_many},
        {o, x, y, 100, 100, 1e-9, 0, FillPatternLayout::Hex, too_many},
        {o, x, y, 100, 100, 1e-9, 0, FillPatternLayout::Circular, too_many},
        {o, x, y, 1e300, 0, 1e-300, 0, FillPatternLayout::Square, too_many},
        // 101 x 101 places.
        {o, x, y, 100, 100, 1, 0, FillPatternLayout::Square, too_many},
    };
    for (const Case& c : cases) {
        auto result =
            fill_pattern_layout(c.origin, c.x_axis, c.y_axis, c.width, c.height, c.spacing, c.margin, c.layout, 0);
        // Stops before error() is read on a result that holds a value. The streamed text tells
        // which row failed.
        ASSERT_FALSE(result.has_value()) << c.error << " / " << static_cast<int>(c.layout);
        EXPECT_EQ(result.error(), c.error);
    }
    // Exactly at the limit: 100 x 100 places.
    auto full = fill_pattern_layout(o, x, y, 99, 99, 1, 0, FillPatternLayout::Square, 0);
    ASSERT_TRUE(full);
    // 99 / 1 + 1 = 100 places a side, 10000 in all: the limit itself is still allowed.
    EXPECT_EQ(full->size(), kMaxPatternInstances);
    // A margin that eats the region up to rounding leaves the seed alone.
    auto seed_only = fill_pattern_layout(o, x, y, 10, 10, 1, 5.00000001, FillPatternLayout::Square, 0);
    // 10 - 2 * 5.00000001 is about -2e-8, which is taken as an empty region, while the -2 left by
    // a margin of 6 above is refused.
    ASSERT_TRUE(seed_only);
    EXPECT_EQ(*seed_only, (std::vector<Vec3>{{0, 0, 0}}));
}

TEST(PatternNumbering, SkipsPointOrderMirrorsAndReflections) {
    const FeatureNode node{.id = FeatureId::new_id(), .name = "LinearPattern1", .def = LinearPattern{}};
    // The seed's number 0 stands second, so a check of the first entry alone would miss it.
    const std::vector<std::uint32_t> with_seed{3, 0};
    auto refused = pattern_skip_check(node, "linear", with_seed);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              feature_error(node.id, "linear pattern cannot skip instance 0: it is the seed feature itself"));
    // The 9 lies beyond the six instances counted below; numbers that match no instance are
    // accepted and have no effect.
    const std::vector<std::uint32_t> skipped{2, 4, 9};
    EXPECT_TRUE(pattern_skip_check(node, "circular", skipped));

    // The counter runs from 1 up to but not including 6. With 2 and 4 skipped, 1, 3 and 5 remain,
    // and an exhausted counter keeps returning nothing.
    InstanceCounter counter{1, 6};
    std::vector<std::uint32_t> seen;
    while (auto i = next_unskipped_instance(counter, skipped)) seen.push_back(*i);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 3, 5}));
    EXPECT_FALSE(next_unskipped_instance(counter, skipped));

    std::vector<Vec2> points{{5, 0}, {0, 0}, {0, 5}, {0, -1}};
    sort_points_xy(points);
    EXPECT_EQ(points, (std::vector<Vec2>{{0, -1}, {0, 0}, {0, 5}, {5, 0}}));
    // A NaN x sorts after every number (before, when its sign bit is set), a NaN y after the
    // numbers of its x; -0 and +0 are the same x, so y decides between them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Vec2> odd{{3, 0}, {nan, 1}, {1, 0}, {2, nan}, {2, 1}, {-nan, 4}, {-0.0, 2}, {0.0, 1}};
    sort_points_xy(odd);
    // NaN compares unequal to itself, so this list is checked entry by entry instead of against an
    // expected vector.
    ASSERT_EQ(odd.size(), 8u);
    EXPECT_TRUE(std::isnan(odd[0][0]) && std::signbit(odd[0][0]));
    EXPECT_TRUE(odd[1][0] == 0 && odd[1][1] == 1);
    EXPECT_TRUE(std::signbit(odd[2][0]) && odd[2][1] == 2);
    EXPECT_EQ(odd[3], (Vec2{1, 0}));
    EXPECT_EQ(odd[4], (Vec2{2, 1}));
    EXPECT_TRUE(odd[5][0] == 2 && std::isnan(odd[5][1]));
    EXPECT_EQ(odd[6], (Vec2{3, 0}));
    EXPECT_TRUE(std::isnan(odd[7][0]) && odd[7][1] == 1);
    std::vector<Vec2> worked{{1, 5}, {0, 7}, {0, 2}};
    sort_points_xy(worked);
    EXPECT_EQ(worked, (std::vector<Vec2>{{0, 2}, {0, 7}, {1, 5}}));

    EXPECT_FALSE(matrix_mirrors(Matrix4::identity()));
    Matrix4 turn;  // a quarter turn about z
    // The numbers are stored column by column: the first four say that x goes to y, the last four
    // hold the shift (7, 8, 9). Neither a turn nor a shift changes handedness.
    turn.m = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    EXPECT_FALSE(matrix_mirrors(turn));
    // Reflecting in a principal plane flips one coordinate, the one across the plane: z for XY, x
    // for YZ, y for XZ.
    for (RefPlane plane : {RefPlane::XY, RefPlane::YZ, RefPlane::XZ})
        EXPECT_TRUE(matrix_mirrors(plane_reflection(plane)));
    const Vec3 p{1, 2, 3};
    EXPECT_EQ(transform_point(plane_reflection(RefPlane::XY), p), (Vec3{1, 2, -3}));
    EXPECT_EQ(transform_point(plane_reflection(RefPlane::YZ), p), (Vec3{-1, 2, 3}));
    EXPECT_EQ(transform_point(plane_reflection(RefPlane::XZ), p), (Vec3{1, -2, 3}));
}

}  // namespace
}  // namespace cad
