/*
 * Draws a text box whose lower-left corner sits at the anchor, with colours chosen by theme.
 * Painting runs from fill to border to text, so the text lies on top.
 */
#include "support/viewport_label.h"

namespace cad::test {

using ui::Color32;
using ui::Pos2;
using ui::Rect;

OverlayLabelStyle overlay_label_style(bool dark) {
    if (dark)
        return {Color32::from_straight(32, 39, 51, 235), Color32::opaque(107, 114, 126),
                Color32::opaque(230, 233, 238)};
    return {Color32::from_straight(255, 255, 255, 235), Color32::opaque(115, 123, 137), Color32::opaque(17, 20, 25)};
}

void draw_viewport_label(ui::Painter& painter, bool dark, Pos2 anchor, std::string_view text,
                         const ui::FontRequest& font, const TextMeasure& measure) {
    // An empty measure function gives size zero, leaving only the padding.
    const Pos2 size = measure ? measure(text, font) : Pos2{0, 0};
    // Text of 40 by 12 at anchor (100, 200) gives top 184, a box of 48 by 16 and text at (104,
    // 186).
    const float top = anchor.y - (size.y + 4.0f);
    const Rect box = Rect::from_min_size({anchor.x, top}, {size.x + 8.0f, size.y + 4.0f});
    const OverlayLabelStyle style = overlay_label_style(dark);
    painter.rect_filled(box, 3.0f, ui::kCornerAll, style.fill);
    painter.rect_stroke(box, 3.0f, ui::kCornerAll, {1.0f, style.border});
    if (text.empty()) return;
    painter.text({anchor.x + 4.0f, top + 2.0f}, ui::TextAlign::LeftTop, text, font, style.text);
}

}  // namespace cad::test
