/*
 * Gives access to the bundled symbol font and folds drawing text to characters the writers can
 * show. The embedded bytes are parsed once into a shared face, from which glyph lookups, PDF
 * metrics and code point pairs are read. Text folding also asks that face whether it has a symbol.
 */
#include "file_io/drafting_font.h"

#include <mutex>

#include "cad_core/fatal.h"
#include "cad_core/unicode.h"
#include "embedded/drafting_font.h"

namespace cad {

std::span<const std::uint8_t> drafting_font_bytes() { return embedded::drafting_font_find("drafting-symbols"); }

const SfntFace& drafting_font_face() {
    // A function-local static is initialised once, and concurrent first callers wait for it.
    static const SfntFace face = [] {
        auto parsed = parse_sfnt(drafting_font_bytes(), 0);
        // The font is part of the program, so a parse failure cannot be handled by a caller and
        // ends the run.
        if (!parsed) fatal("the bundled drafting font parses");
        return *parsed;
    }();
    return face;
}

std::optional<std::uint16_t> drafting_glyph_index(char32_t code_point) {
    return drafting_font_face().glyph_index(code_point);
}

DraftingFontMetrics font_pdf_metrics(const SfntFace& face) {
    // With 2048 units per em, an advance of 1024 becomes 500.
    const float scale = 1000.0f / static_cast<float>(face.units_per_em);
    DraftingFontMetrics m;
    m.widths.reserve(face.glyph_count);
    for (std::uint32_t g = 0; g < face.glyph_count; ++g)
        m.widths.push_back(static_cast<float>(face.advance(static_cast<std::uint16_t>(g)).value_or(0)) * scale);
    m.bbox = {face.x_min * scale, face.y_min * scale, face.x_max * scale, face.y_max * scale};

    constexpr std::uint16_t kUseTypoMetrics = 1u << 7;
    const auto& os2 = face.os2;
    float ascender = 0, descender = 0;
    // The flag bit is defined only from OS/2 version 4 on, so older tables are not asked.
    if (os2 && os2->version >= 4 && (os2->fs_selection & kUseTypoMetrics)) {
        ascender = os2->typo_ascender;
        descender = os2->typo_descender;
    } else {
        ascender = face.hhea_ascender;
        if (ascender == 0 && os2) ascender = os2->typo_ascender != 0 ? os2->typo_ascender : os2->win_ascent;
        descender = face.hhea_descender;
        // win_descent counts downwards as a positive number, hence the sign change.
        if (descender == 0 && os2)
            descender = os2->typo_descender != 0 ? os2->typo_descender : -float(os2->win_descent);
    }
    m.ascent = ascender * scale;
    m.descent = descender * scale;
    // Without a cap height the unscaled ascender is used, so the scale applies once either way.
    m.cap_height = (os2 && os2->cap_height ? float(*os2->cap_height) : ascender) * scale;
    return m;
}

DraftingFontMetrics drafting_font_pdf_metrics() { return font_pdf_metrics(drafting_font_face()); }

std::vector<DraftingUnicodePair> drafting_font_unicode_pairs() {
    std::vector<DraftingUnicodePair> out;
    for (const auto& [code, glyph] : drafting_font_face().unicode_pairs()) out.push_back({code, glyph});
    return out;
}

char32_t normalize_drawing_char(char32_t c) {
    switch (c) {
        case 0x2013:
        case 0x2014:
        case 0x2212: return U'-';
        case 0x2018:
        case 0x2019: return U'\'';
        case 0x201C:
        case 0x201D: return U'"';
        default: break;
    }
    // U+0080 to U+009F are control codes and fall through to "?" unless the font maps them.
    const bool kept = c < 0x80 || (c >= 0xA0 && c <= 0xFF) || c == 0x20AC || drafting_glyph_index(c);
    return kept ? c : U'?';
}

std::string normalize_drawing_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The loop has no step of its own: decode_utf8 must advance pos, even on a bad byte.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> c = decode_utf8(text, pos);
        out += encode_utf8(c ? normalize_drawing_char(*c) : U'?');
    }
    return out;
}

}  // namespace cad
