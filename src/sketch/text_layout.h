#pragma once
// The lettering of sketch Text entities: straight stroke segments from a small built-in stroke
// font. Painting, hit testing, profiles and drawing export all take text geometry from here, so
// what is seen is what is picked, profiled and exported. Pure functions, any thread.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "cad_core/vec.h"

namespace cad::sketch {

// One stroke in font grid units: the cell is 6 wide and 9 high, y = 0 on the baseline.
struct GlyphStroke {
    std::uint8_t x0, y0, x1, y1;
    friend bool operator==(const GlyphStroke&, const GlyphStroke&) = default;
};

struct StrokeGlyph {
    std::span<const GlyphStroke> strokes;
    std::uint8_t advance = 7;  // grid units: 4 after a space, 7 after anything else
};

struct TextSegment {
    Vec2 start, end;
    friend bool operator==(const TextSegment&, const TextSegment&) = default;
};

// The glyph of one character: a to z fold onto A to Z, the digits share the O rectangle, and
// every character without its own shape (non-ASCII included) draws a question mark.
StrokeGlyph stroke_glyph(char32_t c);

// The segments of `text` (UTF-8; an invalid byte draws the question mark) with the first cell's
// lower-left corner at `position` and capitals `height` tall, in character and stroke order.
// Empty for an empty text or a height that is not a finite number greater than zero.
std::vector<TextSegment> layout_sketch_text(Vec2 position, double height, std::string_view text);

}  // namespace cad::sketch
