// The standard hole and thread rows offered by the hole wizard.

#include <gtest/gtest.h>

#include <numbers>

#include "features/hole_tables.h"
#include "support/hole_table_lookups.h"

namespace cad {
namespace {

TEST(HoleTables, MetricDesignationsAndValues) {
    struct Case {
        std::size_t size;
        int series;
        const char* name;
        double pitch, drill;
    };
    for (const Case& c :
         {Case{6, 0, "M6x1.0", 1, 5}, Case{6, 1, "M6x0.75", 0.75, 5.25}, Case{12, 0, "M20x2.5", 2.5, 17.5},
          Case{11, 0, "M16x2.0", 2, 14}, Case{7, 0, "M8x1.25", 1.25, 6.8}, Case{0, 1, "M1.6x0.35", 0.35, 1.25}}) {
        auto row = metric_thread_rows(c.size, c.series);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->designation, c.name);
        EXPECT_EQ(row->pitch, c.pitch);
        EXPECT_EQ(row->tap_drill, c.drill);
        EXPECT_EQ(row->tap_drill_label, "metric");
        EXPECT_EQ(row->form, ThreadForm::Straight);
        EXPECT_EQ(row->standard, HoleStandard::IsoMetric);
    }
    // M20 at index 12 is the last row; beyond it the lookup gives nothing.
    EXPECT_FALSE(metric_thread_rows(13, 0));
}

TEST(HoleTables, InchRows) {
    const ThreadRow zero = inch_thread_rows(0, 0);
    EXPECT_EQ(zero.designation, "#0-80 UNC");
    // Asked for coarse, #0 gets the drill of its fine row, though the designation still says UNC.
    EXPECT_EQ(zero.tap_drill, inch_thread_rows(0, 1).tap_drill);
    EXPECT_EQ(inch_thread_rows(0, 1).designation, "#0-80 UNF");
    // Unlike the metric and pipe lookups, this one returns a plain row, and an index past the end
    // gives the first.
    EXPECT_EQ(inch_thread_rows(15, 0), zero);
    const ThreadRow quarter = inch_thread_rows(6, 0);
    EXPECT_EQ(quarter.designation, "1/4-20 UNC");
    EXPECT_EQ(quarter.pitch, 25.4 / 20);
    EXPECT_EQ(quarter.major_diameter, 0.25 * 25.4);
    EXPECT_EQ(quarter.tap_drill_label, "#7");
    // A series number above 1 still yields a row, and drill labels may be letters as well as
    // numbers.
    EXPECT_EQ(inch_thread_rows(7, 3).tap_drill_label, "I");
    EXPECT_EQ(quarter.standard, HoleStandard::AnsiInch);
}

TEST(HoleTables, PipeThreads) {
    auto one = npt_thread_rows(5);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->designation, "1-11.5 NPT");
    // Threads per inch need not be whole: 25.4 / 11.5 is about 2.2087 mm.
    EXPECT_EQ(one->pitch, 25.4 / 11.5);
    EXPECT_EQ(one->form, ThreadForm::TaperedNpt);
    EXPECT_EQ(one->standard, HoleStandard::AnsiNpt);
    EXPECT_EQ(one->taper, 0.0625);
    EXPECT_EQ(one->hand_tight_engagement, 0.4 * 25.4);
    EXPECT_EQ(npt_thread_rows(0)->designation, "1/8-27 NPT");
    EXPECT_FALSE(npt_thread_rows(6));
}

TEST(HoleTables, ClearanceCounterboreCountersink) {
    EXPECT_EQ(clearance_hole_diameter(6, 0), 6.4);
    EXPECT_EQ(clearance_hole_diameter(6, 1), 6.6);
    EXPECT_EQ(clearance_hole_diameter(6, 2), 7.0);
    // A fit beyond 2 counts as loose.
    EXPECT_EQ(clearance_hole_diameter(6, 7), 7.0);
    // Sizes past the end use the last row, M20, where metric_thread_rows would return nothing.
    for (std::size_t big : {12u, 200u}) {
        EXPECT_EQ(clearance_hole_diameter(big, 1), 22);
        EXPECT_EQ(counterbore_dimensions(big), (std::pair{33.0, 20.0}));
        EXPECT_EQ(countersink_dimensions(big), (std::pair{43.0, std::numbers::pi / 2}));
    }
    EXPECT_EQ(counterbore_dimensions(3), (std::pair{6.0, 3.0}));
    EXPECT_EQ(countersink_dimensions(0).first, 3.5);
}

}  // namespace
}  // namespace cad
