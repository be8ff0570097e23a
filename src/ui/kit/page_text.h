#pragma once
// Number texts of the property pages, the property editor, the length fields and the sketch and
// tree views beyond the shared ones of cad_core (trimmed numbers, lengths in the display unit):
// a length field's text, the one-line description of a plane reference and
// the reading of an edge flange's allowance override. Pure functions, callable from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cad_core/format.h"
#include "cad_core/units.h"
#include "document/feature_refs.h"

namespace cad::ui {

// The text a length field shows for `value_mm` in a unit of `mm_per_unit` millimetres: four
// decimals unless the field asks for others, trimmed ("1", "1.25", "0.0033", "-0", "NaN"). No
// suffix.
std::string format_display_length(double value_mm, double mm_per_unit, int decimals = 4);

// One line naming a plane reference: "Top Plane", "Top Plane offset 20 mm", "Plane at 30
// degrees", "Mid plane", ... Nested bases are described the same way.
std::string plane_ref_description(const PlaneRef& plane);

// The allowance override typed for an edge flange.
struct AllowanceNotGiven {
    friend bool operator==(const AllowanceNotGiven&, const AllowanceNotGiven&) = default;
};
struct AllowanceBlank {
    friend bool operator==(const AllowanceBlank&, const AllowanceBlank&) = default;
};
struct AllowanceValue {
    double value = 0;
    friend bool operator==(const AllowanceValue&, const AllowanceValue&) = default;
};
struct AllowanceError {
    std::string message;
    friend bool operator==(const AllowanceError&, const AllowanceError&) = default;
};
using AllowanceOverride = std::variant<AllowanceNotGiven, AllowanceBlank, AllowanceValue, AllowanceError>;

inline constexpr std::string_view kAllowanceOverrideMessage =
    "Allowance override must be blank or a finite non-negative value";

// No field stays not given; blank (after trimming white space) is no override; otherwise a
// length in millimetres (or with a unit's suffix) from 0 to the longest length the program
// builds, or the message above followed by why: "...: 'thick' is not a number".
AllowanceOverride parse_allowance_override(const std::optional<std::string>& text);

}  // namespace cad::ui
