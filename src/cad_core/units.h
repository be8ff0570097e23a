#pragma once
// Display units. Lengths are always millimetres inside; a unit only changes what is shown/typed.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cad {

enum class UnitSystem { Millimeters, Centimeters, Meters, Inches, Feet };

inline constexpr std::array<UnitSystem, 5> kUnitSystems = {UnitSystem::Millimeters, UnitSystem::Centimeters,
                                                           UnitSystem::Meters, UnitSystem::Inches, UnitSystem::Feet};

// Declaration order: the serialised index and the order of the name table.
inline constexpr std::array<std::string_view, 5> kUnitSystemNames = {"Millimeters", "Centimeters", "Meters", "Inches",
                                                                     "Feet"};

// The longest length the program builds, either way, millimetres: typed values, table rows and
// moves beyond it are refused where they are given, before any geometry is made of them.
inline constexpr double kLargestLengthMm = 1'000'000.0;

double mm_per_unit(UnitSystem u);
// The suffix starts with a space: " mm", " cm", " m", " in", " ft".
std::string_view unit_suffix(UnitSystem u);
std::string_view unit_system_name(UnitSystem u);
std::optional<UnitSystem> parse_unit_system(std::string_view name);

// L millimetres in the unit; a volume divides by the cube of the factor.
double mm_to_unit(double mm, UnitSystem u);
double mm3_to_unit3(double mm3, UnitSystem u);

// The decimals a length shows in the unit: 3 mm, 4 cm, 6 m, 4 in, 5 ft.
int unit_decimals(UnitSystem u);

// A length in the unit without suffix, at the unit's decimals with the trailing zeros dropped
// ("25.4", "0.5", "0"): the one form in which the status line, the pages and the messages show a
// length. The precise form uses 6 decimals for every unit.
std::string format_length_in_unit(double mm, UnitSystem u);
std::string format_length_in_unit_precise(double mm, UnitSystem u);

// A coordinate in a message: format_length_in_unit and the suffix, "149.99999 mm" as "150 mm".
std::string format_coordinate(double mm, UnitSystem u);
// A size in a message (a length, a radius, a distance): the same, except that a size that is
// not zero but too small for the unit's decimals says so rather than reading 0: 0.0001 mm is
// "< 0.001 mm" (and -0.0001 mm "> -0.001 mm").
std::string format_length(double mm, UnitSystem u);

}  // namespace cad
