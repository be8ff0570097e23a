/*
 * Turns the painter's calls into Dear ImGui draw list commands. Premultiplied colours pass through
 * faded and then to_imgui_color, which yields the straight alpha the list expects. Text asks for a
 * zoomed font first and falls back to the interface font; since a zoomed font may live in another
 * atlas, that atlas's texture is bound around the drawing. Rotated text and triangle lists write
 * vertices directly, so they have to keep the list's reserve and texture rules themselves.
 */
#include "ui/kit/draw_list_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

#include "ui/kit/context.h"
#include "ui/kit/zoomed_text.h"

namespace cad::ui {

// Undoes premultiplication with rounding: red 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
// The cap at 255 catches a component larger than its alpha, and alpha 0 returns early because it
// would divide by zero.
ImU32 to_imgui_color(Color32 c) {
    if (c.a == 0) return IM_COL32(0, 0, 0, 0);
    auto un = [&](std::uint8_t v) { return static_cast<unsigned>(std::min(255, (v * 255 + c.a / 2) / c.a)); };
    return IM_COL32(un(c.r), un(c.g), un(c.b), c.a);
}

ImVec4 to_imgui_vec4(Color32 c) { return ImGui::ColorConvertU32ToFloat4(to_imgui_color(c)); }

namespace {
ImVec2 iv(Pos2 p) { return {p.x, p.y}; }
ImDrawFlags corner_flags(std::uint8_t c) {
    // Has to be explicit: the toolkit reads flags of 0 as rounding all corners.
    if (c == kCornerNone) return ImDrawFlags_RoundCornersNone;
    ImDrawFlags f = 0;
    if (c & kCornerTopLeft) f |= ImDrawFlags_RoundCornersTopLeft;
    if (c & kCornerTopRight) f |= ImDrawFlags_RoundCornersTopRight;
    if (c & kCornerBottomLeft) f |= ImDrawFlags_RoundCornersBottomLeft;
    if (c & kCornerBottomRight) f |= ImDrawFlags_RoundCornersBottomRight;
    return f;
}

// Drawing and measuring both choose their font here, so a measured size agrees with the text drawn
// later.
FontSystem::Resolved text_font(UiContext& ctx, const FontRequest& request) {
    if (auto zoomed = zoomed_text_font(ctx, request)) return *zoomed;
    return ctx.font(request);
}

// Text from another atlas than the interface's draws with that atlas's texture.
class AtlasTexture {
public:
    // Glyph coordinates only make sense in their own atlas. A null list_ records that nothing was
    // pushed, so the destructor pops exactly what the constructor pushed.
    AtlasTexture(ImDrawList* list, const ImFont* font)
        : list_(font->ContainerAtlas != ImGui::GetIO().Fonts ? list : nullptr) {
        if (list_) list_->PushTextureID(font->ContainerAtlas->TexID);
    }
    ~AtlasTexture() {
        if (list_) list_->PopTextureID();
    }
    AtlasTexture(const AtlasTexture&) = delete;
    AtlasTexture& operator=(const AtlasTexture&) = delete;

private:
    ImDrawList* list_;
};
}  // namespace

DrawListPainter::DrawListPainter(UiContext& ctx, ImDrawList* list) : ctx_(ctx), list_(list) {}

float DrawListPainter::pixels_per_point() const { return ctx_.input().pixels_per_point(); }

void DrawListPainter::expect_zoomed_texts(std::span<const FontRequest> fonts) { expect_zoomed_text_fonts(ctx_, fonts); }

void DrawListPainter::line(Pos2 a, Pos2 b, Stroke s) {
    list_->AddLine(iv(a), iv(b), to_imgui_color(faded(s.color)), s.width);
}

void DrawListPainter::circle_filled(Pos2 c, float r, Color32 fill) {
    // A segment count of 0 lets the toolkit choose one from the radius.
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

void DrawListPainter::convex_fill(const std::vector<Pos2>& pts, Color32 fill) {
    std::vector<ImVec2> v;
    v.reserve(pts.size());
    for (auto p : pts) v.push_back(iv(p));
    // The toolkit fans triangles out from the first point, so a concave outline would fill
    // wrongly; such shapes go through triangles_filled, already cut into triangles.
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

Rect DrawListPainter::text(Pos2 pos, TextAlign align, std::string_view t, const FontRequest& font_request,
                           Color32 color) {
    const auto f = text_font(ctx_, font_request);
    // Without a font the result is an empty rectangle at the position, so callers that lay out
    // from it see zero size.
    if (!f.font) return {pos, pos};
    const ImVec2 size = f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, t.data(), t.data() + t.size());
    const Pos2 origin = aligned_origin(pos, align, {size.x, size.y});
    const AtlasTexture texture(list_, f.font);
    list_->AddText(f.font, f.size, iv(origin), to_imgui_color(faded(color)), t.data(), t.data() + t.size());
    return Rect::from_min_size(origin, {size.x, size.y});
}

}  // namespace cad::ui

namespace cad::ui {

void DrawListPainter::dashed_path(const std::vector<Pos2>& pts, const std::vector<float>& pattern, Stroke s) {
    const ImU32 col = to_imgui_color(faded(s.color));
    std::vector<ImVec2> v;
    for (const auto& piece : dash_pieces(pts, pattern)) {
        v.clear();
        for (auto p : piece) v.push_back(iv(p));
        list_->AddPolyline(v.data(), static_cast<int>(v.size()), col, ImDrawFlags_None, s.width);
    }
}

void DrawListPainter::arc(Pos2 c, float r, float a0, float sweep, int segments, Stroke s) {
    // At least one segment, because 0 would make the toolkit pick its own count. Angles are
    // radians in y-down axes, so a positive sweep runs clockwise as seen.
    list_->PathArcTo(iv(c), r, a0, a0 + sweep, std::max(segments, 1));
    list_->PathStroke(to_imgui_color(faded(s.color)), ImDrawFlags_None, s.width);
}

// The anchor is the bottom left corner of the line's box, not its top. Upright text without extra
// spacing goes through AddText; anything else is placed glyph by glyph on one line, with line
// breaks dropped.
Rect DrawListPainter::rotated_text(Pos2 anchor, float angle, float spacing, std::string_view t,
                                   const FontRequest& font_request, Color32 color) {
    const auto f = text_font(ctx_, font_request);
    if (!f.font || t.empty()) return {anchor, anchor};
    const ImU32 col = to_imgui_color(faded(color));
    // Glyph metrics are stored at the font's baked size: one baked at 32 and drawn at 16 scales by
    // 0.5.
    const float scale = f.size / f.font->FontSize;
    if (angle == 0.0f && spacing == 0.0f) {
        const ImVec2 size = f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, t.data(), t.data() + t.size());
        const Pos2 top_left{anchor.x, anchor.y - f.size};
        const AtlasTexture texture(list_, f.font);
        list_->AddText(f.font, f.size, iv(top_left), col, t.data(), t.data() + t.size());
        return Rect::from_min_size(top_left, {size.x, f.size});
    }
    // Offsets from the anchor: x along the text, y down from the top of the line; turned
    // counter-clockwise as seen (clockwise in the y-down axes).
    const float cs = std::cos(angle), sn = std::sin(angle);
    // At a quarter turn cs is 0 and sn is 1, so with size 12 the bottom-line point (10, 12) has dy
    // 0 and lands 10 above the anchor: the text runs upwards.
    auto place = [&](float x, float y_from_top) {
        const float dy = y_from_top - f.size;
        return ImVec2{anchor.x + x * cs + dy * sn, anchor.y - x * sn + dy * cs};
    };
    // The quads below bypass AddText, so the font's texture is bound here whichever atlas it
    // belongs to.
    list_->PushTextureID(f.font->ContainerAtlas->TexID);
    float x = 0.0f;
    const char* s = t.data();
    const char* end = t.data() + t.size();
    while (s < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, s, end);
        // Moves on by at least one byte, so the loop ends whatever the decoder returns.
        s += n > 0 ? n : 1;
        if (c == '\n' || c == '\r') continue;
        const ImFontGlyph* g = f.font->FindGlyph(static_cast<ImWchar>(c));
        if (!g) continue;
        // Blank glyphs such as the space draw no quad but still advance x below.
        if (g->Visible) {
            list_->PrimReserve(6, 4);
            list_->PrimQuadUV(place(x + g->X0 * scale, g->Y0 * scale), place(x + g->X1 * scale, g->Y0 * scale),
                              place(x + g->X1 * scale, g->Y1 * scale), place(x + g->X0 * scale, g->Y1 * scale),
                              ImVec2(g->U0, g->V0), ImVec2(g->U1, g->V0), ImVec2(g->U1, g->V1), ImVec2(g->U0, g->V1),
                              col);
        }
        x += g->AdvanceX * scale + spacing;
    }
    list_->PopTextureID();
    // x includes the spacing after the last glyph: two glyphs of advance 6 with spacing 2 give a
    // box 16 wide.
    return bounds_of(rotated_box(anchor, {x, f.size}, angle));
}

// A wrap width of zero or less means no wrapping, the same rule as in wrapped_text, so a height
// measured here fits what that draws.
Pos2 DrawListPainter::measure_text(std::string_view t, const FontRequest& font_request, float wrap_width) {
    const auto f = text_font(ctx_, font_request);
    if (!f.font) return {};
    const ImVec2 size =
        f.font->CalcTextSizeA(f.size, FLT_MAX, wrap_width > 0.0f ? wrap_width : 0.0f, t.data(), t.data() + t.size());
    return {size.x, size.y};
}

Rect DrawListPainter::wrapped_text(Pos2 pos, float wrap_width, std::string_view t, const FontRequest& font_request,
                                   Color32 color) {
    const auto f = text_font(ctx_, font_request);
    if (!f.font) return {pos, pos};
    const float wrap = wrap_width > 0.0f ? wrap_width : 0.0f;
    const ImVec2 size = f.font->CalcTextSizeA(f.size, FLT_MAX, wrap, t.data(), t.data() + t.size());
    const AtlasTexture texture(list_, f.font);
    list_->AddText(f.font, f.size, iv(pos), to_imgui_color(faded(color)), t.data(), t.data() + t.size(), wrap);
    return Rect::from_min_size(pos, {size.x, size.y});
}

void DrawListPainter::triangles_filled(const std::vector<Pos2>& v, Color32 fill) {
    const ImU32 col = to_imgui_color(faded(fill));
    // A solid white texel of the font atlas, which lets plain fills share a draw command with
    // text.
    const ImVec2 uv = list_->_Data->TexUvWhitePixel;
    // Batches well below the 16-bit index range, so the list can move its vertex offset between them.
    constexpr std::size_t kBatch = 3 * 4096;
    // Leftover vertices that make no whole triangle are ignored: 8 vertices draw 2 triangles. The
    // batch size is a multiple of 3, so no triangle is split between batches.
    const std::size_t usable = v.size() - v.size() % 3;
    for (std::size_t start = 0; start < usable; start += kBatch) {
        const std::size_t count = std::min(kBatch, usable - start);
        list_->PrimReserve(static_cast<int>(count), static_cast<int>(count));
        // Read after PrimReserve, which may start a new vertex offset and reset the index to 0,
        // and before the vertex writes, which advance it.
        const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
        for (std::size_t i = 0; i < count; ++i) list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        for (std::size_t i = 0; i < count; ++i) list_->PrimWriteVtx(iv(v[start + i]), uv, col);
    }
}

}  // namespace cad::ui
