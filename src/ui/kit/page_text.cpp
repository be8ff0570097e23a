#include "ui/kit/page_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "ui/kit/typed_value.h"

namespace cad::ui {

std::string format_trimmed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{:.{}f}", value, std::max(0, decimals));
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        while (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::string format_display_length(double value_mm, double mm_per_unit, int decimals) {
    return format_trimmed(value_mm / mm_per_unit, decimals);
}

std::string format_number_trimmed(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    std::string s = format_trimmed(value, decimals);
    if (s == "-0") s = "0";
    return s;
}

std::string format_degrees_trimmed(double radians, int decimals) {
    return format_number_trimmed(radians * 57.29577951308232, decimals) + "°";
}

int unit_decimals(UnitSystem unit) {
    switch (unit) {
        case UnitSystem::Millimeters: return 3;
        case UnitSystem::Centimeters: return 4;
        case UnitSystem::Meters: return 6;
        case UnitSystem::Inches: return 4;
        case UnitSystem::Feet: return 5;
    }
    return 3;
}

std::string format_length_in_unit(double mm, UnitSystem unit) {
    return format_number_trimmed(mm / mm_per_unit(unit), unit_decimals(unit));
}

std::string format_length_in_unit_precise(double mm, UnitSystem unit) {
    return format_number_trimmed(mm / mm_per_unit(unit), 6);
}

std::string plane_ref_description(const PlaneRef& plane) {
    return std::visit(
        [](const auto& p) -> std::string {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, plane_ref::Reference>) {
                static constexpr std::string_view kNames[] = {"Top", "Right", "Front"};
                return fmt::format("{} Plane", kNames[static_cast<std::size_t>(p.value) % 3]);
            } else if constexpr (std::is_same_v<T, plane_ref::Face>) {
                return "Face 1 (planar)";
            } else if constexpr (std::is_same_v<T, plane_ref::Offset>) {
                return fmt::format("{} offset {} mm", plane_ref_description(*p.base), format_number(p.distance));
            } else if constexpr (std::is_same_v<T, plane_ref::AtAngle>) {
                return fmt::format("Plane at {} degrees", format_number(p.angle_deg));
            } else if constexpr (std::is_same_v<T, plane_ref::ThreePoint>) {
                return "Plane through three points";
            } else if constexpr (std::is_same_v<T, plane_ref::MidPlane>) {
                return "Mid plane";
            } else if constexpr (std::is_same_v<T, plane_ref::ParallelAtPoint>) {
                return "Parallel plane at a point";
            } else if constexpr (std::is_same_v<T, plane_ref::Datum>) {
                return "Datum plane";
            } else {
                static_assert(sizeof(T) == 0, "every plane reference needs a description");
            }
        },
        plane.as_variant());
}

AllowanceOverride parse_allowance_override(const std::optional<std::string>& text) {
    if (!text) return AllowanceNotGiven{};
    std::string_view t = trim_unicode_whitespace(*text);
    if (t.empty()) return AllowanceBlank{};
    // Read as every length box reads: millimetres when bare, a unit's suffix ("2 in"), and no
    // more than the longest length the program builds, so that the flat pattern can be made of it.
    static constexpr FieldRule kRule{TypedQuantity::Length, UnitSystem::Millimeters, 0.0, kLargestLengthMm,
                                     OutOfRange::Refuse};
    FieldReading read = read_field_value(t, kRule, ValueScope{});
    if (read.refusal) return AllowanceError{fmt::format("{}: {}", kAllowanceOverrideMessage, *read.refusal)};
    return AllowanceValue{read.value + 0.0};  // "-0" is zero, not a negative allowance
}

}  // namespace cad::ui
