#pragma once
// The typed fields of the panels and pages: a length field that holds millimetres and shows and
// reads numbers in the display unit, and the angle and count fields beside it. Each reads its
// typed text with the one reader of typed values (read_typed_value: numbers, unit suffixes,
// "=expressions" over the part's globals) and holds it to its range. A text that does not read,
// or a value its field refuses, stays in the field, marked, with the reason beside it, and notes
// itself among the context's field refusals; a value a clamping field brought into its range is
// taken with a note of what was made of it. UI thread only.
#include "ui/kit/widgets.h"

#include "cad_core/units.h"
#include "ui/kit/length_entry.h"
#include "ui/kit/page_text.h"
#include "ui/kit/typed_value.h"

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
    // A value outside the range: brought into it (and said so), or refused.
    OutOfRange outside = OutOfRange::Clamp;
    // The field's name in its messages; empty: the label's visible part, or what follows "##".
    std::string_view name = {};
    // Per point of dragging, in the display unit; 0 for a field that is only typed into. A double
    // click on a dragged field opens it for typing.
    float drag_speed = 0.0f;
    // The field's own refusal of a value in millimetres, as NumberFieldOptions::refuse.
    std::optional<std::string> (*refuse)(double) = nullptr;
};

// The rule the field holds typed text to (read_field_value): a length in the display unit, or
// with a unit's suffix ("2 in", "12.5 mm"), or "=expression", in millimetres; the range never
// wider than a million millimetres either way.
FieldRule unit_field_rule(const UnitFieldOptions& options);

// The field: shows the number with the unit's suffix; while focused it edits the bare number and
// commits it on Enter or when focus leaves; a set-value request from the accessibility table
// commits its text at once. `changed` is set in the frame the value changed.
Response unit_field(UiContext& ctx, std::string_view label, double& value_mm, const UnitFieldOptions& options);

// An angle in degrees ("°"), a count or a plain number, as a typed field.
struct NumberFieldOptions {
    TypedQuantity quantity = TypedQuantity::Angle;
    double lo = 0.0;
    double hi = 360.0;
    OutOfRange outside = OutOfRange::Clamp;
    float width = 0.0f;
    std::string_view name = {};
    // Per point of dragging; 0 for a field that is only typed into. A double click on a dragged
    // field opens it for typing.
    float drag_speed = 0.0f;
    // How the field shows its value, where it has a form of its own (the K-factor's 2 to 4
    // decimals); none: trimmed to 6 decimals.
    std::string (*shown)(double) = nullptr;
    // Where the values a field takes are not a closed range (a K-factor lies strictly between 0
    // and 1, a spacing is not 0): the reason a typed or dragged value is refused, or none. Asked
    // first, on the value as typed; the range then holds as for any field.
    std::optional<std::string> (*refuse)(double) = nullptr;
};
Response number_field(UiContext& ctx, std::string_view label, double& value, const NumberFieldOptions& options);

// The same field over a whole number.
Response count_text_field(UiContext& ctx, std::string_view label, std::uint32_t& value,
                          const NumberFieldOptions& options);

}  // namespace cad::ui
