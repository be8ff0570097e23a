#pragma once
// The typed fields of the assembly mode's forms (the mate editor, the pattern and toolbox
// windows, the exploded view editor, the component's placement): a caption and the field it
// names, holding a length in millimetres, an angle in degrees, a plain number or a whole count.
// Each reads what is typed with the one reader of typed values (ui/kit/typed_value.h), as the
// feature pages' fields do: a text that does not read, or a value the field refuses of its own,
// stays in the field with its reason beside it, and a value outside the field's range is brought
// into it with a note saying so (a count is refused instead: a pattern of 2 where 0 was typed
// is no count the user asked for). The form
// around them keeps its Apply unavailable while one of them refuses (field_refusal_since). UI
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/units.h"
#include "ui/kit/typed_value.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

class UiContext;

struct AssemblyField {
    TypedQuantity quantity = TypedQuantity::Length;
    UnitSystem units = UnitSystem::Millimeters;  // of a length's bare numbers and of what it shows
    double lo = -1'000'000.0;                    // millimetres, degrees, or a plain number
    double hi = 1'000'000.0;
    float drag_speed = 1.0f;  // per point of dragging; a double click opens the field for typing
    float width = 0.0f;       // 0: what the row leaves
    // Values inside the range the field still refuses (a gear ratio of 0, a spacing of 0), with
    // the reason beside it; asked before the range clamps.
    std::optional<std::string> (*refuse)(double) = nullptr;
};

// The caption, then the field on the same line (on the next one when the panel leaves it too
// little room), the caption naming it for assistive tools. The field's response: `changed` in
// the frame the value changed.
Response assembly_field(UiContext& ctx, std::string_view caption, double& value, const AssemblyField& field);

// The field alone on the current line, named `name` (its visible label is elsewhere: a vector
// row's caption, a check box). When `labelled_by` is given, that widget names the field instead.
Response assembly_field_named(UiContext& ctx, std::string_view name, double& value, const AssemblyField& field,
                              std::optional<std::uint32_t> labelled_by = std::nullopt);

// The caption and a whole count within [lo, hi] of `field`.
Response assembly_count_field(UiContext& ctx, std::string_view caption, std::uint32_t& value,
                              const AssemblyField& field);

// The first refusal among the typed fields drawn since `mark` (UiContext::field_refusals().mark()
// taken before the form's fields): "{field}: {reason}", as the form's Apply gives it.
std::optional<std::string> field_refusal_since(const UiContext& ctx, std::uint64_t mark);

}  // namespace cad::ui
