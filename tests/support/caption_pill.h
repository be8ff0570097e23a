#pragma once
// A caption pill: a small framed label with its border, fill and text colours. Drawn at the
// toolkit's cursor on the user-interface thread; keeps no state.

#include <string>
#include <string_view>

#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"

namespace cad::ui {

class UiContext;

struct CaptionPillStyle {
    Color32 border;
    Color32 fill;
    Color32 text;
    friend bool operator==(const CaptionPillStyle&, const CaptionPillStyle&) = default;
};

// Inner margin of the pill around its label, in points.
inline constexpr float kCaptionPadX = 4.0f;
inline constexpr float kCaptionPadY = 1.0f;

// The pill at the cursor: a 1-point frame in the border colour over the fill, corners of radius
// 1, and the label inside with the style's text colour. Returns the label's response.
Response caption_row(UiContext& ctx, const CaptionPillStyle& style, std::string text);
Response caption_row_str(UiContext& ctx, const CaptionPillStyle& style, std::string_view text);

// A plain label of the text at text size 11 in `colour`.
Response caption_label(UiContext& ctx, Color32 colour, std::string text);
Response caption_label_str(UiContext& ctx, Color32 colour, std::string_view text);

}  // namespace cad::ui
