// The Measure rows: three fixed decimals in the display unit (a negative value keeps its sign),
// areas and volumes by the squared and cubed unit, angles in degrees, mass and inertia unit-free.
#include "document/measure_report.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "document/mass_report.h"

namespace cad {
namespace {

// Feeds millimetre and radian quantities to the row builders and compares the label, value and
// unit strings they return. The first test runs a table of single rows, where the unit system
// picks both the divisor and the suffix. The second turns one mass report into its list of rows
// for each unit system and checks which entries follow the display unit and which stay fixed.
TEST(MeasureRows, UnitTablesAndFixedDecimals) {
    struct Case {
        MeasureRow row;
        std::string value, unit;
    };
    // Inputs are in millimetres, so areas divide by the squared factor and volumes by the cubed
    // one: 645.16 is 25.4 squared, and 2e9 over 1000 cubed gives 2.000. The box row prints extents
    // rather than corners: x runs from -1 to 19, which is 20 mm or 2.000 cm.
    const Case cases[] = {
        {measure_length_row("L", 12.3456, UnitSystem::Millimeters), "12.346", " mm"},
        {measure_length_row("L", -0.0004, UnitSystem::Millimeters), "-0.000", " mm"},
        {measure_length_row("L", 25.4, UnitSystem::Inches), "1.000", " in"},
        {measure_length_row("L", 1500, UnitSystem::Meters), "1.500", " m"},
        {measure_length_row("L", 304.8, UnitSystem::Feet), "1.000", " ft"},
        {measure_area_row(250, UnitSystem::Centimeters), "2.500", " cm\u00b2"},
        {measure_area_row(645.16, UnitSystem::Inches), "1.000", " in\u00b2"},
        {measure_area_row(92903.04, UnitSystem::Feet), "1.000", " ft\u00b2"},
        {measure_volume_row(12345, UnitSystem::Centimeters), "12.345", " cm\u00b3"},
        {measure_volume_row(2e9, UnitSystem::Meters), "2.000", " m\u00b3"},
        {measure_volume_row(16387.064, UnitSystem::Inches), "1.000", " in\u00b3"},
        {measure_angle_row("A", std::numbers::pi / 2), "90.000", "\u00b0"},
        {measure_bounding_box_row({-1, 0, 2}, {19, 10, 7}, UnitSystem::Centimeters), "2.000 x 1.000 x 0.500", " cm"},
        {measure_point_row("P", {25.4, -50.8, 0}, UnitSystem::Inches), "1.000, -2.000, 0.000", " in"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.row.value, c.value) << c.row.label;
        EXPECT_EQ(c.row.unit, c.unit) << c.row.label;
    }
    EXPECT_EQ(measure_area_row(1, UnitSystem::Millimeters).label, "Surface area");
    EXPECT_EQ(measure_volume_row(1, UnitSystem::Millimeters).label, "Volume");
}

TEST(MeasureRows, MassRowsKeepGramsAndGramSquareMillimetresInEveryUnit) {
    const MassReport mass{.volume_mm3 = 1000,
                          .area_mm2 = 600,
                          .mass_g = 7.85,
                          .centre_of_mass = {5, 5, 5},
                          .principal_moments = {130.8333, 130.8333, 130.8333}};
    for (const UnitSystem units : kUnitSystems) {
        const auto rows = measure_mass_rows(mass, units);
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0].label, "Volume");
        EXPECT_EQ(rows[1].label, "Surface area");
        EXPECT_EQ(rows[2].label, "Mass");
        // Value and unit are compared joined, which pins that the mass suffix has no leading
        // space, unlike the length suffixes.
        EXPECT_EQ(rows[2].value + rows[2].unit, "7.850g");
        EXPECT_EQ(rows[3].label, "Center of mass");
        // The centre of mass is a position, so its suffix follows the display unit while mass and
        // inertia do not.
        EXPECT_EQ(rows[3].unit, unit_suffix(units));
        EXPECT_EQ(rows[4].label, "Principal inertia");
        EXPECT_EQ(rows[4].value + rows[4].unit, "130.833, 130.833, 130.833g\u00b7mm\u00b2");
    }
    EXPECT_EQ(measure_mass_rows(mass, UnitSystem::Centimeters)[0].value, "1.000") << "volume in cm divides by 1000";
}

}  // namespace
}  // namespace cad
