// The flat-pattern sheet: outline loops, hole circles and slot stadiums in PROFILE, bend lines and
// their notes, and the failures that stop it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "file_io/flat_pattern_sheet.h"

namespace cad {
namespace {

namespace de = drawing_entity;
// Checks how a flat pattern becomes a drawing sheet with three layers in fixed order: PROFILE,
// BEND and NOTES. The tests start from one shared plate without bends, then add bend lines or
// spoil a value, so each expectation rests on that fixture's numbers. Successful layouts are
// compared entity by entity, order included, while refused patterns are compared by their exact
// error text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

FlatPattern plate() {
    FlatPattern p;
    p.loops = {FlatLoop{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true}, FlatLoop{{{1, 1}, {2, 1}, {2, 2}}, true},
               FlatLoop{{{5, 5}, {6, 5}, {6, 6}}, true}, FlatLoop{{{0, 60}, {10, 60}, {10, 70}}, false}};
    p.outline_loop_count = 1;
    // The 1 here and the 2 in the slot match the indices of the two triangular loops, which the
    // expected PROFILE replaces with a circle and a stadium.
    p.holes = {FlatHole{{20, 20}, 1, 3}};
    p.slots = {FlatSlot{{0, 0}, 2, 6, 20, 0}};
    return p;
}

TEST(FlatPatternSheet, ProfileItemsAndEmptyBendLayers) {
    auto sheet = build_flat_pattern_sheet(plate());
    ASSERT_TRUE(sheet) << sheet.error().text();
    ASSERT_EQ(sheet->layers.size(), 3u);
    EXPECT_EQ(sheet->layers[0].name, "PROFILE");
    // With no bends, both layers are still present, just empty.
    EXPECT_EQ(sheet->layers[1], (Layer{"BEND", {}}));
    EXPECT_EQ(sheet->layers[2], (Layer{"NOTES", {}}));
    constexpr double kQuarter = std::numbers::pi / 2;
    // The slot's 6 gives end arcs of radius 3, and its 20 is the distance between arc centres,
    // hence x from -10 to 10. Its four pieces run counter-clockwise, each starting where the last
    // ended.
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
    FlatPattern p = plate();
    p.bend_lines = {BendLine{{0, 0}, {100, 0}, 90, 1, false}, BendLine{{10, 10}, {10, 30}, 87.5, 0.8, true},
                    BendLine{{0, 0}, {0, 10}, -0.0, kNaN, false}};
    auto sheet = build_flat_pattern_sheet(p);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->layers[1].entities.size(), 3u);
    // Each note sits 2 right of and 2 above its line's midpoint: (0,0) to (100,0) gives (52,2).
    // The final flag selects DOWN, and an angle of -0.0 prints without its sign.
    EXPECT_EQ(sheet->layers[2].entities,
              (std::vector<DrawingEntity>{de::Text{{52, 2}, "UP 90\u00b0 R1", 2.5, 0, TextRole::Auto},
                                          de::Text{{12, 22}, "DOWN 87.5\u00b0 R0.8", 2.5, 0, TextRole::Auto},
                                          // The radius is not checked; it prints as nothing.
                                          de::Text{{2, 7}, "UP 0\u00b0 R", 2.5, 0, TextRole::Auto}}));
}

TEST(FlatPatternSheet, Failures) {
    struct Case {
        FlatPattern pattern;
        const char* message;
    };
    FlatPattern two_points = plate();
    two_points.loops[0].points.resize(2);
    // The NaN bend is a second fault; expecting the outline message pins that loops are checked
    // before bends.
    two_points.bend_lines = {BendLine{{kNaN, 0}, {1, 1}, 90, 1, false}};
    FlatPattern bad_point = plate();
    // Loop 3 is open and lies past the outline count, yet its points must be finite too.
    bad_point.loops[3].points[1][1] = kNaN;
    FlatPattern bad_angle = plate();
    bad_angle.bend_lines = {BendLine{{0, 0}, {1, 1}, 90, 1, false}, BendLine{{0, 0}, {1, 1}, kNaN, 1, false}};
    const std::vector<Case> cases{
        {two_points, "flat-pattern drawing: outline needs at least three points"},
        {bad_point, "flat-pattern drawing: outline point is not finite"},
        {bad_angle, "flat-pattern drawing: bend geometry is not finite"},
    };
    for (const Case& c : cases) {
        auto sheet = flat_pattern_drawing(c.pattern);
        ASSERT_FALSE(sheet) << c.message;
        EXPECT_EQ(sheet.error().text(), c.message);
    }
}

}  // namespace
}  // namespace cad
