#pragma once
// The few widget forms of the status bar and its window: a label and a small button at the
// status bar's text size in a colour of its palette, each with an optional hover text that the
// accessibility node carries as its description. Thin layers over widgets.h, on the
// user-interface thread.

#include <optional>
#include <string_view>

#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

// The status bar's row height and text size, in points.
inline constexpr float kStatusRowHeight = 20.0f;
inline constexpr float kStatusTextSize = 11.0f;

// Width of a text at the status bar's size.
float status_text_width(UiContext& ctx, std::string_view text);
// Width of a small button with that caption.
float status_button_width(UiContext& ctx, std::string_view caption);

Response status_label(UiContext& ctx, std::string_view text, Color32 colour, std::string_view hover = {});
// `outline`: a 1-point frame in the text colour.
Response status_button(UiContext& ctx, std::string_view caption, Color32 colour, bool outline,
                       std::string_view hover = {}, bool enabled = true);

// A small button with a 16-point symbol-atlas icon before the caption.
float status_icon_button_width(UiContext& ctx, std::string_view caption);
Response status_icon_button(UiContext& ctx, int atlas_cell, std::string_view caption);

// The hover text of the item just drawn: a tooltip while hovered, the node's description.
void status_hover(UiContext& ctx, const Response& r, std::string_view hover);

}  // namespace cad::ui
