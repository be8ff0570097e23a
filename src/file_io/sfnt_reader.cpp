/*
 * Turns the raw bytes of a font file into an SfntFace and answers glyph, advance and coverage
 * questions from it. parse_sfnt finds the face's table directory, gathers the tables by tag,
 * copies out the fixed metrics and keeps views of hmtx and the Unicode cmap subtables. The later
 * queries read those views in place, so character lookups decode the file data anew on each call.
 * A short read comes back as nullopt: the parser makes an error text of it, while the lookups make
 * it glyph 0.
 */
#include "file_io/sfnt_reader.h"

#include <algorithm>
#include <map>

namespace cad {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian reads that refuse to leave the span; offsets are 64-bit so that a sum of file
// values can never wrap.
std::optional<std::uint16_t> u16(Bytes b, std::uint64_t at) {
    // The first test keeps the subtraction from wrapping when the offset lies past the end. With
    // 10 bytes and offset 9, one byte is left and the read is refused.
    if (at > b.size() || b.size() - at < 2) return std::nullopt;
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
std::optional<std::int16_t> i16(Bytes b, std::uint64_t at) {
    const auto v = u16(b, at);
    if (!v) return std::nullopt;
    // Reinterprets the same 16 bits as two's complement, so 0xFFFE reads as -2.
    return static_cast<std::int16_t>(*v);
}
std::optional<std::uint32_t> u32(Bytes b, std::uint64_t at) {
    if (at > b.size() || b.size() - at < 4) return std::nullopt;
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}
std::optional<Bytes> slice(Bytes b, std::uint64_t at, std::uint64_t length) {
    // A zero-length slice exactly at the end of the span is accepted.
    if (at > b.size() || b.size() - at < length) return std::nullopt;
    return b.subspan(at, length);
}

// Packs four characters in file order, so a tag compares directly with a u32 read: "head" becomes
// 0x68656164. The array type of five counts the closing null and rejects names of other lengths at
// compile time.
constexpr std::uint32_t tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

const std::string kTruncated = "font file is truncated";

// Surrogates, 0xD800 to 0xDFFF, are no characters of their own and are left out.
bool is_scalar(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// ---- cmap formats; each returns glyph 0 when the code is not mapped or the data is short ----

std::uint16_t lookup_format0(Bytes s, std::uint32_t c) {
    if (c > 255) return 0;
    // One byte per code follows a 6-byte header, so this format reaches only glyphs 0 to 255.
    return s.size() > 6 + c ? s[6 + c] : 0;
}

// A dense array of glyphs for one run of codes, after a 10-byte header. With first 32 and count 3,
// code 34 is entry 2 and is read at byte 14, while code 35 is unmapped.
std::uint16_t lookup_format6(Bytes s, std::uint32_t c) {
    const auto first = u16(s, 6), count = u16(s, 8);
    if (!first || !count || c < *first || c - *first >= *count) return 0;
    return u16(s, 10 + 2ull * (c - *first)).value_or(0);
}

// Finds the segment holding the code by binary search over four parallel arrays, then takes the
// glyph either by adding the segment's delta or through a glyph array.
std::uint16_t lookup_format4(Bytes s, std::uint32_t c) {
    if (c > 0xFFFF) return 0;
    const auto seg_x2 = u16(s, 6);
    if (!seg_x2) return 0;
    const std::uint64_t n = *seg_x2 / 2;
    // The extra 2 skips a padding word between the end codes and the start codes. For two segments
    // the arrays begin at bytes 14, 20, 24 and 28.
    const std::uint64_t ends = 14, starts = ends + 2 * n + 2, deltas = starts + 2 * n, ranges = deltas + 2 * n;
    // Segments are sorted by end code: find the first whose end is not below c.
    std::uint64_t lo = 0, hi = n;
    while (lo < hi) {
        const std::uint64_t mid = (lo + hi) / 2;
        const auto end = u16(s, ends + 2 * mid);
        if (!end) return 0;
        if (*end < c) lo = mid + 1;
        else hi = mid;
    }
    if (lo == n) return 0;
    const auto start = u16(s, starts + 2 * lo), delta = u16(s, deltas + 2 * lo), range = u16(s, ranges + 2 * lo);
    // The search only proves that the code is not above the segment's end; a code below its start
    // falls in a gap between segments.
    if (!start || !delta || !range || c < *start) return 0;
    // The sum is taken modulo 65536, which is how a delta goes downwards: code 65 with delta 65504
    // gives 65569, cut to glyph 33.
    if (*range == 0) return static_cast<std::uint16_t>(c + *delta);
    // The range value is a byte distance from its own place in the array, not from the subtable's
    // start. In segment 1 of 2, with range 4 and a code 3 past the start, the glyph is at 28 + 2 +
    // 4 + 6 = 40.
    const auto glyph = u16(s, ranges + 2 * lo + *range + 2ull * (c - *start));
    // A stored 0 means unmapped and must be caught before the delta is added, or it would turn
    // into a real glyph number.
    if (!glyph || *glyph == 0) return 0;
    return static_cast<std::uint16_t>(*glyph + *delta);
}

// Formats 12 (one glyph per code, counting up) and 13 (one glyph for the whole group).
std::uint16_t lookup_groups(Bytes s, std::uint32_t c, bool many_to_one) {
    const auto count = u32(s, 12);
    if (!count) return 0;
    // Groups are 12 bytes each after a 16-byte header. The count is taken from the file unchecked,
    // but a probe past the data ends the search with glyph 0.
    std::uint64_t lo = 0, hi = *count;
    while (lo < hi) {
        const std::uint64_t mid = (lo + hi) / 2;
        const auto first = u32(s, 16 + 12 * mid), last = u32(s, 20 + 12 * mid);
        if (!first || !last) return 0;
        if (c < *first) hi = mid;
        else if (c > *last) lo = mid + 1;
        else {
            const auto glyph = u32(s, 24 + 12 * mid);
            if (!glyph) return 0;
            // Format 12 counts up from the group's first code: first 0x4E00 with glyph 100 gives
            // glyph 105 for 0x4E05. The 64-bit sum cannot wrap, and results that do not fit a
            // 16-bit glyph number count as unmapped.
            const std::uint64_t g = many_to_one ? *glyph : std::uint64_t{*glyph} + (c - *first);
            return g > 0xFFFF ? 0 : static_cast<std::uint16_t>(g);
        }
    }
    return 0;
}

std::uint16_t lookup(const SfntCmapSubtable& sub, std::uint32_t c) {
    switch (sub.format) {
        case 0: return lookup_format0(sub.bytes, c);
        case 4: return lookup_format4(sub.bytes, c);
        case 6: return lookup_format6(sub.bytes, c);
        case 12: return lookup_groups(sub.bytes, c, false);
        case 13: return lookup_groups(sub.bytes, c, true);
        default: return 0;  // 8 and 14 never map a single code point; 2 and 10 are not read
    }
}

// The code points a subtable claims to cover, for the pair enumeration.
void covered_codes(const SfntCmapSubtable& sub, std::vector<std::uint32_t>& out) {
    const Bytes s = sub.bytes;
    switch (sub.format) {
        case 0:
            for (std::uint32_t c = 0; c < 256; ++c) out.push_back(c);
            return;
        case 6: {
            const auto first = u16(s, 6), count = u16(s, 8);
            if (!first || !count) return;
            for (std::uint32_t i = 0; i < *count; ++i) out.push_back(*first + i);
            return;
        }
        case 4: {
            const auto seg_x2 = u16(s, 6);
            if (!seg_x2) return;
            const std::uint64_t n = *seg_x2 / 2;
            for (std::uint64_t i = 0; i < n; ++i) {
                const auto end = u16(s, 14 + 2 * i), start = u16(s, 16 + 2 * n + 2 * i);
                if (!end || !start) return;
                if (*start == 0xFFFF && *end == 0xFFFF) continue;  // the closing segment
                // The counter is wider than the 16-bit end code, so a segment ending at 0xFFFF
                // still ends the loop.
                for (std::uint32_t c = *start; c <= *end; ++c) out.push_back(c);
            }
            return;
        }
        case 12:
        case 13: {
            const auto count = u32(s, 12);
            if (!count) return;
            for (std::uint64_t i = 0; i < *count; ++i) {
                const auto first = u32(s, 16 + 12 * i), last = u32(s, 20 + 12 * i);
                if (!first || !last) return;
                // Only scalar values are looked up, so a group never costs more than that range.
                const std::uint32_t hi = std::min<std::uint32_t>(*last, 0x10FFFF);
                for (std::uint64_t c = *first; c <= hi; ++c) out.push_back(static_cast<std::uint32_t>(c));
            }
            return;
        }
        default: return;
    }
}

// Keeps the subtables that hold Unicode, in table order, which later decides which one wins. Each
// 8-byte record gives platform, encoding and an offset counted from the start of the cmap table.
std::expected<void, std::string> read_cmap(Bytes cmap, SfntFace& face) {
    const auto count = u16(cmap, 2);
    if (!count) return std::unexpected(kTruncated);
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
        const auto offset = u32(cmap, 8 + 8 * i);
        if (!platform || !encoding || !offset) return std::unexpected(kTruncated);
        // Read for every record, even those skipped below, so one bad offset fails the font.
        // Success also proves that the offset lies inside the table, which subspan needs.
        const auto format = u16(cmap, *offset);
        if (!format) return std::unexpected(kTruncated);
        const bool unicode = *platform == 0 || (*platform == 3 && *encoding == 1) ||
                             (*platform == 3 && *encoding == 10 && (*format == 12 || *format == 13));
        if (!unicode) continue;
        face.unicode_subtables.push_back({*platform, *encoding, *format, cmap.subspan(*offset)});
    }
    return {};
}

}  // namespace

std::optional<std::uint16_t> SfntFace::glyph_index(char32_t code_point) const {
    for (const SfntCmapSubtable& sub : unicode_subtables) {
        const std::uint16_t glyph = lookup(sub, static_cast<std::uint32_t>(code_point));
        // A glyph number the font does not have is treated like no mapping, and the next subtable
        // gets its turn.
        if (glyph != 0 && glyph < glyph_count) return glyph;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> SfntFace::advance(std::uint16_t glyph) const {
    if (glyph >= glyph_count || number_of_hmetrics == 0) return std::nullopt;
    // Each long metric is 4 bytes with the advance first. With 3 metrics, glyph 7 uses metric 2 at
    // byte 8. The zero test above keeps the subtraction from going below zero.
    const std::uint16_t metric = std::min<std::uint16_t>(glyph, number_of_hmetrics - 1);
    return u16(hmtx, 4ull * metric);
}

std::vector<std::pair<char32_t, std::uint16_t>> SfntFace::unicode_pairs() const {
    std::map<char32_t, std::uint16_t> pairs;
    std::vector<std::uint32_t> codes;
    for (const SfntCmapSubtable& sub : unicode_subtables) {
        codes.clear();
        covered_codes(sub, codes);
        for (std::uint32_t c : codes) {
            // Only mapped codes enter the map, so a code that an earlier subtable left without a
            // glyph can still be filled by a later one.
            if (!is_scalar(c) || pairs.contains(c)) continue;
            const std::uint16_t glyph = lookup(sub, c);
            if (glyph != 0 && glyph < glyph_count) pairs.emplace(c, glyph);
        }
    }
    return {pairs.begin(), pairs.end()};
}

std::expected<SfntFace, std::string> parse_sfnt(std::span<const std::uint8_t> bytes, std::uint32_t face_index) {
    const auto first = u32(bytes, 0);
    if (!first) return std::unexpected(kTruncated);
    // The table directory starts the file in a single font; in a collection the header lists one
    // directory offset per face, from byte 12.
    std::uint64_t directory = 0;
    if (*first == tag("ttcf")) {
        const auto faces = u32(bytes, 8);
        if (!faces) return std::unexpected(kTruncated);
        if (face_index >= *faces) return std::unexpected("font collection has no face " + std::to_string(face_index));
        const auto at = u32(bytes, 12 + 4ull * face_index);
        if (!at) return std::unexpected(kTruncated);
        directory = *at;
    } else if (face_index != 0) {
        return std::unexpected("font file has one face");
    }
    const auto version = u32(bytes, directory);
    if (!version) return std::unexpected(kTruncated);
    if (*version != 0x00010000 && *version != tag("true"))
        return std::unexpected(*version == tag("OTTO") ? "font has CFF outlines, not TrueType"
                                                       : "unsupported font version");
    const auto table_count = u16(bytes, directory + 4);
    if (!table_count) return std::unexpected(kTruncated);

    std::map<std::uint32_t, Bytes> tables;
    for (std::uint64_t i = 0; i < *table_count; ++i) {
        const std::uint64_t record = directory + 12 + 16 * i;
        // A record is tag, checksum, offset and length; the checksum at byte 4 is not read.
        // Offsets count from the start of the whole file, in a collection too, so the slice is
        // taken from `bytes`.
        const auto t = u32(bytes, record), offset = u32(bytes, record + 8), length = u32(bytes, record + 12);
        if (!t || !offset || !length) return std::unexpected(kTruncated);
        const auto table = slice(bytes, *offset, *length);
        if (!table) return std::unexpected(kTruncated);
        // A repeated tag keeps its first table, since emplace does not overwrite.
        tables.emplace(*t, *table);
    }
    auto need = [&](const char(&name)[5]) -> std::expected<Bytes, std::string> {
        const auto it = tables.find(tag(name));
        if (it == tables.end()) return std::unexpected(std::string("font has no ") + name + " table");
        return it->second;
    };

    SfntFace face;
    // The whole input, not just this face: in a collection it holds the other faces as well.
    face.data = bytes;
    const auto head = need("head");
    if (!head) return std::unexpected(head.error());
    const auto upem = u16(*head, 18);
    const auto x0 = i16(*head, 36), y0 = i16(*head, 38), x1 = i16(*head, 40), y1 = i16(*head, 42), loc = i16(*head, 50);
    if (!upem || !x0 || !y0 || !x1 || !y1 || !loc) return std::unexpected(kTruncated);
    if (*upem == 0) return std::unexpected("font has zero units per em");
    face.units_per_em = *upem;
    face.x_min = *x0, face.y_min = *y0, face.x_max = *x1, face.y_max = *y1;
    face.index_to_loc_format = *loc;

    const auto maxp = need("maxp");
    if (!maxp) return std::unexpected(maxp.error());
    const auto glyphs = u16(*maxp, 4);
    if (!glyphs) return std::unexpected(kTruncated);
    face.glyph_count = *glyphs;

    const auto hhea = need("hhea");
    if (!hhea) return std::unexpected(hhea.error());
    const auto asc = i16(*hhea, 4), desc = i16(*hhea, 6), gap = i16(*hhea, 8);
    const auto metrics = u16(*hhea, 34);
    if (!asc || !desc || !gap || !metrics) return std::unexpected(kTruncated);
    face.hhea_ascender = *asc, face.hhea_descender = *desc, face.hhea_line_gap = *gap;
    face.number_of_hmetrics = *metrics;

    const auto hmtx = need("hmtx");
    if (!hmtx) return std::unexpected(hmtx.error());
    // Checks the long metrics alone, which is all that advance reads; with this, a glyph inside
    // the font gets its advance whenever there is at least one metric.
    if (hmtx->size() < 4ull * face.number_of_hmetrics) return std::unexpected(kTruncated);
    face.hmtx = *hmtx;

    // The one table that may be absent, leaving `os2` empty. When present it must reach through
    // byte 77, or the whole font is refused.
    if (const auto it = tables.find(tag("OS/2")); it != tables.end()) {
        const Bytes os2 = it->second;
        const auto v = u16(os2, 0), sel = u16(os2, 62), wa = u16(os2, 74), wd = u16(os2, 76);
        const auto ta = i16(os2, 68), td = i16(os2, 70);
        if (!v || !sel || !ta || !td || !wa || !wd) return std::unexpected(kTruncated);
        SfntOs2 o{*v, *sel, *ta, *td, *wa, *wd, std::nullopt};
        // A table too short for this field leaves the height empty rather than failing the font.
        if (*v >= 2) o.cap_height = i16(os2, 88);
        face.os2 = o;
    }

    const auto cmap = need("cmap");
    if (!cmap) return std::unexpected(cmap.error());
    // A cmap without Unicode subtables is no error; the face then maps no characters.
    if (auto read = read_cmap(*cmap, face); !read) return std::unexpected(read.error());
    return face;
}

}  // namespace cad
