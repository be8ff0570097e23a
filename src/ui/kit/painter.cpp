/*
 * Supplies the colour arithmetic, the text and path geometry, the fallback drawing of the base
 * Painter and a RecordingPainter that stores commands instead of drawing. The fallbacks reduce
 * dashes, arcs, rotated or wrapped text and triangle lists to path, text and convex_fill, so a
 * painter with only those still shows something for each. RecordingPainter keeps such shapes
 * whole, one command per call, with the colour faded at the moment of the call. Text sizes are
 * estimates from the string's length, not from glyphs, which makes them the same on every machine.
 */
#include "ui/kit/painter.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

Color32 Color32::from_straight(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Multiplies by alpha and rounds to the nearest step: 150 at alpha 100 gives (15000 + 127) /
    // 255 = 59, where plain division would give 58. Alpha 255 leaves a channel unchanged.
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    return {mul(r), mul(g), mul(b), a};
}

// Alpha is scaled along with the colour channels because they are already multiplied by it: (100,
// 50, 0, 200) at 0.5 becomes (50, 25, 0, 100).
Color32 Color32::scaled(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    auto s = [f](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * f)); };
    return {s(r), s(g), s(b), s(a)};
}

void Painter::push_opacity(float o) {
    if (!std::isfinite(o)) o = 1.0f;
    opacity_stack_.push_back(opacity() * std::clamp(o, 0.0f, 1.0f));
}

void Painter::pop_opacity() {
    if (!opacity_stack_.empty()) opacity_stack_.pop_back();
}

// Turns an anchor into the top left corner of a box of this size: (100, 50) with size 40 by 10
// gives (80, 45) for Center and (60, 50) for RightTop.
Pos2 aligned_origin(Pos2 pos, TextAlign align, Pos2 size) {
    switch (align) {
        case TextAlign::LeftTop: return pos;
        case TextAlign::CenterTop: return {pos.x - size.x * 0.5f, pos.y};
        case TextAlign::RightTop: return {pos.x - size.x, pos.y};
        case TextAlign::LeftCenter: return {pos.x, pos.y - size.y * 0.5f};
        case TextAlign::Center: return {pos.x - size.x * 0.5f, pos.y - size.y * 0.5f};
        case TextAlign::RightCenter: return {pos.x - size.x, pos.y - size.y * 0.5f};
    }
    return pos;
}

RecordingPainter::RecordingPainter(float pixels_per_point) : ppp_(pixels_per_point) {}
RecordingPainter::~RecordingPainter() = default;
// Empties the command list only; opacity that is still pushed stays in force.
void RecordingPainter::clear() { commands_.clear(); }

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
// The command keeps the anchor and alignment as given, while the returned rectangle has the
// alignment resolved. "Front" at size 10 measures 5 * 10 * 0.6 = 30 by 10.
Rect RecordingPainter::text(Pos2 pos, TextAlign align, std::string_view t, const FontRequest& font, Color32 color) {
    const Pos2 size{static_cast<float>(t.size()) * font.size * 0.6f, font.size};
    const Pos2 origin = aligned_origin(pos, align, size);
    commands_.push_back(Text{pos, align, std::string(t), font, faded(color)});
    return Rect::from_min_size(origin, size);
}

}  // namespace cad::ui

namespace cad::ui {

namespace {
// dash_pieces relies on this test: its search for the next entry with length would never end on a
// pattern that has none.
bool pattern_has_length(const std::vector<float>& pattern) {
    return std::any_of(pattern.begin(), pattern.end(), [](float v) { return std::isfinite(v) && v > 0.0f; });
}

// 0.6 em per character, as the recording painter measures one line.
float estimated_width(std::string_view text, const FontRequest& font, float letter_spacing = 0.0f) {
    // Spacing is added after the last character too: four characters at size 10 with spacing 1
    // give 4 * (6 + 1) = 28.
    return static_cast<float>(text.size()) * (font.size * 0.6f + letter_spacing);
}
}  // namespace

// Walks the path and cuts it into its visible dashes, carrying the pattern across corners. From
// (0, 0) to (10, 0) with pattern {4, 2} it yields 0 to 4 and 6 to 10. A pattern without usable
// length gives the whole path as one piece, and fewer than two points give nothing.
std::vector<std::vector<Pos2>> dash_pieces(const std::vector<Pos2>& points, const std::vector<float>& pattern) {
    std::vector<std::vector<Pos2>> out;
    if (points.size() < 2) return out;
    if (!pattern_has_length(pattern)) {
        out.push_back(points);
        return out;
    }
    // Non-positive or non-finite entries take no length; the walk skips them.
    std::vector<float> lengths;
    lengths.reserve(pattern.size());
    for (float v : pattern) lengths.push_back(std::isfinite(v) && v > 0.0f ? v : 0.0f);
    std::size_t slot = 0;
    float left = lengths[0];
    bool on = true;
    std::vector<Pos2> piece{points[0]};
    // The on state flips for each entry passed, including skipped ones, and not by the entry's
    // position. An odd pattern therefore swaps roles on each round: {4} means 4 drawn, 4 blank.
    auto next_slot = [&] {
        do {
            slot = (slot + 1) % lengths.size();
            on = !on;
            left = lengths[slot];
        } while (left <= 0.0f);
    };
    // A first entry without length is passed over before the walk, so {0, 3, 5, 2} begins with a
    // gap of 3.
    if (left <= 0.0f) {
        next_slot();
        if (on) piece = {points[0]};
        else piece.clear();
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        Pos2 a = points[i - 1];
        const Pos2 b = points[i];
        float seg = length(b - a);
        // An infinite length would never be used up by the loop below, and a NaN would pass into
        // left and stop the pattern for the rest of the path.
        if (!std::isfinite(seg)) continue;
        // The comparison is strict, so a dash that ends exactly on a corner leaves left at 0 and
        // is closed when the next segment of some length begins.
        while (seg > left) {
            const float t = left / seg;
            const Pos2 cut = a + (b - a) * t;
            if (on) {
                piece.push_back(cut);
                if (piece.size() >= 2) out.push_back(std::move(piece));
                piece.clear();
            }
            seg -= left;
            a = cut;
            next_slot();
            if (on) piece = {a};
        }
        left -= seg;
        // The dash goes on around the corner, so a piece can hold more than two points.
        if (on) piece.push_back(b);
    }
    // The path may end in the middle of a dash; the part drawn so far is kept.
    if (on && piece.size() >= 2) out.push_back(std::move(piece));
    return out;
}

// Returns both ends, so n segments give n + 1 points, and a count below 1 is treated as 1. Angles
// are in radians: start 0 and sweep pi/2 in two segments gives 0, pi/4 and pi/2. With y pointing
// down, a positive sweep runs clockwise as seen.
std::vector<Pos2> arc_points(Pos2 center, float radius, float start_angle, float sweep, int segments) {
    const int n = std::max(segments, 1);
    std::vector<Pos2> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = static_cast<double>(start_angle) + static_cast<double>(sweep) * i / n;
        out.push_back(
            {center.x + radius * static_cast<float>(std::cos(a)), center.y + radius * static_cast<float>(std::sin(a))});
    }
    return out;
}

// The anchor is the box's lower left corner, and the corners follow as lower left, lower right,
// upper right, upper left. Anchor (10, 10) with size 4 by 2 at angle 0 gives (10, 10), (14, 10),
// (14, 8), (10, 8); at pi/2 the second becomes (10, 6).
std::array<Pos2, 4> rotated_box(Pos2 anchor, Pos2 size, float angle) {
    // Counter-clockwise as seen is clockwise in screen axes (y down).
    const float c = std::cos(angle), s = std::sin(angle);
    auto at = [&](float x, float up) { return Pos2{anchor.x + x * c - up * s, anchor.y - x * s - up * c}; };
    return {at(0, 0), at(size.x, 0), at(size.x, size.y), at(0, size.y)};
}

Rect bounds_of(std::span<const Pos2> points) {
    if (points.empty()) return {};
    Rect r{points[0], points[0]};
    for (const Pos2& p : points) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

// ---- the base painter's fallbacks ----

void Painter::dashed_path(const std::vector<Pos2>& points, const std::vector<float>& pattern, Stroke stroke) {
    // The stroke is passed on unfaded; RecordingPainter's path applies the opacity itself, so
    // fading here would count it twice.
    for (const auto& piece : dash_pieces(points, pattern)) path(piece, false, stroke);
}

void Painter::arc(Pos2 center, float radius, float start_angle, float sweep, int segments, Stroke stroke) {
    path(arc_points(center, radius, start_angle, sweep, segments), false, stroke);
}

Rect Painter::rotated_text(Pos2 anchor, float angle, float letter_spacing, std::string_view t, const FontRequest& font,
                           Color32 color) {
    // Without glyph access the text is drawn level; the box still says where it belongs.
    text({anchor.x, anchor.y - font.size}, TextAlign::LeftTop, t, font, color);
    const auto box = rotated_box(anchor, {estimated_width(t, font, letter_spacing), font.size}, angle);
    return bounds_of(box);
}

// At size 10 and wrap width 20, "ab cd" needs 12 + 6 + 12 = 30, so it breaks and measures 12 wide
// by 20 high. Empty text has height 0, and a wrap width of 0 or less breaks at newlines only.
Pos2 Painter::measure_text(std::string_view t, const FontRequest& font, float wrap_width) {
    // Greedy breaks at spaces with the estimated advance of 0.6 em.
    const float advance = font.size * 0.6f;
    float widest = 0.0f, line = 0.0f;
    int lines = t.empty() ? 0 : 1;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            ++i;
            continue;
        }
        std::size_t end = t.find_first_of(" \n", i);
        if (end == std::string_view::npos) end = t.size();
        const float word = static_cast<float>(end - i) * advance;
        const float with_space = line > 0.0f ? line + advance + word : word;
        // Requiring line > 0 lets a word wider than the limit stand on a line of its own; words
        // are not split.
        if (wrap_width > 0.0f && line > 0.0f && with_space > wrap_width) {
            widest = std::max(widest, line);
            line = word;
            ++lines;
        } else {
            line = with_space;
        }
        // One space is consumed with the word before it, while a newline is left for the next pass
        // to count.
        i = end < t.size() && t[end] == ' ' ? end + 1 : end;
    }
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines) * font.size};
}

Rect Painter::wrapped_text(Pos2 pos, float wrap_width, std::string_view t, const FontRequest& font, Color32 color) {
    text(pos, TextAlign::LeftTop, t, font, color);
    return Rect::from_min_size(pos, measure_text(t, font, wrap_width));
}

void Painter::triangles_filled(const std::vector<Pos2>& v, Color32 fill) {
    // Writing i + 2 < size() avoids subtracting from an unsigned size, which would wrap around for
    // short lists. One or two leftover points are ignored: 7 points give two triangles.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) convex_fill({v[i], v[i + 1], v[i + 2]}, fill);
}

// ---- the recording painter ----

void RecordingPainter::dashed_path(const std::vector<Pos2>& pts, const std::vector<float>& pattern, Stroke s) {
    commands_.push_back(DashedPath{pts, pattern, {s.width, faded(s.color)}});
}
void RecordingPainter::arc(Pos2 c, float r, float a0, float sweep, int segments, Stroke s) {
    commands_.push_back(Arc{c, r, a0, sweep, segments, {s.width, faded(s.color)}});
}
Rect RecordingPainter::rotated_text(Pos2 anchor, float angle, float spacing, std::string_view t,
                                    const FontRequest& font, Color32 color) {
    commands_.push_back(RotatedText{anchor, angle, spacing, std::string(t), font, faded(color)});
    return bounds_of(rotated_box(anchor, {estimated_width(t, font, spacing), font.size}, angle));
}
Pos2 RecordingPainter::measure_text(std::string_view t, const FontRequest& font, float wrap_width) {
    // The qualified name selects the base estimate; without it the function would call itself.
    // Measuring records no command.
    return Painter::measure_text(t, font, wrap_width);
}
Rect RecordingPainter::wrapped_text(Pos2 pos, float wrap_width, std::string_view t, const FontRequest& font,
                                    Color32 color) {
    commands_.push_back(WrappedText{pos, wrap_width, std::string(t), font, faded(color)});
    return Rect::from_min_size(pos, measure_text(t, font, wrap_width));
}
void RecordingPainter::triangles_filled(const std::vector<Pos2>& v, Color32 fill) {
    commands_.push_back(Triangles{v, faded(fill)});
}

}  // namespace cad::ui
