#pragma once
// The painter that draws into one of the toolkit's draw lists, with fonts from the context's font
// system, and the colour conversion at that boundary: the program's premultiplied colours become
// the toolkit's straight alpha here. Used on the interface thread by the panels that draw with
// the toolkit; the draw list belongs to the toolkit's frame.
#include "ui/kit/painter.h"

#include <imgui.h>

#include <type_traits>

namespace cad::ui {

class UiContext;

static_assert(std::is_same_v<ImTextureID, TextureId>, "the painter's texture ids are the toolkit's");

// The toolkit's straight-alpha colour of a premultiplied one.
ImU32 to_imgui_color(Color32 c);
// The same colour as the toolkit's float colour (for its style colour stack).
ImVec4 to_imgui_vec4(Color32 c);

// Draws into a toolkit draw list, with fonts from the context's font system.
class DrawListPainter final : public Painter {
public:
    DrawListPainter(UiContext& ctx, ImDrawList* list);
    void line(Pos2 a, Pos2 b, Stroke stroke) override;
    void circle_filled(Pos2 center, float radius, Color32 fill) override;
    void circle_stroke(Pos2 center, float radius, Stroke stroke) override;
    void path(const std::vector<Pos2>& points, bool closed, Stroke stroke) override;
    void convex_fill(const std::vector<Pos2>& points, Color32 fill) override;
    void rect_filled(const Rect& rect, float rounding, std::uint8_t corners, Color32 fill) override;
    void rect_stroke(const Rect& rect, float rounding, std::uint8_t corners, Stroke stroke) override;
    void image(TextureId texture, const Rect& rect, UvRect uv, Color32 tint) override;
    Rect text(Pos2 pos, TextAlign align, std::string_view text, const FontRequest& font, Color32 color) override;
    void dashed_path(const std::vector<Pos2>& points, const std::vector<float>& pattern, Stroke stroke) override;
    void arc(Pos2 center, float radius, float start_angle, float sweep, int segments, Stroke stroke) override;
    // Glyph by glyph from the font atlas, so that drafting symbols come from the same faces as
    // every other text.
    Rect rotated_text(Pos2 anchor, float angle, float letter_spacing, std::string_view text, const FontRequest& font,
                      Color32 color) override;
    [[nodiscard]] Pos2 measure_text(std::string_view text, const FontRequest& font, float wrap_width) override;
    Rect wrapped_text(Pos2 pos, float wrap_width, std::string_view text, const FontRequest& font,
                      Color32 color) override;
    void triangles_filled(const std::vector<Pos2>& vertices, Color32 fill) override;
    [[nodiscard]] float pixels_per_point() const override;
    void expect_zoomed_texts(std::span<const FontRequest> fonts) override;
    [[nodiscard]] ImDrawList* draw_list() const { return list_; }

private:
    UiContext& ctx_;
    ImDrawList* list_;
};

}  // namespace cad::ui
