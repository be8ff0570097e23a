#pragma once
// A text label and then a numeric drag field, tied together so that assistive technology
// announces the field by its label. The panels that type sketch transforms build their rows with
// it. UI thread.

#include <limits>
#include <string>
#include <string_view>

#include "ui/widgets.h"

namespace cad::ui {

class UiContext;

// A numeric drag field as its caller configures it.
struct NumberField {
    double* value = nullptr;
    float speed = 0.1f;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string suffix;  // shown after the number, " mm", "°"
    std::string id = "##value";
};
// A label and then the field, the label naming the field for assistive technology; the field's
// response.
Response labelled_number_field(UiContext& ctx, std::string_view label_text, const NumberField& field);

}  // namespace cad::ui
