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
double unit_to_mm(double value, UnitSystem u);
double mm3_to_unit3(double mm3, UnitSystem u);

// The number in shortest form followed by the suffix: 25.4 mm in Inches is "1 in".
std::string format_length(double mm, UnitSystem u);

}  // namespace cad
