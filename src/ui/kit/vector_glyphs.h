#pragma once
// Symbols drawn as vector strokes when no bundled face has them (drafting and tolerance symbols,
// circled modifier letters) and the box drawn for any other missing character.
#include <cstdint>
#include <span>

namespace cad::ui {

// Code points with a vector drawing, ascending.
std::span<const std::uint32_t> vector_glyph_codepoints();
bool has_vector_glyph(std::uint32_t codepoint);

// The code point whose glyph stands for any character no face has (drawn as an empty box).
inline constexpr std::uint32_t kMissingGlyphCodepoint = 0xFFFD;

// Draws the glyph into an 8-bit coverage buffer of w x h pixels (row stride `stride`), with the
// em box of `em_px` pixels whose top is the row `ascent_px` above the baseline row `baseline`.
void rasterize_vector_glyph(std::uint32_t codepoint, std::uint8_t* coverage, int w, int h, int stride, float em_px);

}  // namespace cad::ui
