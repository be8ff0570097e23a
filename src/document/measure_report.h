#pragma once
// The rows Measure reports: millimetre values in, texts in the display unit with three decimals
// out, and the report they make up. Plain values, any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/units.h"
#include "cad_core/vec.h"

namespace cad {

struct MassReport;

struct MeasureRow {
    std::string label;
    std::string value;  // formatted
    std::string unit;   // length units carry their own leading space
    friend bool operator==(const MeasureRow&, const MeasureRow&) = default;
};

struct MeasureReport {
    std::optional<Vec3> centre_of_mass;
    std::vector<MeasureRow> rows;
    std::optional<std::string> message;
    friend bool operator==(const MeasureReport&, const MeasureReport&) = default;
};

// ---- rows: millimetre values in, texts in the display unit out -----------------------------
MeasureRow measure_length_row(std::string label, double length_mm, UnitSystem units);
MeasureRow measure_angle_row(std::string label, double radians);     // degrees, "°"
MeasureRow measure_area_row(double area_mm2, UnitSystem units);      // "Surface area"
MeasureRow measure_volume_row(double volume_mm3, UnitSystem units);  // "Volume"
// "Bounding box": the three extents, "{} x {} x {}".
MeasureRow measure_bounding_box_row(const Vec3& min_mm, const Vec3& max_mm, UnitSystem units);
// A point as "{}, {}, {}" with the length unit.
MeasureRow measure_point_row(std::string label, const Vec3& point_mm, UnitSystem units);
// "Volume", "Surface area", "Mass" (g), "Center of mass", "Principal inertia" (g·mm²).
std::vector<MeasureRow> measure_mass_rows(const MassReport& report, UnitSystem units);

inline constexpr std::string_view kMeasureNothingYet = "Nothing to measure yet. Pick a body, edge, face or vertex.";
inline constexpr std::string_view kMeasureNothingMeasurable = "Nothing measurable in the current selection.";

}  // namespace cad
