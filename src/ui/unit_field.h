#pragma once
// A length field that holds millimetres and shows and reads numbers in the display unit.
#include "ui/widgets.h"

#include "cad_core/units.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace cad::ui {

// Fixed-point with `decimals` digits, then trailing zeros and a trailing point removed
// ("1.2500" -> "1.25", "100.0000" -> "100"); NaN and infinities as "NaN", "inf", "-inf".
std::string format_trimmed(double value, int decimals);

// A typed number, optionally followed by the unit's suffix ("12.5", " 12.5 mm"); nothing for
// empty, partial or non-finite input, or a different unit's suffix.
std::optional<double> parse_unit_number(std::string_view text, UnitSystem units);

struct UnitFieldOptions {
    UnitSystem units = UnitSystem::Millimeters;
    int decimals = 4;
    double min_mm = -std::numeric_limits<double>::infinity();
    double max_mm = std::numeric_limits<double>::infinity();
    float width = 0.0f;
};

// The text the field shows for a value: the trimmed number in the unit and the unit's suffix.
std::string unit_field_text(double value_mm, const UnitFieldOptions& options);

// Applies typed text: parses it in the display unit, converts to millimetres and clamps to the
// range. Nothing when the text is not a number (the field keeps the old value).
std::optional<double> unit_field_commit(std::string_view text, const UnitFieldOptions& options);

// The field: edits a text copy while focused, commits on Enter or when focus leaves; a
// set-value request from the accessibility table commits its text at once. `changed` is set in
// the frame the value changed.
Response unit_field(UiContext& ctx, std::string_view label, double& value_mm, const UnitFieldOptions& options);

}  // namespace cad::ui
