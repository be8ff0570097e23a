#pragma once
// A small boxed text label over the 3D view, for the painting tests that check a label's box and
// text in either theme.

#include <functional>
#include <string_view>

#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"

namespace cad::test {

// The label's box fill (translucent), border and text in either theme.
struct OverlayLabelStyle {
    ui::Color32 fill;
    ui::Color32 border;
    ui::Color32 text;
    bool operator==(const OverlayLabelStyle&) const = default;
};
OverlayLabelStyle overlay_label_style(bool dark);

// The laid-out size of a text in a font; the painter's toolkit knows it.
using TextMeasure = std::function<ui::Pos2(std::string_view, const ui::FontRequest&)>;

// A boxed label whose bottom-left corner is the anchor: the box is 8 points wider and 4 higher
// than the text, rounded by 3, and the text sits 4 in and 2 down. Nothing for an empty text but
// its box.
void draw_viewport_label(ui::Painter& painter, bool dark, ui::Pos2 anchor, std::string_view text,
                         const ui::FontRequest& font, const TextMeasure& measure);

}  // namespace cad::test
