#pragma once
// The painter that draws into one of the toolkit's draw lists, with fonts from the context's font
// system, and the colour conversion at that boundary: the program's premultiplied colours become
// the toolkit's straight alpha here. Used on the interface thread by the panels that draw with
// the toolkit; the draw list belongs to the toolkit's frame.
#include "ui/painter.h"

#include <imgui.h>

#include <type_traits>

namespace cad::ui {

class UiContext;

static_assert(std::is_same_v<ImTextureID, TextureId>, "the painter's texture ids are the toolkit's");

// The toolkit's straight-alpha colour of a premultiplied one.
ImU32 to_imgui_color(Color32 c);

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
    Rect text(Pos2 pos, TextAlign align, std::string_view text, const FontSpec& font, Color32 color) override;
    [[nodiscard]] float pixels_per_point() const override;
    [[nodiscard]] ImDrawList* draw_list() const { return list_; }

private:
    UiContext& ctx_;
    ImDrawList* list_;
};

}  // namespace cad::ui
