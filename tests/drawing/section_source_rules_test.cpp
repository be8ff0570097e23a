// What a section asks of its name and source: names without control characters (an undecodable
// byte is none), a Sweep counted only while active before the rollback bar, and the point right
// of a cutting line (below a level one) a section placed to its right is seen from.
#include "drawing/section_source_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace cad {
namespace {

TEST(SectionSourceRules, UsableNames) {
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"SECTION A-A", true}, {"Schnitt Ä", true}, {"", false},     {"A\tB", false},
        {"A\x7f", false},      {"A\u0085B", false}, {"A\xff", true}, {"\u00a0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(usable_section_name(c.name), c.usable) << c.name;
}

TEST(SectionSourceRules, ASweepCountsWhileActiveBeforeTheRollbackBar) {
    Document part;
    part.features.push_back(FeatureNode{FeatureId::new_id(), "Extrude1", ExtrudeBoss{}, false, {}});
    EXPECT_FALSE(history_has_active_sweep(part));
    part.features.push_back(FeatureNode{FeatureId::new_id(), "Sweep1", Sweep{}, false, {}});
    EXPECT_TRUE(history_has_active_sweep(part));
    part.rollback_index = 1;
    EXPECT_FALSE(history_has_active_sweep(part));
    part.rollback_index.reset();
    part.features.back().suppressed = true;
    EXPECT_FALSE(history_has_active_sweep(part));
}

TEST(SectionSourceRules, TheRightSideOfACuttingLine) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Point2 start, end, side;
    } cases[] = {
        {{0, 0}, {0, 10}, {10, 5}},                                   // upright, either way: to the right
        {{0, 10}, {0, 0}, {10, 5}},     {{0, 0}, {10, 0}, {5, -10}},  // level: below
        {{3, 4}, {3, 4}, {3, 4}},                                     // no length: its middle
        {{0, 0}, {kNaN, 0}, {kNaN, 0}},                               // not finite: its middle
    };
    for (const auto& c : cases) {
        const Point2 side = right_side_of_line(c.start, c.end);
        if (std::isnan(c.side.x)) {
            EXPECT_TRUE(std::isnan(side.x));
            continue;
        }
        EXPECT_NEAR(side.x, c.side.x, 1e-12);
        EXPECT_NEAR(side.y, c.side.y, 1e-12);
    }
}

}  // namespace
}  // namespace cad
