// The flat-pattern sheet: outline loops, hole circles and slot stadiums in PROFILE, bend lines and
// their notes, and the failures that stop it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "drawing/flat_pattern_sheet.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::kNaN;

using Item = FlatViewItem;

// An outline, a round hole, a slot of width 6 and length 20 at angle 0 on the origin, and an open
// loop, as the sheet-metal geometry hands them over.
std::vector<FlatViewItem> items() {
    return {Item{Item::Ring{FlatLoop{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true}}},
            Item{Item::RoundHole{3, {20, 20}}}, Item{Item::SlotCutout{20, 6, 0, {0, 0}}},
            Item{Item::Ring{FlatLoop{{{0, 60}, {10, 60}, {10, 70}}, false}}}};
}

FlatLoop rect(double x0, double y0, double x1, double y1) {
    return FlatLoop{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
}

FlatLoop circle(Vec2 c, double r) {
    FlatLoop loop;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * std::numbers::pi * i / 64;
        loop.points.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
    }
    return loop;
}

TEST(FlatPatternSheet, ProfileItemsAndEmptyBendLayers) {
    auto sheet = flat_items_sheet(items(), {});
    ASSERT_TRUE(sheet) << sheet.error().text();
    ASSERT_EQ(sheet->layers.size(), 3u);
    EXPECT_EQ(sheet->layers[0].name, "PROFILE");
    EXPECT_EQ(sheet->layers[1], (Layer{"BEND", {}}));
    EXPECT_EQ(sheet->layers[2], (Layer{"NOTES", {}}));
    constexpr double kQuarter = std::numbers::pi / 2;
    EXPECT_EQ(sheet->layers[0].entities,
              (std::vector<DrawingEntity>{
                  de::Polyline{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true, std::nullopt, {}},
                  de::Circle{{20, 20}, 3},
                  de::Line{{-10, -3}, {10, -3}},
                  de::Arc{{10, 0}, 3, -kQuarter, kQuarter, false},
                  de::Line{{10, 3}, {-10, 3}},
                  de::Arc{{-10, 0}, 3, kQuarter, 3 * kQuarter, false},
                  de::Polyline{{{0, 60}, {10, 60}, {10, 70}}, false, std::nullopt, {}},
              }));
}

TEST(FlatPatternSheet, BendLinesAndNotes) {
    const std::vector<BendLine> bends = {BendLine{{0, 0}, {100, 0}, 90, 1, false},
                                         BendLine{{10, 10}, {10, 30}, 87.5, 0.8, true},
                                         BendLine{{0, 0}, {0, 10}, -0.0, kNaN, false}};
    auto sheet = flat_items_sheet(items(), bends);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->layers[1].entities.size(), 3u);
    EXPECT_EQ(sheet->layers[2].entities,
              (std::vector<DrawingEntity>{de::Text{{52, 2}, "UP 90\u00b0 R1", 2.5, 0, TextRole::Auto},
                                          de::Text{{12, 22}, "DOWN 87.5\u00b0 R0.8", 2.5, 0, TextRole::Auto},
                                          // The radius is not checked; it prints as nothing.
                                          de::Text{{2, 7}, "UP 0\u00b0 R", 2.5, 0, TextRole::Auto}}));
}

TEST(FlatPatternSheet, Failures) {
    struct Case {
        std::vector<FlatViewItem> items;
        std::vector<BendLine> bends;
        const char* message;
    };
    std::vector<FlatViewItem> two_points = items();
    std::get<Item::Ring>(two_points[0].item).loop.points.resize(2);
    std::vector<FlatViewItem> bad_point = items();
    std::get<Item::Ring>(bad_point[3].item).loop.points[1][1] = kNaN;
    const std::vector<Case> cases{
        // The outline fails before the bad bend behind it is looked at.
        {two_points,
         {BendLine{{kNaN, 0}, {1, 1}, 90, 1, false}},
         "flat-pattern drawing: outline needs at least three points"},
        {bad_point, {}, "flat-pattern drawing: outline point is not finite"},
        {items(),
         {BendLine{{0, 0}, {1, 1}, 90, 1, false}, BendLine{{0, 0}, {1, 1}, kNaN, 1, false}},
         "flat-pattern drawing: bend geometry is not finite"},
    };
    for (const Case& c : cases) {
        auto sheet = flat_items_sheet(c.items, c.bends);
        ASSERT_FALSE(sheet) << c.message;
        EXPECT_EQ(sheet.error().text(), c.message);
    }
}

// A real pattern through the sheet-metal geometry: the plate's outline, its round hole cut out as
// a circle, a bend with its note; a pattern the geometry refuses passes its error on.
TEST(FlatPatternSheet, PatternThroughTheSheetMetalGeometry) {
    FlatPattern p;
    p.loops = {rect(0, 0, 100, 50), circle({20, 25}, 5)};
    p.outline_loop_count = 1;
    p.cutout_loops = {1};
    p.holes = {FlatHole{{20, 25}, 1, 5}};
    p.bend_lines = {BendLine{{50, 0}, {50, 50}, 90, 1, false}};
    auto sheet = flat_pattern_drawing(p);
    ASSERT_TRUE(sheet) << sheet.error().text();
    const auto& profile = sheet->layers[0].entities;
    ASSERT_EQ(profile.size(), 2u);
    const auto* outline = std::get_if<de::Polyline>(&profile[0]);
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->closed);
    EXPECT_EQ(outline->points.size(), 4u);
    EXPECT_EQ(profile[1], DrawingEntity(de::Circle{{20, 25}, 5}));
    EXPECT_EQ(sheet->layers[2].entities,
              (std::vector<DrawingEntity>{de::Text{{52, 27}, "UP 90\u00b0 R1", 2.5, 0, TextRole::Auto}}));

    FlatPattern empty;
    auto refused = flat_pattern_drawing(empty);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), flat_pattern_view_geometry(empty).error().text());
}

}  // namespace
}  // namespace cad
