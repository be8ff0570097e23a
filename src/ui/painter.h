#pragma once
// Drawing for panels and custom widgets, free of the toolkit: the Painter interface that panel
// code draws through on the interface thread, and the recording painter that keeps every call
// for tests. Colours are 8-bit RGBA with premultiplied alpha, as the program's colour tables
// hold them. The toolkit's own painter, which converts them to straight alpha at that boundary,
// is in ui/draw_list_painter.h.
#include "ui/fonts.h"
#include "ui/geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cad::ui {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied
    bool operator==(const Color32&) const = default;

    static constexpr Color32 opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    // Premultiplies a straight-alpha colour.
    static Color32 from_straight(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Scales all four channels (translucent fills, opacity).
    [[nodiscard]] Color32 scaled(float factor) const;
};

// A texture as the toolkit names it: an opaque pointer-sized value the renderer gave out.
using TextureId = void*;

struct Stroke {
    float width = 1.0f;
    Color32 color;
    bool operator==(const Stroke&) const = default;
};

enum CornerFlags : std::uint8_t {
    kCornerNone = 0,
    kCornerTopLeft = 1,
    kCornerTopRight = 2,
    kCornerBottomLeft = 4,
    kCornerBottomRight = 8,
    kCornerAll = 15,
};

enum class TextAlign : std::uint8_t { LeftTop, CenterTop, RightTop, LeftCenter, Center, RightCenter };

struct UvRect {
    Pos2 min{0, 0};
    Pos2 max{1, 1};
    bool operator==(const UvRect&) const = default;
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void line(Pos2 a, Pos2 b, Stroke stroke) = 0;
    virtual void circle_filled(Pos2 center, float radius, Color32 fill) = 0;
    virtual void circle_stroke(Pos2 center, float radius, Stroke stroke) = 0;
    virtual void path(const std::vector<Pos2>& points, bool closed, Stroke stroke) = 0;
    virtual void convex_fill(const std::vector<Pos2>& points, Color32 fill) = 0;
    virtual void rect_filled(const Rect& rect, float rounding, std::uint8_t corners, Color32 fill) = 0;
    virtual void rect_stroke(const Rect& rect, float rounding, std::uint8_t corners, Stroke stroke) = 0;
    virtual void image(TextureId texture, const Rect& rect, UvRect uv, Color32 tint) = 0;
    // Text with its top-left (or aligned) anchor at `pos`; returns the laid-out rectangle.
    virtual Rect text(Pos2 pos, TextAlign align, std::string_view text, const FontSpec& font, Color32 color) = 0;

    // Opacity applies to everything drawn until the matching pop; nested values multiply.
    void push_opacity(float opacity);
    void pop_opacity();
    [[nodiscard]] float opacity() const { return opacity_stack_.empty() ? 1.0f : opacity_stack_.back(); }
    [[nodiscard]] virtual float pixels_per_point() const { return 1.0f; }

protected:
    [[nodiscard]] Color32 faded(Color32 c) const { return opacity() >= 1.0f ? c : c.scaled(opacity()); }

private:
    std::vector<float> opacity_stack_;
};

// Keeps every call (colours already faded by the opacity stack).
class RecordingPainter final : public Painter {
public:
    struct Line {
        Pos2 a, b;
        Stroke stroke;
    };
    struct CircleFilled {
        Pos2 center;
        float radius;
        Color32 fill;
    };
    struct CircleStroke {
        Pos2 center;
        float radius;
        Stroke stroke;
    };
    struct Path {
        std::vector<Pos2> points;
        bool closed;
        Stroke stroke;
    };
    struct ConvexFill {
        std::vector<Pos2> points;
        Color32 fill;
    };
    struct RectFilled {
        Rect rect;
        float rounding;
        std::uint8_t corners;
        Color32 fill;
    };
    struct RectStroke {
        Rect rect;
        float rounding;
        std::uint8_t corners;
        Stroke stroke;
    };
    struct Image {
        TextureId texture;
        Rect rect;
        UvRect uv;
        Color32 tint;
    };
    struct Text {
        Pos2 pos;
        TextAlign align;
        std::string text;
        FontSpec font;
        Color32 color;
    };
    using Command =
        std::variant<Line, CircleFilled, CircleStroke, Path, ConvexFill, RectFilled, RectStroke, Image, Text>;

    explicit RecordingPainter(float pixels_per_point = 1.0f) : ppp_(pixels_per_point) {}
    void line(Pos2 a, Pos2 b, Stroke stroke) override;
    void circle_filled(Pos2 center, float radius, Color32 fill) override;
    void circle_stroke(Pos2 center, float radius, Stroke stroke) override;
    void path(const std::vector<Pos2>& points, bool closed, Stroke stroke) override;
    void convex_fill(const std::vector<Pos2>& points, Color32 fill) override;
    void rect_filled(const Rect& rect, float rounding, std::uint8_t corners, Color32 fill) override;
    void rect_stroke(const Rect& rect, float rounding, std::uint8_t corners, Stroke stroke) override;
    void image(TextureId texture, const Rect& rect, UvRect uv, Color32 tint) override;
    // Records the text; the returned rectangle assumes 0.6 em per character (no fonts needed).
    Rect text(Pos2 pos, TextAlign align, std::string_view text, const FontSpec& font, Color32 color) override;
    [[nodiscard]] float pixels_per_point() const override { return ppp_; }

    [[nodiscard]] const std::vector<Command>& commands() const { return commands_; }
    template <class T>
    [[nodiscard]] std::vector<T> all() const {
        std::vector<T> out;
        for (const auto& c : commands_) {
            if (const auto* t = std::get_if<T>(&c)) out.push_back(*t);
        }
        return out;
    }
    void clear() { commands_.clear(); }

private:
    float ppp_;
    std::vector<Command> commands_;
};

// The anchor's offset for a text of the given size.
Pos2 aligned_origin(Pos2 pos, TextAlign align, Pos2 size);

}  // namespace cad::ui
