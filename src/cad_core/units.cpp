#include "cad_core/units.h"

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

std::string_view unit_system_name(UnitSystem u) { return kUnitSystemNames[static_cast<std::size_t>(u)]; }

std::optional<UnitSystem> parse_unit_system(std::string_view name) {
    for (std::size_t i = 0; i < kUnitSystemNames.size(); ++i)
        if (kUnitSystemNames[i] == name) return kUnitSystems[i];
    return std::nullopt;
}

double mm_to_unit(double mm, UnitSystem u) { return mm / mm_per_unit(u); }
double mm3_to_unit3(double mm3, UnitSystem u) {
    double f = mm_per_unit(u);
    return mm3 / (f * f * f);
}

std::string format_length(double mm, UnitSystem u) {
    std::string s = format_number(mm_to_unit(mm, u));
    s += unit_suffix(u);
    return s;
}

}  // namespace cad
