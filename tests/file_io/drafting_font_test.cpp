// The built-in drafting symbol font as the program reads it, our TrueType reader on damaged and
// hand-made fonts, and the folding of drawing texts to what the writers can show.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file_io/drafting_font.h"
#include "file_io/sfnt_reader.h"

namespace cad {
namespace {

// Checks the built-in symbol font twice, as raw bytes and as the shared parsed face, then the text
// folding, then the TrueType reader on fonts assembled by hand. For those, format6 and format12
// encode character map bodies, FontBuilder places them among the other tables, and parse_sfnt
// turns the bytes into a face that is queried for glyphs, advances and PDF metrics. Fonts whose
// face is queried stay in a named variable, so their bytes outlive the queries. The damage tests
// mostly count on not crashing, so they say most when run under a memory checker.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

TEST(DraftingFont, AssetHoldsTheTenTablesAndItsNames) {
    const auto bytes = drafting_font_bytes();
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(be32(bytes, 0), 0x00010000u);
    const std::size_t tables = (bytes[4] << 8) | bytes[5];
    std::set<std::string> tags;
    for (std::size_t i = 0; i < tables; ++i) {
        // The directory follows the 12-byte header in records of 16 bytes that begin with the tag,
        // so the tag of table 2 is at 12 + 32 = 44.
        const std::uint32_t t = be32(bytes, 12 + 16 * i);
        tags.insert(std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)});
    }
    // Comparing sets leaves the directory order open. The extra parentheses keep the commas of the
    // braced list from splitting the macro's arguments.
    EXPECT_EQ(tags,
              (std::set<std::string>{"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"}));
    // The name table holds its texts in UTF-16BE.
    const std::string raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto utf16 = [](std::string_view s) {
        std::string out;
        // The braces matter: they make a string of two characters, a zero byte and c. With
        // parentheses the same arguments would mean zero copies of c, an empty string. Prefixing a
        // zero byte gives valid UTF-16BE for ASCII names only.
        for (char c : s) out += std::string{'\0', c};
        return out;
    };
    for (std::string_view name : {"Korvex Drafting Symbols", "KorvexDraftingSymbols-Regular", "Version 1.000",
                                  "1.000;KORVEX;KorvexDraftingSymbols-Regular"})
        EXPECT_NE(raw.find(utf16(name)), std::string::npos) << name;

    const SfntFace& face = drafting_font_face();
    // Comparing addresses shows that repeated calls return one shared face and don't parse the
    // font again into another object.
    EXPECT_EQ(&face, &drafting_font_face());
    EXPECT_EQ(face.units_per_em, 1000);
    EXPECT_EQ(face.glyph_count, 36);
    EXPECT_EQ(face.index_to_loc_format, 0);
    EXPECT_EQ(face.number_of_hmetrics, 36);
    ASSERT_TRUE(face.os2);
    EXPECT_EQ(face.os2->version, 4);
    // 0x0140 sets bits 6 and 8 and leaves bit 7 clear, so the font does not ask for its
    // typographic metrics to replace those in hhea.
    EXPECT_EQ(face.os2->fs_selection, 0x0140);
    ASSERT_EQ(face.unicode_subtables.size(), 1u);
    EXPECT_EQ(face.unicode_subtables[0].platform, 3);
    EXPECT_EQ(face.unicode_subtables[0].format, 4);
}

TEST(DraftingFont, EveryCodePointReachesItsGlyph) {
    // Keep the rows in ascending code order, because they also become the expected pair list,
    // which is compared element by element. The 33 codes leave glyphs 0, 22 and 30 of the 36
    // without a code.
    const std::vector<std::pair<char32_t, std::uint16_t>> table{
        {0x00B1, 28}, {0x2197, 16}, {0x21A7, 24}, {0x2220, 23}, {0x2225, 25}, {0x2295, 27}, {0x2300, 14},
        {0x2312, 9},  {0x2313, 17}, {0x2316, 35}, {0x232D, 13}, {0x232F, 20}, {0x2330, 21}, {0x2332, 10},
        {0x2333, 18}, {0x2334, 11}, {0x2335, 12}, {0x23E4, 19}, {0x23E5, 15}, {0x24BA, 1},  {0x24BB, 2},
        {0x24C1, 3},  {0x24C2, 4},  {0x24C5, 5},  {0x24C8, 6},  {0x24C9, 7},  {0x24CA, 8},  {0x25A1, 33},
        {0x25BD, 34}, {0x25CB, 31}, {0x25CE, 32}, {0x27C2, 26}, {0x29A3, 29}};
    std::vector<DraftingUnicodePair> expected;
    for (const auto& [code, glyph] : table) {
        // The cast is needed for the failure message, since C++20 does not let a char32_t be
        // streamed to a narrow stream.
        EXPECT_EQ(drafting_glyph_index(code), glyph) << std::hex << std::uint32_t(code);
        expected.push_back({code, glyph});
    }
    // Code points the font lacks, just around its ranges too.
    for (char32_t missing : {U'A', U'\0', char32_t(0x2301), char32_t(0x24BC), char32_t(0xFFFF), char32_t(0x1F600)})
        EXPECT_FALSE(drafting_glyph_index(missing)) << std::hex << std::uint32_t(missing);
    EXPECT_EQ(drafting_font_unicode_pairs(), expected);
}

TEST(DraftingFont, MetricsForThePdfFontDictionaries) {
    const DraftingFontMetrics m = drafting_font_pdf_metrics();
    // Widths are indexed by glyph, not by code point: U+23E5 maps to glyph 15, whose width is
    // 1366. With 1000 units per em the font's own units are already the thousandths that PDF uses.
    const std::vector<float> widths{600, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 844, 872, 715,
                                    976, 925,  571,  1366, 750,  844,  872,  1025, 572,  809, 600, 652,
                                    436, 360,  756,  741,  572,  652,  600,  894,  894,  834, 907, 750};
    EXPECT_EQ(m.widths, widths);
    EXPECT_EQ(m.bbox, (std::array<float, 4>{11, -120, 1315, 769}));
    EXPECT_EQ(m.ascent, 1069);
    EXPECT_EQ(m.descent, -293);
    EXPECT_EQ(m.cap_height, 945);
}

TEST(DraftingFont, ConcurrentFirstUseSeesOneFace) {
    std::vector<const SfntFace*> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts, so each thread writes its own element
    // and nothing reallocates. The index is captured by value because the loop goes on changing
    // it.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &drafting_font_face(); });
    // All threads must be joined before the results are read, or the reads would race with the
    // writes.
    for (auto& t : threads) t.join();
    for (const SfntFace* face : seen) EXPECT_EQ(face, &drafting_font_face());
}

TEST(DrawingTextNormalisation, OneCharacterOutPerCharacterIn) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\u230012", "\u230012"},                                  // a symbol of the font and digits stay
        {"a\u2013b", "a-b"},                                       // en dash
        {"\u2014\u2212", "--"},                                    // em dash, minus sign
        {"\u2018x\u2019", "'x'"},                                  // single quotes
        {"\u201Cx\u201D", "\"x\""},                                // double quotes
        {"\u00e9\u20ac\u00a0\u00ff", "\u00e9\u20ac\u00a0\u00ff"},  // Latin-1 and the euro sign
        {"\u4e2d", "?"},                                           // a character no writer can show
        {"\u0085", "?"},                                           // C1 controls are not Latin-1 text
        {"\u0100", "?"},                                           // just past Latin-1
        {"\xff"
         "A",
         "?A"},  // a byte that is not UTF-8
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalize_drawing_text(in), out) << in;
}

// ---- the reader on fonts it did not make ----

// A minimal TrueType file with the tables the reader needs; tests change what they probe.
struct FontBuilder {
    std::uint16_t units_per_em = 1000;
    std::uint16_t glyphs = 4;
    std::int16_t hhea_ascender = 800, hhea_descender = -200;
    // Written to hhea independently of how many advances there are, so that a test can make the
    // two disagree.
    std::uint16_t hmetrics = 2;
    // Two long metrics serve four glyphs, so glyphs 2 and 3 have to take 700 from the last one.
    std::vector<std::uint16_t> advances{500, 700};
    bool with_os2 = true;
    std::uint16_t os2_version = 4, fs_selection = 0;
    std::int16_t typo_ascender = 900, typo_descender = -300;
    // The three ascent and descent families have different defaults, so a result shows which one
    // was used. The Windows descent is a positive distance below the baseline, unlike the other
    // two.
    std::uint16_t win_ascent = 950, win_descent = 350;
    std::int16_t cap_height = 650;
    // cmap subtables: platform, encoding, body.
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::vector<std::uint8_t>>> subtables;

    static void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
        b.push_back(std::uint8_t(v >> 8)), b.push_back(std::uint8_t(v));
    }
    static void put32(std::vector<std::uint8_t>& b, std::uint32_t v) { put16(b, v >> 16), put16(b, v & 0xFFFF); }

    // Tables are laid out in the order they are added, with zero checksums and no padding, and the
    // tests need the reader to accept that.
    std::vector<std::uint8_t> build() const {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tables;
        std::vector<std::uint8_t> head(54, 0);
        head[18] = std::uint8_t(units_per_em >> 8), head[19] = std::uint8_t(units_per_em);
        tables.push_back({"head", head});
        std::vector<std::uint8_t> hhea(36, 0);
        hhea[4] = std::uint8_t(hhea_ascender >> 8), hhea[5] = std::uint8_t(hhea_ascender);
        hhea[6] = std::uint8_t(hhea_descender >> 8), hhea[7] = std::uint8_t(hhea_descender);
        hhea[34] = std::uint8_t(hmetrics >> 8), hhea[35] = std::uint8_t(hmetrics);
        tables.push_back({"hhea", hhea});
        std::vector<std::uint8_t> maxp;
        // Version 0.5 of maxp consists of just this version number and the glyph count, six bytes
        // in all.
        put32(maxp, 0x00005000), put16(maxp, glyphs);
        tables.push_back({"maxp", maxp});
        std::vector<std::uint8_t> hmtx;
        for (std::uint16_t a : advances) put16(hmtx, a), put16(hmtx, 0);
        tables.push_back({"hmtx", hmtx});
        if (with_os2) {
            // The table keeps 96 bytes whatever version is written, so a version 1 table still
            // carries the cap height value at offset 88.
            std::vector<std::uint8_t> os2(96, 0);
            auto set = [&](std::size_t at, std::uint16_t v) {
                os2[at] = std::uint8_t(v >> 8), os2[at + 1] = std::uint8_t(v);
            };
            set(0, os2_version), set(62, fs_selection), set(68, std::uint16_t(typo_ascender));
            set(70, std::uint16_t(typo_descender)), set(74, win_ascent), set(76, win_descent);
            set(88, std::uint16_t(cap_height));
            tables.push_back({"OS/2", os2});
        }
        std::vector<std::uint8_t> cmap;
        put16(cmap, 0), put16(cmap, std::uint16_t(subtables.size()));
        // Subtable offsets count from the start of cmap, past its 4-byte header and 8 bytes per
        // record: with four subtables the first body is at 36.
        std::uint32_t offset = 4 + 8 * std::uint32_t(subtables.size());
        for (const auto& [platform, encoding, body] : subtables) {
            put16(cmap, platform), put16(cmap, encoding), put32(cmap, offset);
            offset += std::uint32_t(body.size());
        }
        for (const auto& sub : subtables) cmap.insert(cmap.end(), std::get<2>(sub).begin(), std::get<2>(sub).end());
        // cmap has to stay the last table, because the damaged-offset test finds its fields by
        // counting back from the end of the file.
        tables.push_back({"cmap", cmap});

        std::vector<std::uint8_t> out;
        put32(out, 0x00010000), put16(out, std::uint16_t(tables.size())), put16(out, 0), put16(out, 0), put16(out, 0);
        // Table offsets count from the start of the file: with six tables the first one begins at
        // 12 + 96 = 108.
        std::uint32_t at = 12 + 16 * std::uint32_t(tables.size());
        for (const auto& [tag, data] : tables) {
            for (char c : tag) out.push_back(std::uint8_t(c));
            put32(out, 0), put32(out, at), put32(out, std::uint32_t(data.size()));
            at += std::uint32_t(data.size());
        }
        for (const auto& t : tables) out.insert(out.end(), t.second.begin(), t.second.end());
        return out;
    }
};

// Each group is first code, last code and glyph. Format 13 shares this layout but gives the whole
// group one glyph, so the format number is a parameter.
std::vector<std::uint8_t> format12(std::vector<std::array<std::uint32_t, 3>> groups, std::uint16_t format = 12) {
    std::vector<std::uint8_t> b;
    FontBuilder::put16(b, format), FontBuilder::put16(b, 0);
    FontBuilder::put32(b, std::uint32_t(16 + 12 * groups.size())), FontBuilder::put32(b, 0);
    FontBuilder::put32(b, std::uint32_t(groups.size()));
    for (const auto& g : groups) FontBuilder::put32(b, g[0]), FontBuilder::put32(b, g[1]), FontBuilder::put32(b, g[2]);
    return b;
}

// A 10-byte header is followed by one glyph for each consecutive code from first, so {1, 9} at
// 0x41 covers 0x41 and 0x42.
std::vector<std::uint8_t> format6(std::uint16_t first, std::vector<std::uint16_t> glyphs) {
    std::vector<std::uint8_t> b;
    FontBuilder::put16(b, 6), FontBuilder::put16(b, std::uint16_t(10 + 2 * glyphs.size())), FontBuilder::put16(b, 0);
    FontBuilder::put16(b, first), FontBuilder::put16(b, std::uint16_t(glyphs.size()));
    for (std::uint16_t g : glyphs) FontBuilder::put16(b, g);
    return b;
}

TEST(SfntReader, UnicodeSubtablesInTableOrder) {
    FontBuilder font;
    font.subtables = {
        {1, 0, format6(0x41, {3})},                                   // Macintosh: not Unicode, never read
        {3, 10, format12({{0x41, 0x41, 2}, {0x1F600, 0x1F601, 1}})},  // full repertoire
        {0, 3, format6(0x41, {1, 9})},                                // glyph 9 is past the font: unmapped
        {3, 10, format12({{0x42, 0x42, 3}}, 13)},
    };
    const auto bytes = font.build();
    const auto face = parse_sfnt(bytes);
    ASSERT_TRUE(face) << face.error();
    ASSERT_EQ(face->unicode_subtables.size(), 3u);
    EXPECT_EQ(face->glyph_index(0x1F601), 2);  // format 12 counts up from the group's first glyph
    EXPECT_EQ(face->glyph_index(0x41), 2);     // the first subtable that maps a code decides
    EXPECT_EQ(face->glyph_index(0x42), 3);     // the second maps nothing for 0x42, the fourth does
    EXPECT_FALSE(face->glyph_index(0x43));
    // Pairs come out in code order, once per code, with the same winner as the lookup: the later
    // subtable's 0x41 to glyph 1 is absent.
    const std::vector<std::pair<char32_t, std::uint16_t>> pairs{{0x41, 2}, {0x42, 3}, {0x1F600, 1}, {0x1F601, 2}};
    EXPECT_EQ(face->unicode_pairs(), pairs);
    // Glyphs past the last long metric take its advance.
    EXPECT_EQ(face->advance(0), 500);
    EXPECT_EQ(face->advance(3), 700);
    // Sharing the last advance stops at the glyph count: glyph 4 is past a font of four glyphs and
    // gets no advance.
    EXPECT_FALSE(face->advance(4));
}

TEST(SfntReader, AscentAndDescentFallbacks) {
    struct Case {
        const char* what;
        std::uint16_t fs_selection;
        std::int16_t hhea_ascender, hhea_descender, typo_ascender, typo_descender;
        float ascent, descent;
    };
    // Flag bit 7 selects the typographic pair even when hhea is filled. Without it hhea wins, then
    // the typographic pair, then the Windows pair with its descent negated.
    const Case cases[] = {
        {"hhea", 0, 800, -200, 900, -300, 800, -200},
        {"typographic metrics asked for", 1u << 7, 800, -200, 900, -300, 900, -300},
        {"hhea zero: typographic", 0, 0, 0, 900, -300, 900, -300},
        {"both zero: Windows metrics", 0, 0, 0, 0, 0, 950, -350},
    };
    for (const Case& c : cases) {
        FontBuilder font;
        // At 2000 units per em the scaling to thousandths halves each value, so 800 gives 400 and
        // the cap height 650 gives 325. A missing conversion would show.
        font.units_per_em = 2000;
        font.fs_selection = c.fs_selection;
        font.hhea_ascender = c.hhea_ascender, font.hhea_descender = c.hhea_descender;
        font.typo_ascender = c.typo_ascender, font.typo_descender = c.typo_descender;
        const auto bytes = font.build();
        const auto face = parse_sfnt(bytes);
        ASSERT_TRUE(face) << face.error();
        const DraftingFontMetrics m = font_pdf_metrics(*face);
        EXPECT_EQ(m.ascent, c.ascent / 2) << c.what;
        EXPECT_EQ(m.descent, c.descent / 2) << c.what;
        EXPECT_EQ(m.cap_height, 325) << c.what;
        EXPECT_EQ(m.widths, (std::vector<float>{250, 350, 350, 350})) << c.what;
    }
    // Before version 2 OS/2 has no cap height: the ascender stands in.
    FontBuilder old;
    old.os2_version = 1;
    const auto bytes = old.build();
    // The bytes still hold a cap height of 650, so 800 proves that the version decides, and that
    // the hhea ascender is used rather than the typographic 900.
    EXPECT_EQ(font_pdf_metrics(*parse_sfnt(bytes)).cap_height, 800);
}

TEST(SfntReader, DamagedFilesGiveErrorsNeverReadsOutside) {
    const auto good = drafting_font_bytes();
    // Every truncation either fails or (past the last table) parses; none reads beyond the end.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The cut is copied into a buffer of its own, so a read past n leaves that allocation
        // instead of landing on the rest of the font unnoticed.
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const auto face = parse_sfnt(cut);
        if (face) {
            for (char32_t c : {char32_t(0x2300), char32_t(0x29A3)}) (void)face->glyph_index(c);
            (void)face->unicode_pairs();
        }
    }
    EXPECT_EQ(parse_sfnt({}).error(), "font file is truncated");
    // The header and ten directory records take 12 + 160 = 172 bytes, so 100 bytes end inside the
    // directory.
    EXPECT_EQ(parse_sfnt(std::span(good.data(), 100)).error(), "font file is truncated");

    std::vector<std::uint8_t> cff(good.begin(), good.end());
    cff[0] = 'O', cff[1] = 'T', cff[2] = 'T', cff[3] = 'O';
    EXPECT_EQ(parse_sfnt(cff).error(), "font has CFF outlines, not TrueType");
    EXPECT_EQ(parse_sfnt(good, 1).error(), "font file has one face");

    FontBuilder lying;
    // Fifty long metrics would need 200 bytes, and hmtx holds 8.
    lying.hmetrics = 50;  // more long metrics than hmtx holds
    EXPECT_EQ(parse_sfnt(lying.build()).error(), "font file is truncated");
    FontBuilder no_os2;
    no_os2.with_os2 = false;
    const auto plain = no_os2.build();
    EXPECT_TRUE(parse_sfnt(plain));
    // A cmap subtable offset far past the table.
    FontBuilder far;
    far.subtables = {{3, 1, format6(0x41, {1})}};
    auto bytes = far.build();
    // The file ends with the single cmap record and its body. Stepping back over the body and 4
    // more bytes reaches the record's offset field.
    const std::size_t sub_offset = bytes.size() - format6(0x41, {1}).size() - 4;
    // Changing the top byte turns the offset 12 into 0x7F00000C.
    bytes[sub_offset] = 0x7F;
    EXPECT_EQ(parse_sfnt(bytes).error(), "font file is truncated");
    // Every byte flipped in turn: the parse and the lookups stay inside the file.
    std::vector<std::uint8_t> flipped(good.begin(), good.end());
    // The step visits offsets 0, 7, 14 and so on.
    for (std::size_t i = 0; i < flipped.size(); i += 7) {
        flipped[i] ^= 0xFF;
        if (const auto face = parse_sfnt(flipped)) {
            (void)face->glyph_index(0x2300);
            (void)face->advance(14);
        }
        // A second XOR restores the byte, so each pass parses a font with a single damaged byte.
        flipped[i] ^= 0xFF;
    }
}

}  // namespace
}  // namespace cad
