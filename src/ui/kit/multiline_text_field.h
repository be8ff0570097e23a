#pragma once
// A multi-line text box that the test mode and assistive tools can read and fill: its node in
// the accessibility table carries its name, its text and the set-value action, and a set-value
// request replaces the whole text. Interface thread, inside a toolkit window.

#include <string>
#include <string_view>

#include "ui/kit/widgets.h"

namespace cad::ui {

// `rows` visible lines; `width` 0 keeps the toolkit's default, a negative width reaches that far
// from the right edge. `changed` is set when the user typed or a request replaced the text.
Response multiline_text_field(UiContext& ctx, std::string_view id_text, std::string_view name, std::string& text,
                              int rows, float width = 0.0f);

}  // namespace cad::ui
