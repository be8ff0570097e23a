// The stroke-font lettering of sketch text: invalid heights and empty texts give nothing, glyph
// placement and advances, the shared shapes and case folding, the replacement shape for
// everything outside the font, and the capital height.
#include "sketch/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace cad::sketch {
namespace {

// The segments of one text shifted so the first glyph starts at x = 0, for shape comparisons.
std::vector<TextSegment> shape(std::string_view text) { return layout_sketch_text({0, 0}, 9, text); }

TEST(TextLayout, InvalidHeightOrEmptyTextGivesNothing) {
    for (double h : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(layout_sketch_text({0, 0}, h, "AB").empty()) << h;
    EXPECT_TRUE(layout_sketch_text({0, 0}, 9, "").empty());
}

TEST(TextLayout, GlyphsFollowOneAnotherByTheirAdvance) {
    const auto ab = layout_sketch_text({0, 0}, 9, "AB");
    ASSERT_EQ(ab.size(), 12u);  // 3 for A, 9 for B
    EXPECT_EQ(ab[0], (TextSegment{{0, 0}, {3, 9}}));
    EXPECT_EQ(ab[2], (TextSegment{{1, 3}, {5, 3}}));
    EXPECT_EQ(ab[3], (TextSegment{{7, 0}, {7, 9}}));  // B starts 7 units on
    EXPECT_EQ(ab[11], (TextSegment{{11, 0}, {7, 0}}));

    // A space draws nothing and advances 4 units.
    const auto spaced = layout_sketch_text({0, 0}, 9, "A B");
    ASSERT_EQ(spaced.size(), 12u);
    EXPECT_EQ(spaced[3].start, (Vec2{11, 0}));

    // Position and scale: the grid unit is height / 9, the y of every stroke offset by the position.
    const auto small = layout_sketch_text({10, -2}, 4.5, "AB");
    EXPECT_EQ(small[0], (TextSegment{{10, -2}, {11.5, 2.5}}));
    EXPECT_EQ(small[3].start, (Vec2{13.5, -2}));
}

TEST(TextLayout, SharedShapesAndCaseFolding) {
    EXPECT_EQ(shape("a"), shape("A"));
    EXPECT_EQ(shape("z"), shape("Z"));
    EXPECT_EQ(shape("0"), shape("O"));
    EXPECT_EQ(shape("5"), shape("O"));
    EXPECT_EQ(shape("M"), shape("N"));
    EXPECT_EQ(shape("C"), shape("G"));
    EXPECT_EQ(shape("C"), shape("Q"));
    // R is P with a leg.
    const auto p = shape("P"), r = shape("R");
    ASSERT_EQ(p.size(), 6u);
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(std::equal(p.begin(), p.end(), r.begin()));
    EXPECT_EQ(r.back(), (TextSegment{{3, 4}, {6, 0}}));
    EXPECT_EQ(shape("-"), (std::vector<TextSegment>{{{0, 4}, {6, 4}}}));
    EXPECT_EQ(shape("."), (std::vector<TextSegment>{{{2, 0}, {4, 0}}}));
}

TEST(TextLayout, EverythingOutsideTheFontDrawsTheQuestionMark) {
    const auto question = shape("?");
    ASSERT_EQ(question.size(), 7u);
    EXPECT_EQ(question.front(), (TextSegment{{0, 7}, {1, 9}}));
    for (std::string_view t : {"\xC3\xA9" /* e acute */, "\n", "!", "\xE2\x82\xAC" /* euro */, "\xFF"}) {
        EXPECT_EQ(shape(t), question) << t;
        EXPECT_EQ(stroke_glyph(U'\u00E9').advance, 7);
    }
    // A two-byte character is one glyph: the next one starts 7 units on, not 14.
    EXPECT_EQ(shape("\xC3\xA9"
                    "A")[7]
                  .start,
              (Vec2{7, 0}));
    EXPECT_EQ(stroke_glyph(U' ').advance, 4);
    EXPECT_TRUE(stroke_glyph(U' ').strokes.empty());
}

TEST(TextLayout, CapitalsReachThePositionPlusTheHeight) {
    const auto e = layout_sketch_text({1, 2}, 6, "E");
    double top = -1;
    for (const TextSegment& s : e) top = std::max({top, s.start[1], s.end[1]});
    EXPECT_DOUBLE_EQ(top, 8);
}

}  // namespace
}  // namespace cad::sketch
