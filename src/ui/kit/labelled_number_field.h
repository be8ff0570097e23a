#pragma once
// A numeric drag field under an accessible name of its own, and a label before a field of the one
// typed-value reader, tied together so that assistive technology announces the field by its
// label. The panels that type sketch transforms and the assembly windows build their rows with
// them. UI thread.

#include <limits>
#include <string>
#include <string_view>

#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

class UiContext;

// A numeric drag field as its caller configures it. Dragged, typed and set values are held
// within min..max.
struct NumberField {
    double* value = nullptr;
    float speed = 0.1f;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string suffix{};  // shown after the number, " mm", "°"
    std::string id = "##value";
    std::string prefix{};  // shown before the number, "Length "
    std::string number_format = "%.3f";
    bool label_beside = false;  // the labelled form: the field on the label's line, not below it
};
// A set-value request from the accessibility table sets the number.
// The field alone, named `accessible_name` for assistive technology.
Response number_field(UiContext& ctx, std::string_view accessible_name, const NumberField& field);

// A label and then a typed field of the one reader (unit_field.h's number_field: dragged at
// `options.drag_speed`, typed text read with its rule, refused or brought into range aloud), the
// label naming the field. The rows of the panes that build with their own buttons.
Response labelled_typed_field(UiContext& ctx, std::string_view label_text, double& value,
                              const NumberFieldOptions& options, bool label_beside = true);

}  // namespace cad::ui
