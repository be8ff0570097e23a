// The point mappings and candidate lists that broken, detail and standard views, the free-area
// layout, the rescale and the view editor build element by element.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "drawing/free_area.h"
#include "drawing/sheet_rescale.h"
#include "drawing/standard_views.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_ownership.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"
#include "support/view_ownership_steps.h"

namespace cad {
namespace {

using cad::test::kNaN;

// Each interval is a start and an end along the axis in unbroken coordinates; the gap is what
// stays open in its place once the break is drawn.
BrokenViewSpec breaks(BreakAxis axis, std::vector<std::pair<double, double>> intervals, double gap) {
    return BrokenViewSpec{axis, std::move(intervals), gap, BreakStyle::Straight};
}

// A break moves only the points at or past its end, by its length less the gap: 30 - 10 - 5 = 15,
// so 40 becomes 25. A point inside a break is shifted by the earlier breaks alone: with two breaks
// 60 becomes 45, while 80 passes both and becomes 50.
TEST(ViewPointMappings, CompressShiftsPointsPastEachWholeBreak) {
    const struct {
        BrokenViewSpec def;
        std::vector<Point2> in;
        std::vector<Point2> out;
    } cases[] = {
        {breaks(BreakAxis::Horizontal, {{10, 30}}, 5), {{5, 1}, {20, 2}, {40, 3}}, {{5, 1}, {20, 2}, {25, 3}}},
        {breaks(BreakAxis::Vertical, {{10, 30}}, 5), {{1, 5}, {2, 20}, {3, 40}}, {{1, 5}, {2, 20}, {3, 25}}},
        // On a break's start nothing moves, on its end the whole break less the gap is removed.
        {breaks(BreakAxis::Horizontal, {{10, 30}, {50, 70}}, 5),
         {{10, 0}, {30, 0}, {60, 0}, {80, 0}},
         {{10, 0}, {15, 0}, {45, 0}, {50, 0}}},
        {breaks(BreakAxis::Horizontal, {}, 5), {{5, 1}, {40, 3}}, {{5, 1}, {40, 3}}},
        // A point that is not finite is dropped, the others keep their order.
        {breaks(BreakAxis::Horizontal, {{10, 30}}, 5),
         {{40, 0}, {kNaN, 0}, {0, INFINITY}, {35, 1}},
         {{25, 0}, {20, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(compress_break_points(c.in, c.def), c.out);
}

// A shift applies from slightly below its position, so a coordinate that rounding left a hair
// short still moves: 1e-10 short is accepted, 1e-8 short is not.
TEST(ViewPointMappings, ExpandShiftsFromJustBelowEachPosition) {
    const BrokenViewSpec def = breaks(BreakAxis::Horizontal, {{10, 30}}, 5);
    const std::vector<BreakShift> shifts{{100, 7}};
    const auto out = expand_break_points(std::vector<Point2>{{100 - 1e-10, 1}, {100 - 1e-8, 2}, {150, 3}}, shifts, def);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (Point2{100 - 1e-10 + 7, 1}));
    EXPECT_EQ(out[1], (Point2{100 - 1e-8, 2}));
    EXPECT_EQ(out[2], (Point2{157, 3}));
    const std::vector<Point2> points{{5, 1}, {500, 2}};
    // With no shifts the points come back unchanged, even (500, 2), which lies past the
    // definition's break: the list decides the shifts, not the intervals.
    EXPECT_EQ(expand_break_points(points, {}, def), points);
}

// Each shift stands where a break's end is drawn: 30 - 15 = 15 for the first and 70 - 30 = 40 for
// the second, both giving back 15. The points avoid the inside of the breaks, where the way back
// is not unique: 20 stays at 20 when compressed but would expand to 35.
TEST(ViewPointMappings, ShiftListUndoesTheCompressionOutsideTheBreaks) {
    const BrokenViewSpec def = breaks(BreakAxis::Vertical, {{10, 30}, {50, 70}}, 5);
    EXPECT_EQ(break_shift_list(def), (std::vector<BreakShift>{{15, 15}, {40, 15}}));
    const std::vector<Point2> whole{{1, 0}, {2, 10}, {3, 30}, {4, 40}, {5, 50}, {6, 70}, {7, 90}};
    const ComponentId component = test::fixed_id<ComponentId>(9);
    const std::vector<ViewEdge> broken{ViewEdge{compress_break_points(whole, def), false, 42, component}};
    const auto restored = expand_break_edges(broken, break_shift_list(def), def);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].points, whole);
    EXPECT_FALSE(restored[0].visible);
    EXPECT_EQ(restored[0].component, component);
    // Visibility and component survive the expansion, but the source edge id 42 is dropped.
    EXPECT_FALSE(restored[0].source_edge_id);
}

TEST(ViewPointMappings, DetailAndStandardViewPoints) {
    // A point's offset from the centre is doubled and added to the placement: (12, 9) is (2, -1)
    // off and lands at (104, 48). The check for finite values must come after the scaling, because
    // 1e308 is finite itself and overflows only when doubled.
    EXPECT_EQ(detail_points(std::vector<Point2>{{12, 9}, {10, 10}, {1e308, 0}, {kNaN, 0}}, {10, 10}, 2, {100, 50}),
              (std::vector<Point2>{{104, 48}, {100, 50}}));
    // The standard views drop nothing: what they place was measured already.
    const auto placed = scale_offset_points(std::vector<Point2>{{1, 2}, {kNaN, 0}}, 3, {10, 20});
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], (Point2{13, 26}));
    EXPECT_TRUE(std::isnan(placed[1].x));
}

// The counts are steps, not points, so both ends are included: 10 and 3 steps give 11 x 4. All y
// values of one x come before the next x, which puts (3, 3) at index 4, and zero steps still leave
// the start point.
TEST(ViewPointMappings, PlacementGridAndPairsRunTheirFirstListSlowest) {
    // A free area of 10.5 x 3.2 at a step of 1: 11 x 4 candidates.
    const auto grid = placement_grid({2, 3}, 1, static_cast<std::size_t>(std::floor(10.5)),
                                     static_cast<std::size_t>(std::floor(3.2)));
    ASSERT_EQ(grid.size(), 44u);
    EXPECT_EQ(grid[0], (Point2{2, 3}));
    EXPECT_EQ(grid[1], (Point2{2, 4}));
    EXPECT_EQ(grid[4], (Point2{3, 3}));
    EXPECT_EQ(grid.back(), (Point2{12, 6}));
    EXPECT_EQ(placement_grid({0, 0}, 2, 0, 0), (std::vector<Point2>{{0, 0}}));

    EXPECT_EQ(placement_pairs(std::vector<double>{1, 2}, std::vector<double>{5, 6, 7}),
              (std::vector<Point2>{{1, 5}, {1, 6}, {1, 7}, {2, 5}, {2, 6}, {2, 7}}));
    EXPECT_TRUE(placement_pairs(std::vector<double>{1, 2}, {}).empty());
}

// Here the name is not enough; the definition decides. The label stands at the placement plus (10,
// 3), so (40, 50) gives (50, 53), and it keeps the id of its view.
TEST(ViewPointMappings, SectionLabelsComeOnlyFromSectionViews) {
    std::vector<DrawingView> views(3);
    views[0] = {.id = 1, .name = "SECTION B-B"};  // named like one, but no section
    views[1] = {.id = 3, .name = "SECTION A-A"};
    views[1].section = SectionViewSpec{};
    views[1].section->placement = {40, 50};
    views[2] = {.id = 5, .name = "Front"};
    const auto labels = section_view_labels(views);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].view, 3u);
    EXPECT_EQ(labels[0].entity, DrawingEntity(drawing_entity::Text{{50, 53}, "SECTION A-A", 3.0, 0.0, TextRole::Auto}));
}

TEST(ViewPointMappings, ViewEditorLookupsAndOwnedPositions) {
    std::vector<DrawingView> views(4);
    for (std::size_t k = 0; k < views.size(); ++k) views[k].id = 10 + k;
    // The lookup refuses even ids; those views are left out, and the rest stay in page order, each
    // paired with its id.
    const auto answers = view_lookups(views, [](ViewId id) -> std::optional<std::string> {
        if (id % 2 == 0) return std::nullopt;
        return "view " + std::to_string(id);
    });
    EXPECT_EQ(answers, (std::vector<std::pair<ViewId, std::string>>{{11, "view 11"}, {13, "view 13"}}));

    SheetOwners owners{{{0, 1}, 2}, {{1, 4}, 3}, {{2, 0}, 2}, {{0, 7}, 2}};
    // The owners are moved in and must not be read afterwards, hence the separate map further
    // down. Sorting first keeps the check independent of the order in which the positions come
    // back.
    auto positions = view_geometry_positions(std::move(owners), 2);
    std::ranges::sort(positions, {}, [](const SheetPosition& p) { return std::pair{p.layer, p.entity}; });
    EXPECT_EQ(positions, (std::vector<SheetPosition>{{0, 1}, {0, 7}, {2, 0}}));

    const SheetOwners more{{{0, 1}, 2}, {{1, 4}, 3}, {{2, 0}, 5}, {{0, 7}, 2}};
    const auto by_key = [](std::vector<SheetPosition> v) {
        std::ranges::sort(v, {}, [](const SheetPosition& p) { return std::pair{p.layer, p.entity}; });
        return v;
    };
    EXPECT_EQ(by_key(view_entry_keys(more, 3)), (std::vector<SheetPosition>{{1, 4}}));
    EXPECT_TRUE(view_entry_keys(more, 9).empty());
    // The result joins the entries of all the given views; 9 owns nothing and adds nothing.
    EXPECT_EQ(by_key(views_entry_keys(more, {2, 5, 9})), (std::vector<SheetPosition>{{0, 1}, {0, 7}, {2, 0}}));
    EXPECT_TRUE(views_entry_keys(more, {}).empty());
}

}  // namespace
}  // namespace cad
