#pragma once
// The drafting symbol font the program carries (diameter, counterbore, flatness, circled
// modifiers and the other drafting and GD&T symbols that the standard PDF fonts lack), and the
// folding of drawing texts to what the drawing writers can show. The PDF writer embeds the
// font's bytes unchanged; glyph numbers, widths and metrics are always read from the font.
//
// The face is parsed once per process on first use, by a thread-safe one-time initialiser, and
// is read-only afterwards: every function here may be called from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_io/sfnt_reader.h"

namespace cad {

// The TrueType file built into the program (assets/fonts/drafting-symbols.ttf).
std::span<const std::uint8_t> drafting_font_bytes();

// The parsed face; the first call parses, later calls return the same face.
const SfntFace& drafting_font_face();

std::optional<std::uint16_t> drafting_glyph_index(char32_t code_point);

// What the PDF font dictionaries need, in 1/1000 em.
struct DraftingFontMetrics {
    std::vector<float> widths;    // one advance per glyph, glyph 0 first
    std::array<float, 4> bbox{};  // xMin, yMin, xMax, yMax
    float ascent = 0;
    float descent = 0;
    float cap_height = 0;
};

// The metrics of any face: advances from hmtx, the ascender and descender of OS/2 when it asks
// for its typographic metrics (USE_TYPO_METRICS), else of hhea with OS/2 fallbacks for zeros.
DraftingFontMetrics font_pdf_metrics(const SfntFace& face);
DraftingFontMetrics drafting_font_pdf_metrics();

struct DraftingUnicodePair {
    char32_t code_point = 0;
    std::uint16_t glyph = 0;
    friend bool operator==(const DraftingUnicodePair&, const DraftingUnicodePair&) = default;
};

// Every code point the font maps, ascending.
std::vector<DraftingUnicodePair> drafting_font_unicode_pairs();

// One character out per character in: dashes and the minus sign become "-", curly quotes plain
// ones; ASCII, U+00A0 to U+00FF, the euro sign and the font's symbols stay; everything else
// (and every byte that is not valid UTF-8) becomes "?".
std::string normalize_drawing_text(std::string_view text);
// The same folding of one character.
char32_t normalize_drawing_char(char32_t c);

}  // namespace cad
