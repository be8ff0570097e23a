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

std::string format_display_length(double value_mm, double mm_per_unit, int decimals) {
    return format_trimmed(value_mm / mm_per_unit, decimals);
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
    // The override is kept as a number, which no global drives: an expression is refused, not
    // read against no globals at all ("undefined variable").
    FieldReading read = read_field_value(t, kRule, ValueScope{});
    if (is_expression_text(t)) {
        const std::string_view after = trim_unicode_whitespace(t.substr(t.find('=') + 1));
        read.refusal = unbound_expression_refusal(after);
    }
    if (read.refusal) return AllowanceError{fmt::format("{}: {}", kAllowanceOverrideMessage, *read.refusal)};
    return AllowanceValue{read.value + 0.0};  // "-0" is zero, not a negative allowance
}

}  // namespace cad::ui
