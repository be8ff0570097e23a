/*
 * Converts millimetre values to a display unit and formats them as text. The factor from
 * mm_per_unit drives the conversions, and the formatters build on one another: number, then
 * decimals, then suffix.
 */
#include "cad_core/units.h"

#include <cmath>
#include <string>

#include "cad_core/format.h"

namespace cad {

double mm_per_unit(UnitSystem u) {
    switch (u) {
        case UnitSystem::Millimeters: return 1.0;
        case UnitSystem::Centimeters: return 10.0;
        case UnitSystem::Meters: return 1000.0;
        case UnitSystem::Inches: return 25.4;
        case UnitSystem::Feet: return 304.8;
    }
    // Reached only by a value outside the enumerators, which is treated as millimetres here, in
    // unit_suffix and in unit_decimals.
    return 1.0;
}

std::string_view unit_suffix(UnitSystem u) {
    switch (u) {
        case UnitSystem::Millimeters: return " mm";
        case UnitSystem::Centimeters: return " cm";
        case UnitSystem::Meters: return " m";
        case UnitSystem::Inches: return " in";
        case UnitSystem::Feet: return " ft";
    }
    return " mm";
}

// The enumerator is used directly as the table index, so the names must keep the enum's order.
std::string_view unit_system_name(UnitSystem u) { return kUnitSystemNames[static_cast<std::size_t>(u)]; }

// The match is exact, case included: "Inches" is found, "inches" gives none.
std::optional<UnitSystem> parse_unit_system(std::string_view name) {
    for (std::size_t i = 0; i < kUnitSystemNames.size(); ++i)
        if (kUnitSystemNames[i] == name) return kUnitSystems[i];
    return std::nullopt;
}

double mm_to_unit(double mm, UnitSystem u) { return mm / mm_per_unit(u); }
double mm3_to_unit3(double mm3, UnitSystem u) {
    double f = mm_per_unit(u);
    // 1000 mm³ in centimetres is 1000 / (10 · 10 · 10) = 1.
    return mm3 / (f * f * f);
}

int unit_decimals(UnitSystem u) {
    switch (u) {
        case UnitSystem::Millimeters: return 3;
        case UnitSystem::Centimeters: return 4;
        case UnitSystem::Meters: return 6;
        case UnitSystem::Inches: return 4;
        case UnitSystem::Feet: return 5;
    }
    return 3;
}

std::string format_length_in_unit(double mm, UnitSystem u) {
    return format_number_trimmed(mm_to_unit(mm, u), unit_decimals(u));
}

std::string format_length_in_unit_precise(double mm, UnitSystem u) {
    return format_number_trimmed(mm_to_unit(mm, u), 6);
}

std::string format_coordinate(double mm, UnitSystem u) {
    return format_length_in_unit(mm, u) + std::string(unit_suffix(u));
}

std::string format_length(double mm, UnitSystem u) {
    std::string s = format_length_in_unit(mm, u);
    // Catches a value that rounding alone turned into zero; a true zero still prints as "0".
    if (s == "0" && mm != 0 && std::isfinite(mm)) {
        // The smallest step the unit's decimals show: "0.001" for three.
        const std::string step = "0." + std::string(static_cast<std::size_t>(unit_decimals(u) - 1), '0') + "1";
        // Inches show 4 decimals, so the step has 3 zeros before the 1: 0.001 mm is about 0.00004
        // in and reads "< 0.0001 in".
        s = mm > 0 ? "< " + step : "> -" + step;
    }
    return s + std::string(unit_suffix(u));
}

}  // namespace cad
