#pragma once
// Drawing for panels and custom widgets, free of the toolkit: the Painter interface that panel
// code draws through on the interface thread, and the recording painter that keeps every call
// for tests. Colours are 8-bit RGBA with premultiplied alpha, as the program's colour tables
// hold them. The toolkit's own painter, which converts them to straight alpha at that boundary,
// is in ui/draw_list_painter.h.
//
// Dashed paths, arcs, turned and letter-spaced text, wrapped text and triangle meshes are
// optional operations: the base class draws them with the required ones (approximately for the
// texts), so a small painter need not know them; both painters here draw them exactly.
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"

#include <array>
#include <cstdint>
#include <span>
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
    virtual Rect text(Pos2 pos, TextAlign align, std::string_view text, const FontRequest& font, Color32 color) = 0;

    // A polyline drawn dashed: `pattern` alternates dash and gap lengths in points, starting with
    // a dash, and runs on across the vertices. A pattern without a positive length draws it solid.
    virtual void dashed_path(const std::vector<Pos2>& points, const std::vector<float>& pattern, Stroke stroke);
    // An arc outline of `segments` (at least 1) straight pieces: the points center + radius (cos a,
    // sin a) for a from `start_angle` to `start_angle + sweep`, in radians in screen axes (y down,
    // so a positive sweep turns clockwise as seen).
    virtual void arc(Pos2 center, float radius, float start_angle, float sweep, int segments, Stroke stroke);
    // One line of text whose lower-left corner is `anchor`, turned by `angle` radians
    // counter-clockwise as seen on the screen about that corner, with `letter_spacing` points added
    // after each character. Returns the bounds of the turned box.
    virtual Rect rotated_text(Pos2 anchor, float angle, float letter_spacing, std::string_view text,
                              const FontRequest& font, Color32 color);
    // The size of a text laid out with lines broken at spaces to fit `wrap_width` (none when
    // not positive).
    [[nodiscard]] virtual Pos2 measure_text(std::string_view text, const FontRequest& font, float wrap_width);
    // The text with its top-left corner at `pos`, wrapped as measure_text lays it out.
    virtual Rect wrapped_text(Pos2 pos, float wrap_width, std::string_view text, const FontRequest& font,
                              Color32 color);
    // Filled triangles drawn as one mesh, three vertices each; a trailing incomplete triple is
    // ignored.
    virtual void triangles_filled(const std::vector<Pos2>& vertices, Color32 fill);

    // Opacity applies to everything drawn until the matching pop; nested values multiply.
    void push_opacity(float opacity);
    void pop_opacity();
    [[nodiscard]] float opacity() const { return opacity_stack_.empty() ? 1.0f : opacity_stack_.back(); }
    [[nodiscard]] virtual float pixels_per_point() const { return 1.0f; }
    // The fonts of the zoomed texts (ZoomedTextScope) about to be drawn, told before the first of
    // them, so that a painter with an atlas of their own can bake them before any is drawn.
    virtual void expect_zoomed_texts(std::span<const FontRequest> /*fonts*/) {}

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
        FontRequest font;
        Color32 color;
    };
    struct DashedPath {
        std::vector<Pos2> points;
        std::vector<float> pattern;
        Stroke stroke;
    };
    struct Arc {
        Pos2 center;
        float radius;
        float start_angle;
        float sweep;
        int segments;
        Stroke stroke;
    };
    struct RotatedText {
        Pos2 anchor;
        float angle;
        float letter_spacing;
        std::string text;
        FontRequest font;
        Color32 color;
    };
    struct WrappedText {
        Pos2 pos;
        float wrap_width;
        std::string text;
        FontRequest font;
        Color32 color;
    };
    struct Triangles {
        std::vector<Pos2> vertices;
        Color32 fill;
    };
    using Command = std::variant<Line, CircleFilled, CircleStroke, Path, ConvexFill, RectFilled, RectStroke, Image,
                                 Text, DashedPath, Arc, RotatedText, WrappedText, Triangles>;

    // Out of line with the destructor and clear(): inline, every unit that sees this class
    // generates the construction and destruction of the command list's variant again.
    explicit RecordingPainter(float pixels_per_point = 1.0f);
    ~RecordingPainter() override;
    RecordingPainter(const RecordingPainter&) = default;
    RecordingPainter(RecordingPainter&&) = default;
    RecordingPainter& operator=(const RecordingPainter&) = default;
    RecordingPainter& operator=(RecordingPainter&&) = default;
    void line(Pos2 a, Pos2 b, Stroke stroke) override;
    void circle_filled(Pos2 center, float radius, Color32 fill) override;
    void circle_stroke(Pos2 center, float radius, Stroke stroke) override;
    void path(const std::vector<Pos2>& points, bool closed, Stroke stroke) override;
    void convex_fill(const std::vector<Pos2>& points, Color32 fill) override;
    void rect_filled(const Rect& rect, float rounding, std::uint8_t corners, Color32 fill) override;
    void rect_stroke(const Rect& rect, float rounding, std::uint8_t corners, Stroke stroke) override;
    void image(TextureId texture, const Rect& rect, UvRect uv, Color32 tint) override;
    // Records the text; the returned rectangle assumes 0.6 em per character (no fonts needed).
    Rect text(Pos2 pos, TextAlign align, std::string_view text, const FontRequest& font, Color32 color) override;
    void dashed_path(const std::vector<Pos2>& points, const std::vector<float>& pattern, Stroke stroke) override;
    void arc(Pos2 center, float radius, float start_angle, float sweep, int segments, Stroke stroke) override;
    // Measured as text() measures: 0.6 em per character, plus the spacing.
    Rect rotated_text(Pos2 anchor, float angle, float letter_spacing, std::string_view text, const FontRequest& font,
                      Color32 color) override;
    [[nodiscard]] Pos2 measure_text(std::string_view text, const FontRequest& font, float wrap_width) override;
    Rect wrapped_text(Pos2 pos, float wrap_width, std::string_view text, const FontRequest& font,
                      Color32 color) override;
    void triangles_filled(const std::vector<Pos2>& vertices, Color32 fill) override;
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
    void clear();

private:
    float ppp_;
    std::vector<Command> commands_;
};

// The anchor's offset for a text of the given size.
Pos2 aligned_origin(Pos2 pos, TextAlign align, Pos2 size);

// The dashes of a polyline under a dash pattern (as dashed_path takes it), each a polyline of
// its own; the whole polyline as one piece when the pattern has no positive length, nothing for
// fewer than two points.
std::vector<std::vector<Pos2>> dash_pieces(const std::vector<Pos2>& points, const std::vector<float>& pattern);

// The segments + 1 points of an arc as Painter::arc draws it.
std::vector<Pos2> arc_points(Pos2 center, float radius, float start_angle, float sweep, int segments);

// The four corners of a turned text box (lower left, lower right, upper right, upper left as
// seen), its lower-left corner at `anchor`, `size` wide and high, turned counter-clockwise as seen.
std::array<Pos2, 4> rotated_box(Pos2 anchor, Pos2 size, float angle);

// The bounds of some points; an empty rectangle at the origin for none.
Rect bounds_of(std::span<const Pos2> points);

}  // namespace cad::ui
