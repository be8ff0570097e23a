#pragma once
// A length field that holds millimetres and shows and reads numbers in the display unit: the one
// length field of the panels and pages. Its text comes from format_display_length and its typed
// text is read by LengthEntry, so every length field shows and reads numbers alike. UI thread
// only.
#include "ui/kit/widgets.h"

#include "cad_core/units.h"
#include "ui/kit/length_entry.h"
#include "ui/kit/page_text.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace cad::ui {

struct UnitFieldOptions {
    UnitSystem units = UnitSystem::Millimeters;
    int decimals = 4;
    // The range in millimetres; never wider than -kLengthLimitMm to kLengthLimitMm.
    double min_mm = -kLengthLimitMm;
    double max_mm = kLengthLimitMm;
    float width = 0.0f;
};

// The text the field shows for a value: the trimmed number in the unit and the unit's suffix.
std::string unit_field_text(double value_mm, const UnitFieldOptions& options);

// The text the field holds while it is typed in: the trimmed number alone, without suffix.
std::string unit_field_edit_text(double value_mm, const UnitFieldOptions& options);

// Applies typed text: reads a number in the display unit, with or without the unit's suffix
// (LengthEntry: no other unit, no decimal comma), converts to millimetres and clamps to the
// range. Nothing when the text is not such a number (the field keeps the old value).
std::optional<double> unit_field_commit(std::string_view text, const UnitFieldOptions& options);

// The field: shows the number with the unit's suffix; while focused it edits the bare number and
// commits it on Enter or when focus leaves; a
// set-value request from the accessibility table commits its text at once. `changed` is set in
// the frame the value changed.
Response unit_field(UiContext& ctx, std::string_view label, double& value_mm, const UnitFieldOptions& options);

}  // namespace cad::ui
