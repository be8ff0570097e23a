/*
 * Holds the arithmetic behind the painters: premultiplied colours, nested opacity and text
 * anchoring, and the painter that stores calls. A recorded colour passes through faded() first, so
 * the stored commands already carry the opacity in force at the call.
 */
#include "ui/painter.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

Color32 Color32::from_straight(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 127 gives 25527
    // / 255 = 100, where plain division would give 99.
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    return {mul(r), mul(g), mul(b), a};
}

// Colour and alpha shrink together, which keeps the result premultiplied: {200, 200, 200, 255} at
// 0.5 becomes {100, 100, 100, 128}.
Color32 Color32::scaled(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    auto s = [f](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * f)); };
    return {s(r), s(g), s(b), s(a)};
}

void Painter::push_opacity(float o) {
    // std::clamp lets NaN through, and it would then spoil each product pushed on top of it.
    if (!std::isfinite(o)) o = 1.0f;
    // The stack holds finished products, so opacity() reads just the top: 0.5 pushed twice gives
    // 0.25, and one pop brings back 0.5.
    opacity_stack_.push_back(opacity() * std::clamp(o, 0.0f, 1.0f));
}

void Painter::pop_opacity() {
    if (!opacity_stack_.empty()) opacity_stack_.pop_back();
}

Pos2 aligned_origin(Pos2 pos, TextAlign align, Pos2 size) {
    switch (align) {
        case TextAlign::LeftTop: return pos;
        case TextAlign::CenterTop: return {pos.x - size.x * 0.5f, pos.y};
        case TextAlign::RightTop: return {pos.x - size.x, pos.y};
        case TextAlign::LeftCenter: return {pos.x, pos.y - size.y * 0.5f};
        case TextAlign::Center: return {pos.x - size.x * 0.5f, pos.y - size.y * 0.5f};
        case TextAlign::RightCenter: return {pos.x - size.x, pos.y - size.y * 0.5f};
    }
    // Reached only by a value outside the enumerators, which is treated as LeftTop.
    return pos;
}

void RecordingPainter::line(Pos2 a, Pos2 b, Stroke s) { commands_.push_back(Line{a, b, {s.width, faded(s.color)}}); }
void RecordingPainter::circle_filled(Pos2 c, float r, Color32 fill) {
    commands_.push_back(CircleFilled{c, r, faded(fill)});
}
void RecordingPainter::circle_stroke(Pos2 c, float r, Stroke s) {
    commands_.push_back(CircleStroke{c, r, {s.width, faded(s.color)}});
}
void RecordingPainter::path(const std::vector<Pos2>& pts, bool closed, Stroke s) {
    commands_.push_back(Path{pts, closed, {s.width, faded(s.color)}});
}
void RecordingPainter::convex_fill(const std::vector<Pos2>& pts, Color32 fill) {
    commands_.push_back(ConvexFill{pts, faded(fill)});
}
void RecordingPainter::rect_filled(const Rect& r, float rounding, std::uint8_t corners, Color32 fill) {
    commands_.push_back(RectFilled{r, rounding, corners, faded(fill)});
}
void RecordingPainter::rect_stroke(const Rect& r, float rounding, std::uint8_t corners, Stroke s) {
    commands_.push_back(RectStroke{r, rounding, corners, {s.width, faded(s.color)}});
}
void RecordingPainter::image(TextureId tex, const Rect& r, UvRect uv, Color32 tint) {
    commands_.push_back(Image{tex, r, uv, faded(tint)});
}
Rect RecordingPainter::text(Pos2 pos, TextAlign align, std::string_view t, const FontSpec& font, Color32 color) {
    // The width counts bytes, not glyphs: "abcd" at size 10 measures 24 by 10.
    const Pos2 size{static_cast<float>(t.size()) * font.size * 0.6f, font.size};
    const Pos2 origin = aligned_origin(pos, align, size);
    // The command keeps the caller's anchor, while the returned rectangle starts at the aligned
    // origin: that 24-wide text, RightTop at x = 100, spans 76 to 100.
    commands_.push_back(Text{pos, align, std::string(t), font, faded(color)});
    return Rect::from_min_size(origin, size);
}

}  // namespace cad::ui
