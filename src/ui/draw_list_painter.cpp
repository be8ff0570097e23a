/*
 * Translates painter calls into ImGui draw list commands. Each colour passes through faded first
 * and to_imgui_color second, so fading is applied while the colour is still premultiplied. Shapes
 * need only the draw list, while text also asks the context for a font and measures the string
 * before placing it.
 */
#include "ui/draw_list_painter.h"

#include <algorithm>
#include <cfloat>

#include "ui/context.h"

namespace cad::ui {

// Divides each channel by alpha, adding half of alpha to round to nearest: channel 64 at alpha 128
// gives (16320 + 64) / 128 = 128. A channel larger than its alpha would pass 255 and is clamped.
// Zero alpha returns early, which also avoids dividing by zero.
ImU32 to_imgui_color(Color32 c) {
    if (c.a == 0) return IM_COL32(0, 0, 0, 0);
    auto un = [&](std::uint8_t v) { return static_cast<unsigned>(std::min(255, (v * 255 + c.a / 2) / c.a)); };
    return IM_COL32(un(c.r), un(c.g), un(c.b), c.a);
}

namespace {
ImVec2 iv(Pos2 p) { return {p.x, p.y}; }
// No corners needs its own flag, because ImGui reads a value without rounding flags as all corners
// rounded.
ImDrawFlags corner_flags(std::uint8_t c) {
    if (c == kCornerNone) return ImDrawFlags_RoundCornersNone;
    ImDrawFlags f = 0;
    if (c & kCornerTopLeft) f |= ImDrawFlags_RoundCornersTopLeft;
    if (c & kCornerTopRight) f |= ImDrawFlags_RoundCornersTopRight;
    if (c & kCornerBottomLeft) f |= ImDrawFlags_RoundCornersBottomLeft;
    if (c & kCornerBottomRight) f |= ImDrawFlags_RoundCornersBottomRight;
    return f;
}
}  // namespace

DrawListPainter::DrawListPainter(UiContext& ctx, ImDrawList* list) : ctx_(ctx), list_(list) {}

float DrawListPainter::pixels_per_point() const { return ctx_.input().pixels_per_point(); }

void DrawListPainter::line(Pos2 a, Pos2 b, Stroke s) {
    list_->AddLine(iv(a), iv(b), to_imgui_color(faded(s.color)), s.width);
}

void DrawListPainter::circle_filled(Pos2 c, float r, Color32 fill) {
    // A segment count of 0 lets ImGui choose the number of segments from the radius.
    list_->AddCircleFilled(iv(c), r, to_imgui_color(faded(fill)), 0);
}

void DrawListPainter::circle_stroke(Pos2 c, float r, Stroke s) {
    list_->AddCircle(iv(c), r, to_imgui_color(faded(s.color)), 0, s.width);
}

void DrawListPainter::path(const std::vector<Pos2>& pts, bool closed, Stroke s) {
    std::vector<ImVec2> v;
    v.reserve(pts.size());
    for (auto p : pts) v.push_back(iv(p));
    list_->AddPolyline(v.data(), static_cast<int>(v.size()), to_imgui_color(faded(s.color)),
                       closed ? ImDrawFlags_Closed : ImDrawFlags_None, s.width);
}

// The points must form a convex outline, as ImGui fills it as a fan without checking. Its
// anti-aliased edge also expects them in clockwise order on screen.
void DrawListPainter::convex_fill(const std::vector<Pos2>& pts, Color32 fill) {
    std::vector<ImVec2> v;
    v.reserve(pts.size());
    for (auto p : pts) v.push_back(iv(p));
    list_->AddConvexPolyFilled(v.data(), static_cast<int>(v.size()), to_imgui_color(faded(fill)));
}

void DrawListPainter::rect_filled(const Rect& r, float rounding, std::uint8_t corners, Color32 fill) {
    list_->AddRectFilled(iv(r.min), iv(r.max), to_imgui_color(faded(fill)), rounding, corner_flags(corners));
}

void DrawListPainter::rect_stroke(const Rect& r, float rounding, std::uint8_t corners, Stroke s) {
    list_->AddRect(iv(r.min), iv(r.max), to_imgui_color(faded(s.color)), rounding, corner_flags(corners), s.width);
}

void DrawListPainter::image(TextureId tex, const Rect& r, UvRect uv, Color32 tint) {
    list_->AddImage(tex, iv(r.min), iv(r.max), iv(uv.min), iv(uv.max), to_imgui_color(faded(tint)));
}

// Returns the rectangle the text covers, or an empty one at `pos` when there is no font and
// nothing is drawn. The end pointer is passed along because a string_view need not end in a null
// character. The zero wrap width keeps the text from wrapping, so only its own line breaks add
// height.
Rect DrawListPainter::text(Pos2 pos, TextAlign align, std::string_view t, const FontSpec& font_spec, Color32 color) {
    const auto f = ctx_.font(font_spec);
    if (!f.font) return {pos, pos};
    const ImVec2 size = f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, t.data(), t.data() + t.size());
    const Pos2 origin = aligned_origin(pos, align, {size.x, size.y});
    list_->AddText(f.font, f.size, iv(origin), to_imgui_color(faded(color)), t.data(), t.data() + t.size());
    return Rect::from_min_size(origin, {size.x, size.y});
}

}  // namespace cad::ui
