#pragma once
// A reader of TrueType (sfnt) font files, as far as the drawing writers need one: the table
// directory, the metrics of head, hhea, hmtx, maxp and OS/2, and the Unicode cmap subtables with
// lookup and enumeration. Outlines are never decoded; a PDF embeds the font file as it is.
//
// Every read is bounds-checked against the bytes given, so a damaged file gives an error text,
// never a read outside it. The face views the bytes it was parsed from; they must outlive it.
// Pure; any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace cad {

struct SfntOs2 {
    std::uint16_t version = 0;
    std::uint16_t fs_selection = 0;
    std::int16_t typo_ascender = 0;
    std::int16_t typo_descender = 0;
    std::uint16_t win_ascent = 0;
    std::uint16_t win_descent = 0;
    std::optional<std::int16_t> cap_height;  // version 2 and later, when the table is long enough
};

// One cmap subtable that holds Unicode: platform 0 (any encoding), platform 3 encoding 1, or
// platform 3 encoding 10 of format 12 or 13.
struct SfntCmapSubtable {
    std::uint16_t platform = 0;
    std::uint16_t encoding = 0;
    std::uint16_t format = 0;
    std::span<const std::uint8_t> bytes;  // from the subtable's start to the end of the cmap table
};

struct SfntFace {
    std::span<const std::uint8_t> data;
    std::uint16_t units_per_em = 0;
    std::int16_t x_min = 0;
    std::int16_t y_min = 0;
    std::int16_t x_max = 0;
    std::int16_t y_max = 0;
    std::int16_t index_to_loc_format = 0;
    std::uint16_t glyph_count = 0;
    std::int16_t hhea_ascender = 0;
    std::int16_t hhea_descender = 0;
    std::int16_t hhea_line_gap = 0;
    std::uint16_t number_of_hmetrics = 0;
    std::span<const std::uint8_t> hmtx;
    std::optional<SfntOs2> os2;
    std::vector<SfntCmapSubtable> unicode_subtables;  // in table order

    // The glyph of the first Unicode subtable that maps the code point; none for glyph 0 and
    // for glyphs the font does not have. Formats 0, 4, 6, 12 and 13 map; the others never do.
    std::optional<std::uint16_t> glyph_index(char32_t code_point) const;

    // The advance width of a glyph in font units; a glyph past the last long metric takes the
    // last advance; none for a glyph outside the font.
    std::optional<std::uint16_t> advance(std::uint16_t glyph) const;

    // Every (code point, glyph) the Unicode subtables map, first mapping of a code point
    // winning, ascending by code point; surrogates and values above U+10FFFF are skipped.
    std::vector<std::pair<char32_t, std::uint16_t>> unicode_pairs() const;
};

// Parses face `face_index` of a TrueType file or collection. Errors name what is wrong:
// "font file is truncated", "font has no {tag} table", "unsupported font version", ...
std::expected<SfntFace, std::string> parse_sfnt(std::span<const std::uint8_t> bytes, std::uint32_t face_index = 0);

}  // namespace cad
