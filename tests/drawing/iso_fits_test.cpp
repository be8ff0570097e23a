// ISO 286 limits: the deviations of representative classes against the standard's values, the
// special rules (delta, the M6 case, N and K above IT8, j and J, k outside IT4-7), classification
// after rounding to a millionth of a millimetre, refusals with their exact texts, the one-letter
// entry points, and a sweep that every class's band equals its grade's tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drawing/iso_fits.h"
#include "support/iso_fit_zones.h"

namespace cad {
namespace {

TEST(IsoFits, DeviationsOfTheStandard) {
    struct Case {
        const char* cls;
        double size;
        double lower;
        double upper;
    };
    const Case cases[] = {
        {"H7", 25, 0, 0.021},
        {"g6", 25, -0.020, -0.007},
        {"JS7", 25, -0.0105, 0.0105},
        {"K7", 25, -0.015, 0.006},
        {"M7", 25, -0.021, 0},
        {"N7", 25, -0.028, -0.007},
        {"P7", 25, -0.035, -0.014},
        {"P8", 25, -0.055, -0.022},
        {"M6", 300, -0.041, -0.009},
        {"M6", 315.000001, -0.046, -0.010},
        {"N9", 2, -0.029, -0.004},
        {"N9", 25, -0.052, 0},
        {"K9", 2, -0.025, 0},
        {"k6", 25, 0.002, 0.015},
        {"k8", 25, 0, 0.033},
        {"j6", 25, -0.004, 0.009},
        {"J7", 25, -0.009, 0.012},
        {"a11", 1.5, -0.330, -0.270},
        {"A11", 25, 0.300, 0.430},
        {"t6", 25, 0.041, 0.054},
        {"j8", 3, -0.006, 0.008},
        {"E9", 3.0000004, 0.014, 0.039},
        {"E9", 3.0000005, 0.020, 0.050},
        {"H7", 500.0000004, 0, 0.063},
        {"H14", 1.5, 0, 0.250},
        {"h01", 3, -0.0003, 0},
        {"H7", 10, 0, 0.015},
        {"f7", 40, -0.050, -0.025},
        {"s6", 100, 0.071, 0.093},
        {"zc9", 450, 2.400, 2.555},
        {"cd8", 8, -0.078, -0.056},
        {"u6", 200, 0.236, 0.265},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " at " + std::to_string(c.size));
        auto fit = iso_fit_deviations(c.cls, c.size);
        ASSERT_TRUE(fit) << fit.error().text();
        EXPECT_NEAR(fit->lower_mm, c.lower, 1e-12);
        EXPECT_NEAR(fit->upper_mm, c.upper, 1e-12);
        EXPECT_EQ(fit->nominal_mm, c.size);
    }
}

TEST(IsoFits, NamesAsTheTablesWriteThem) {
    auto fit = iso_fit_deviations(" \tJS7\u00a0 ", 25);
    ASSERT_TRUE(fit);
    EXPECT_STREQ(fit->zone, "JS");
    EXPECT_STREQ(fit->grade, "7");
    auto tiny = iso_fit_deviations("H7", 0.0000005);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->nominal_mm, 0.0000005);
}

TEST(IsoFits, Refusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* cls;
        double size;
        const char* message;
    };
    const Case cases[] = {
        {"Js7", 25, "ISO fit Js7 is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"h 7", 25, "ISO fit h 7 is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"H07", 25, "ISO fit H07 is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"H19", 25, "ISO fit H19 is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"I7", 25, "ISO fit I7 is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"7", 25, "ISO fit 7 is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"", 25, "ISO fit  is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"H7x", 25, "ISO fit H7x is not an ISO 286 tolerance class such as H7, g6 or JS7"},
        {"H7", 0.0000004, "ISO fit H7 needs a finite, positive size"},
        {"H7", 0, "ISO fit H7 needs a finite, positive size"},
        {"H7", -3, "ISO fit H7 needs a finite, positive size"},
        {"H7", nan, "ISO fit H7 needs a finite, positive size"},
        {"H7", 500.000001, "ISO fit H7 is not supported at 500.000001 mm"},
        {"H7", 600, "ISO fit H7 is not supported at 600 mm"},
        {"N9", 1, "ISO fit N9 is not supported at 1 mm"},
        {"K9", 25, "ISO fit K9 is not supported at 25 mm"},
        {"J9", 25, "ISO fit J9 is not supported at 25 mm"},
        {"j4", 25, "ISO fit j4 is not supported at 25 mm"},
        {"a11", 1, "ISO fit a11 is not supported at 1 mm"},
        {"t6", 20, "ISO fit t6 is not supported at 20 mm"},
        {"cd8", 12, "ISO fit cd8 is not supported at 12 mm"},
        {"j8", 4, "ISO fit j8 is not supported at 4 mm"},
        {"H14", 1, "ISO fit H14 is not supported at 1 mm"},
        {"K2", 10, "ISO fit K2 is not supported at 10 mm"},
        {"P1", 10, "ISO fit P1 is not supported at 10 mm"},
        {"H7", 0.5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        auto fit = iso_fit_deviations(c.cls, c.size);
        if (!c.message) {
            EXPECT_TRUE(fit);
            continue;
        }
        ASSERT_FALSE(fit);
        EXPECT_EQ(fit.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(fit.error().text(), c.message);
    }
}

TEST(IsoFits, OneLetterZones) {
    auto hole = hole_zone_deviations(25, 'H', 7);
    ASSERT_TRUE(hole);
    EXPECT_NEAR(hole->upper_mm, 0.021, 1e-12);
    auto shaft = shaft_zone_deviations(25, 'g', 6);
    ASSERT_TRUE(shaft);
    EXPECT_NEAR(shaft->lower_mm, -0.020, 1e-12);
    EXPECT_EQ(hole_zone_deviations(25, 'h', 7).error().text(), "ISO 286 hole zone must use uppercase letters");
    EXPECT_EQ(shaft_zone_deviations(25, 'H', 7).error().text(), "ISO 286 shaft zone must use lowercase letters");
    EXPECT_EQ(hole_zone_deviations(25, 'I', 7).error().text(),
              "ISO fit I7 is not an ISO 286 tolerance class such as H7, g6 or JS7");
    EXPECT_NEAR(hole_zone_deviations(25, 'H', 0)->upper_mm, 0.001, 1e-15);  // IT0 at 18-30 mm is 1 um
}

// Every accepted class spans exactly its grade's standard tolerance, in every main range.
TEST(IsoFits, BandEqualsTheGradeTolerance) {
    const char* zones[] = {"A", "B", "C", "CD", "D", "E", "EF", "F", "FG", "G", "H", "JS", "J",  "K",
                           "M", "N", "P", "R",  "S", "T", "U",  "V", "X",  "Y", "Z", "ZA", "ZB", "ZC"};
    const char* grades[] = {"01", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                            "9",  "10", "11", "12", "13", "14", "15", "16", "17", "18"};
    int accepted = 0;
    for (std::size_t range = 0; range < 13; ++range) {
        const double size = iso286_main_range_bound(range) - 0.5;  // inside the range, above the one before
        for (std::size_t g = 0; g < 20; ++g)
            for (const char* zone : zones)
                for (bool shaft : {false, true}) {
                    std::string cls = zone;
                    if (shaft)
                        for (auto& ch : cls) ch = static_cast<char>(ch - 'A' + 'a');
                    cls += grades[g];
                    auto fit = iso_fit_deviations(cls, size);
                    if (!fit) continue;
                    ++accepted;
                    const double it = iso286_standard_tolerance(g, range) / 10000.0;
                    EXPECT_NEAR(fit->upper_mm - fit->lower_mm, it, 1e-12) << cls << " at " << size;
                }
    }
    EXPECT_GT(accepted, 10000);
}

}  // namespace
}  // namespace cad
