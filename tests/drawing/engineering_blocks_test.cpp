// The fixed blocks of an engineering sheet: a cell text shrunk, wrapped or refused; captioned
// cells and bottom boxes; the label-prefixed wrapping of the tolerance and description regions;
// the revision history block; the border with its zones; and the whole layout of a page with its
// cell values, projection symbol, reserved rectangles and first failing cell.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "drawing/engineering_blocks.h"
#include "drawing/engineering_cells.h"
#include "drawing/standard_views.h"
#include "support/sheet_entry_points.h"
#include "support/special_values.h"

namespace cad {
namespace {

using namespace drawing_entity;

using cad::test::kInf;
using cad::test::kNaN;

// The copies keep the order in which the texts were drawn, and several tests below pick them by
// position. A change in drawing order therefore fails tests that seem to be about positions or
// roles.
std::vector<Text> texts_of(const Layer& layer) {
    std::vector<Text> out;
    for (const auto& e : layer.entities)
        if (const auto* t = std::get_if<Text>(&e)) out.push_back(*t);
    return out;
}

std::optional<Text> find_text(const Layer& layer, const std::string& value) {
    for (const Text& t : texts_of(layer))
        if (t.value == value) return t;
    return std::nullopt;
}

template <class T>
std::size_t count_of(const Layer& layer) {
    std::size_t n = 0;
    for (const auto& e : layer.entities) n += std::holds_alternative<T>(e);
    return n;
}

// The assertion inside leaves this helper alone, not the calling test: a missing text is reported
// without being read, and the test goes on with its next check.
void expect_at(const std::optional<Text>& text, double x, double y, double height) {
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->position.x, x, 1e-9) << text->value;
    EXPECT_NEAR(text->position.y, y, 1e-9) << text->value;
    EXPECT_NEAR(text->height, height, 1e-12) << text->value;
}

// Gives count x (letters + 1) - 1 characters, for example 76 for words(7, 10); the wrapping tests
// count on these lengths.
std::string words(int count, int letters) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + std::string(letters, 'w');
    return out;
}

// ---- cell text fitting ----

TEST(FitCellText, ShrinksWrapsOrRefuses) {
    struct Case {
        std::string text;
        double width, max_height;
        std::size_t lines;
        std::vector<std::string> want;  // empty: refused
        double height;
    };
    const std::string title = "MOUNTING BRACKET FOR THE LEFT SIDE PANEL";  // 40 characters
    // A character is taken as 0.6 x height wide. 28 characters in 31 allow 31 / (28 x 0.6) =
    // 1.845, used as 1.84, while 29 allow 1.78, below the 1.8 floor. At 3.5 a width of 67 holds 31
    // characters, so the title breaks after LEFT, its 29th. Seven words of ten break in two at
    // 2.5, where a line holds 44 and four words take 43.
    const Case cases[] = {
        {"A4", 7, 2.2, 1, {"A4"}, 2.2},
        // Characters, not bytes: ten two-byte letters fill exactly ten places.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         12,
         2.0,
         1,
         {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
         2.0},
        // The drawing-number cell (31 wide): 28 characters shrink to 1.84, 29 would need 1.78.
        {std::string(28, '8'), 31, 2.2, 1, {std::string(28, '8')}, 1.84},
        {std::string(29, '8'), 31, 2.2, 1, {}, 0},
        // The title cell: a one-line shrink below 0.85 x 3.5 gives way to two lines at 3.5 ...
        {title, 67, 3.5, 2, {"MOUNTING BRACKET FOR THE LEFT", "SIDE PANEL"}, 3.5},
        // ... but one to 3.38 is kept on one line.
        {std::string(33, 'M'), 67, 3.5, 2, {std::string(33, 'M')}, 3.38},
        // Three lines at 3.5 to 2.6, two at 2.5; never more than two whatever the maximum.
        {words(7, 10), 67, 3.5, 5, {words(4, 10), words(3, 10)}, 2.5},
        // Three lines even at the 1.8 floor; a word longer than any line.
        {words(13, 9), 67, 3.5, 2, {}, 0},
        {std::string(70, 'w'), 67, 3.5, 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto fitted = fit_cell_text(c.text, c.width, c.max_height, c.lines, "DWG NO");
        if (c.want.empty()) {
            ASSERT_FALSE(fitted);
            EXPECT_EQ(fitted.error().to_string(), "engineering sheet: DWG NO does not fit its fixed cell");
            continue;
        }
        ASSERT_TRUE(fitted) << fitted.error().to_string();
        EXPECT_EQ(fitted->lines, c.want);
        EXPECT_NEAR(fitted->height, c.height, 1e-12);
    }
}

TEST(CellOperations, CaptionValueStackingAndUnusableWidths) {
    // The title cell of A4 landscape: caption in the corner, two lines standing on y + 2.
    Layer layer{"L", {}};
    ASSERT_TRUE(labeled_cell(layer, 217, 34, 70, 14, "TITLE", "MOUNTING BRACKET FOR THE LEFT SIDE PANEL", 3.5, 2));
    // The frame, the caption and two value lines. The cell is 70 wide, and 1.5 kept clear on
    // either side leaves the 67 used in the fitting test.
    ASSERT_EQ(layer.entities.size(), 4u);
    EXPECT_EQ(std::get<Polyline>(layer.entities[0]).points,
              (std::vector<Point2>{{217, 34}, {287, 34}, {287, 48}, {217, 48}}));
    const auto texts = texts_of(layer);
    EXPECT_EQ(texts[0].role, TextRole::Label);
    expect_at(texts[0], 218.5, 45.5, 1.6);
    // The last line stands on y + 2 = 36 and the one above it is 1.4 x 3.5 = 4.9 higher, so the
    // lines are stacked upwards from the bottom.
    expect_at(find_text(layer, "MOUNTING BRACKET FOR THE LEFT"), 218.5, 36 + 4.9, 3.5);
    expect_at(find_text(layer, "SIDE PANEL"), 218.5, 36, 3.5);
    EXPECT_EQ(texts[2].role, TextRole::Auto);

    // An empty value leaves the caption alone.
    Layer empty{"L", {}};
    ASSERT_TRUE(labeled_cell(empty, 0, 0, 30, 7, "CHECKED", "", 2.2, 1));
    EXPECT_EQ(texts_of(empty).size(), 1u);

    for (double width : {0.0, -1.0, kNaN, kInf}) {
        Layer none{"L", {}};
        const auto r = place_fitted_text(none, 0, 0, width, 2.2, "x", "DATE", 1);
        ASSERT_FALSE(r) << width;
        EXPECT_EQ(r.error().to_string(), "engineering sheet: DATE cell has no usable width");
        EXPECT_TRUE(none.entities.empty());
    }
    Layer narrow{"L", {}};
    EXPECT_EQ(bottom_box(narrow, 0, 3, 12, "SHEET 1 OF 1", "SHEET").error().to_string(),
              "engineering sheet: SHEET cell has no usable width");
    EXPECT_EQ(labeled_cell(narrow, 0, 0, 30, 7, "DRAFTER", std::string(40, 'x'), 2.2, 1).error().to_string(),
              "engineering sheet: DRAFTER does not fit its fixed cell");

    // Bottom boxes centre their one line on the estimated width, vertically in the box.
    Layer box{"L", {}};
    ASSERT_TRUE(bottom_box(box, 255, 32, 12, "SHEET 2 OF 3", "SHEET"));
    // The text is 12 x 2.2 x 0.6 = 15.84 wide, which leaves 8.08 on each side. The box is 12 high
    // from y = 10, so its middle is 16 and the baseline lies half the text height lower, at 14.9.
    expect_at(find_text(box, "SHEET 2 OF 3"), 255 + (32 - 12 * 2.2 * 0.6) / 2, 14.9, 2.2);
    // The scale box of 38 holds the longest scale text, 26 characters, at full height; a narrower
    // one refuses it.
    ASSERT_TRUE(bottom_box(box, 0, 38, 12, "SCALE 1:3.3333333333333335", "SCALE"));
    expect_at(find_text(box, "SCALE 1:3.3333333333333335"), (38 - 26 * 2.2 * 0.6) / 2, 14.9, 2.2);
    EXPECT_EQ(bottom_box(box, 0, 20, 12, "SCALE 1:3.3333333333333335", "SCALE").error().to_string(),
              "engineering sheet: SCALE does not fit its fixed cell");
}

// ---- label-prefixed wrapping ----

struct Wrapped {
    std::vector<std::string> lines;
    std::vector<double> ys;
    std::string error;
};

// Runs the wrapping on a fresh layer with the first baseline at (5, 52). It also checks for each
// call that a refusal draws nothing and that lines share their left edge and height, so the tests
// need not repeat it.
Wrapped wrap(std::string_view text, double width, double height, std::string_view label, std::size_t max_lines) {
    Layer layer{"L", {}};
    Wrapped out;
    if (auto r = wrap_title_region_text(layer, text, 5, 52, width, height, label, max_lines); !r) {
        out.error = r.error().to_string();
        EXPECT_TRUE(layer.entities.empty());
        return out;
    }
    for (const Text& t : texts_of(layer)) {
        out.lines.push_back(t.value);
        out.ys.push_back(t.position.y);
        EXPECT_EQ(t.position.x, 5);
        EXPECT_EQ(t.height, height);
    }
    return out;
}

TEST(WrapTitleRegionText, PrefixLinesWordsAndOverflow) {
    // The default tolerances: the prefix alone, then each line, at a pitch of 1.15 x 2.2.
    const auto tolerances = wrap(".XX = \u00b10.25 mm\n.XXX = \u00b10.1 mm", 57, 2.2, "TOLERANCES", 3);
    // Text with a line break inside puts the prefix on a line of its own. The baselines drop by
    // 1.15 x 2.2 = 2.53 each: 52, 49.47, 46.94.
    EXPECT_EQ(tolerances.lines,
              (std::vector<std::string>{"TOLERANCES:", ".XX = \u00b10.25 mm", ".XXX = \u00b10.1 mm"}));
    ASSERT_EQ(tolerances.ys.size(), 3u);
    EXPECT_NEAR(tolerances.ys[1], 49.47, 1e-9);
    EXPECT_NEAR(tolerances.ys[2], 46.94, 1e-9);
    EXPECT_EQ(wrap("a\nb\nc", 57, 2.2, "TOLERANCES", 3).error,
              "engineering sheet: TOLERANCES overflows the fixed title region");

    // The description region of A4 landscape: 273 wide at 3 gives 151 characters a line.
    const std::string overflow = "engineering sheet: DESCRIPTION overflows the fixed title region";
    EXPECT_EQ(wrap("first\nsecond", 273, 3, "DESCRIPTION", 2).error, overflow);
    // The line break at the end still sets the prefix apart, but it adds no empty line, which
    // would make three.
    EXPECT_EQ(wrap("only line\r\n", 273, 3, "DESCRIPTION", 2).lines,
              (std::vector<std::string>{"DESCRIPTION:", "only line"}));
    // Text without a line break starts right after the prefix of 13 characters. 27 words take 134,
    // together 147 of the 151; one more word would make 152, so the last three words move down.
    const auto flowing = wrap(words(30, 4), 273, 3, "DESCRIPTION", 2);
    EXPECT_EQ(flowing.lines, (std::vector<std::string>{"DESCRIPTION: " + words(27, 4), words(3, 4)}));
    EXPECT_EQ(wrap(words(60, 4), 273, 3, "DESCRIPTION", 2).error, overflow);
    // A word of 150 does not fit behind the prefix and gets a line to itself. One of 151 is
    // refused, although the line is estimated at 151 characters.
    EXPECT_EQ(wrap(std::string(150, 'w'), 273, 3, "DESCRIPTION", 2).lines,
              (std::vector<std::string>{"DESCRIPTION:", std::string(150, 'w')}));
    EXPECT_EQ(wrap(std::string(151, 'w'), 273, 3, "DESCRIPTION", 2).error,
              "engineering sheet: DESCRIPTION does not fit the fixed title region");
    // Words in runs of any white space; a blank input line stays a blank output line.
    EXPECT_EQ(wrap("a \t b\n\n\u2003c", 57, 2.2, "NOTE", 4).lines, (std::vector<std::string>{"NOTE:", "a b", "", "c"}));
    // The prefix must leave room for more than itself, counted in bytes.
    EXPECT_EQ(wrap("x", 10, 2.2, "TOLERANCES", 3).error, "engineering sheet: title region is too narrow");
    // The width holds three characters. The prefix with its colon is two characters but three
    // bytes in UTF-8, so counted in bytes it fills the line.
    EXPECT_EQ(wrap("x", 3 * 0.6 * 2.0 + 0.01, 2.0, "\u00c4", 3).error, "engineering sheet: title region is too narrow");
}

// ---- revision history block ----

TEST(RevisionHistoryBlock, LastThreeRowsNewestOnTop) {
    const std::vector<RevisionRow> rows{{"A", "First issue", "2026-01-05", "JS"},
                                        {" B ", "Hole moved", "2026-03-02", "JS"},
                                        {"C", "Thicker wall", "2026-06-30", "KL"}};
    Layer layer{"ENGINEERING_REVISION", {}};
    ASSERT_TRUE(revision_history_block(layer, rows, 297, 210));
    // The right and top edges lie 10 inside the 297 x 210 paper. The block is 110 wide and has
    // five bands of 6: title, captions and three rows, so it reaches from 200 down to 170.
    EXPECT_EQ(std::get<Polyline>(layer.entities[0]).points,
              (std::vector<Point2>{{177, 170}, {287, 170}, {287, 200}, {177, 200}}));
    // Centred by the width estimate: 16 characters x 2.0 x 0.6 = 19.2, so the text starts (110 -
    // 19.2) / 2 = 45.4 from the left edge at 177.
    expect_at(find_text(layer, "REVISION HISTORY"), 222.4, 196, 2.0);
    const double caption_x[] = {178, 190, 200, 252, 268};
    const char* captions[] = {"ZONE", "REV", "DESCRIPTION", "DATE", "APPROVED"};
    for (int i = 0; i < 5; ++i) expect_at(find_text(layer, captions[i]), caption_x[i], 190, 1.6);
    // The rows are stored oldest first and drawn from the top in reverse, each baseline 6 lower: C
    // at 184, B at 178 and A at 172.
    expect_at(find_text(layer, "C"), 190, 184, 2.0);
    expect_at(find_text(layer, " B "), 190, 178, 2.0);  // shown as stored
    expect_at(find_text(layer, "First issue"), 200, 172, 2.0);
    expect_at(find_text(layer, "2026-06-30"), 252, 184, 2.0);
    expect_at(find_text(layer, "KL"), 268, 184, 2.0);
    EXPECT_EQ(count_of<Line>(layer), 4u + 4u);  // column separators, then under title, captions, rows
    for (const Text& t : texts_of(layer)) EXPECT_EQ(t.role, TextRole::Auto);

    Layer empty{"ENGINEERING_REVISION", {}};
    ASSERT_TRUE(revision_history_block(empty, {}, 297, 210));
    EXPECT_EQ(std::get<Polyline>(empty.entities[0]).points[0], (Point2{177, 188}));
    EXPECT_EQ(texts_of(empty).size(), 6u);
    // Without rows the block ends under the captions at 200 - 2 x 6 = 188. Its bottom edge
    // replaces the line below the captions, so four column separators and one line remain.
    EXPECT_EQ(count_of<Line>(empty), 5u);

    auto four = rows;
    // A fourth row makes the whole block fail instead of dropping the oldest row, and the layer
    // stays empty.
    four.push_back({"D", "", "", ""});
    Layer refused{"ENGINEERING_REVISION", {}};
    EXPECT_EQ(revision_history_block(refused, four, 297, 210).error().to_string(),
              "engineering sheet: revision history exceeds the fixed top-right block");
    EXPECT_TRUE(refused.entities.empty());
    EXPECT_EQ(revision_history_block(refused, {{"A", std::string(47, 'x'), "", ""}}, 297, 210).error().to_string(),
              "engineering sheet: revision row does not fit its fixed cell");
}

// ---- border and zones ----

TEST(EngineeringFrame, BordersZoneLettersNumbersAndTicks) {
    const Layer a4 = engineering_frame_layer(297, 210, sheet_format_zones(SheetFormat::A4Landscape));
    EXPECT_EQ(a4.name, "ENGINEERING_FRAME");
    EXPECT_EQ(std::get<Polyline>(a4.entities[0]).points, (std::vector<Point2>{{3, 3}, {294, 3}, {294, 207}, {3, 207}}));
    EXPECT_EQ(std::get<Polyline>(a4.entities[1]).points,
              (std::vector<Point2>{{10, 10}, {287, 10}, {287, 200}, {10, 200}}));
    const auto texts = texts_of(a4);
    ASSERT_EQ(texts.size(), 4u * 2 + 6u * 2);
    // The inner frame is 190 high, so a zone is 47.5. The first centre is 10 + 23.75 = 33.75, and
    // taking off half the text height, 1.25, gives 32.5. A is at the bottom.
    const double letter_y[] = {32.5, 80, 127.5, 175};
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(texts[2 * m].value, std::string(1, char('A' + m)));
        // The middle of the margin between 3 and 10 is 6.5; half a character, 2.5 x 0.6 / 2 =
        // 0.75, is taken off to centre the letter.
        expect_at(texts[2 * m], 5.75, letter_y[m], 2.5);
        expect_at(texts[2 * m + 1], 289.75, letter_y[m], 2.5);
    }
    for (int i = 0; i < 6; ++i) {
        const double x = 10 + (i + 0.5) * 277.0 / 6 - 0.75;
        EXPECT_EQ(texts[8 + 2 * i].value, std::to_string(i + 1));
        expect_at(texts[8 + 2 * i], x, 5.25, 2.5);
        expect_at(texts[8 + 2 * i + 1], x, 202.25, 2.5);
    }
    for (const Text& t : texts) EXPECT_EQ(t.role, TextRole::Label);
    // Ticks mark the borders between zones, so there is one fewer than zones on each side: 3 on
    // the left and right, 5 at the bottom and top.
    EXPECT_EQ(count_of<Line>(a4), 2u * 3 + 2u * 5);
    EXPECT_EQ(std::get<Line>(a4.entities[10]), (Line{{3, 57.5}, {10, 57.5}}));

    const Layer ansi_a = engineering_frame_layer(279.4, 215.9, sheet_format_zones(SheetFormat::AnsiALandscape));
    EXPECT_EQ(texts_of(ansi_a).size(), 2u * 2 + 2u * 2);
    EXPECT_EQ(count_of<Line>(ansi_a), 4u);
    EXPECT_EQ(std::get<Polyline>(ansi_a.entities[0]).points[2], (Point2{279.4 - 3, 215.9 - 3}));
}

// ---- the whole layout ----

DrawingSheetPage titled_page() {
    DrawingSheetPage page;
    page.format_style = SheetFormatStyle::Engineering;
    // The spaces around the project and the author are there to be trimmed; the cell test expects
    // both values without them.
    page.title_block.project = "  Korvex Works ";
    page.title_block.part = "Bracket";
    page.title_block.author = " A. Author ";
    page.title_block.date = "2026-12-29";
    page.title_block.drawing_number = "DWG-0042";
    page.title_block.material = "6061-T6";
    page.title_block.finish = "Anodised";
    return page;
}

Layer title_layer(const DrawingSheetPage& page, std::uint64_t number = 1, std::uint64_t count = 1) {
    // The layout takes the paper as an argument of its own, here the page's format. On failure an
    // empty layer is returned, since a helper with a result cannot use the fatal assertions.
    const auto blocks = engineering_title_blocks(page, page.format, number, count);
    EXPECT_TRUE(blocks) << blocks.error().to_string();
    return blocks ? blocks->layers[1] : Layer{};
}

TEST(EngineeringTitleBlocks, LayersReservedRectanglesAndFreeArea) {
    DrawingSheetPage page = titled_page();
    const auto blocks = engineering_title_blocks(page, SheetFormat::A4Landscape, 1, 1);
    ASSERT_TRUE(blocks) << blocks.error().to_string();
    ASSERT_EQ(blocks->layers.size(), 3u);
    EXPECT_EQ(blocks->layers[0].name, "ENGINEERING_FRAME");
    EXPECT_EQ(blocks->layers[1].name, "ENGINEERING_TITLE");
    EXPECT_EQ(blocks->layers[2].name, "ENGINEERING_REVISION");
    ASSERT_EQ(blocks->reserved.size(), 2u);
    EXPECT_EQ(blocks->reserved[0].min_x, 107);
    EXPECT_EQ(blocks->reserved[0].max_y, 60);
    EXPECT_EQ(blocks->reserved[1].min_x, 177);
    EXPECT_EQ(blocks->reserved[1].min_y, 170);  // the full three-row block, with no rows
    EXPECT_EQ(blocks->view_min, (Point2{13, 13}));
    // Views are to stay 3 inside the inner frame: 287 - 3 = 284 and 200 - 3 = 197. The area still
    // overlaps the reserved boxes, which have to be kept clear separately.
    EXPECT_EQ(blocks->view_max, (Point2{284, 197}));

    // Description and notes stand above the title block and are kept clear of as one box.
    page.title_block.description = "  Machined from bar  ";
    page.title_block.general_notes = "Deburr all edges";
    const auto more = engineering_title_blocks(page, SheetFormat::A4Landscape, 1, 1);
    ASSERT_TRUE(more) << more.error().to_string();
    ASSERT_EQ(more->reserved.size(), 3u);
    const Layer& title = more->layers[1];
    expect_at(find_text(title, "DESCRIPTION: Machined from bar"), 12, 88.5, 3.0);
    ASSERT_TRUE(find_text(title, "NOTES:"));
    EXPECT_EQ(more->reserved[2].min_x, 12);
    EXPECT_EQ(more->reserved[2].min_y, 77);
    EXPECT_NEAR(more->reserved[2].max_y, 91.5, 1e-12);
    // The box is as wide as the longest line, 30 characters, at 0.65 x height each: 58.5. That is
    // a little more than the 0.6 used for fitting. Its top is the baseline 88.5 plus the height 3.
    EXPECT_NEAR(more->reserved[2].max_x, 12 + 30 * 3 * 0.65, 1e-9);
}

TEST(EngineeringTitleBlocks, AreasTakeThePaperOfThePdfOptionsElseThePage) {
    DrawingSheetPage page = titled_page();
    page.title_block.description = "Machined from bar";
    page.format = SheetFormat::A4Landscape;
    const auto own = engineering_sheet_areas(page);
    ASSERT_TRUE(own) << own.error().to_string();
    ASSERT_EQ(own->reserved.size(), 3u);
    EXPECT_EQ(own->reserved[0].min_x, 107);
    EXPECT_EQ(own->reserved[1].min_x, 177);
    EXPECT_EQ(own->view_max, (Point2{284, 197}));

    // Printed on A3 the blocks move with the paper's right and top edges.
    page.pdf_options.format = SheetFormat::A3Landscape;
    const auto printed = engineering_sheet_areas(page);
    ASSERT_TRUE(printed) << printed.error().to_string();
    ASSERT_EQ(printed->reserved.size(), 3u);
    // A3 is 420 x 297: 410 - 180 = 230, 410 - 110 = 300 and 287 - 30 = 257. The blocks keep their
    // size, and the lower left of the view area stays.
    EXPECT_EQ(printed->reserved[0].min_x, 230);
    EXPECT_EQ(printed->reserved[1].min_x, 300);
    EXPECT_EQ(printed->reserved[1].min_y, 257);
    EXPECT_EQ(printed->view_min, (Point2{13, 13}));
    EXPECT_EQ(printed->view_max, (Point2{407, 284}));

    // A layout that cannot be made has no areas.
    page.title_block.drawing_number = std::string(29, 'N');
    const auto refused = engineering_sheet_areas(page);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "engineering sheet: DWG NO does not fit its fixed cell");
}

TEST(EngineeringTitleBlocks, CellValues) {
    struct Case {
        const char* what;
        void (*edit)(DrawingSheetPage&);
        std::uint64_t number, count;
        // Each shown value must be a whole text on the title layer, so a value that is cut,
        // wrapped or not trimmed fails.
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"the cells of a titled page",
         [](DrawingSheetPage&) {},
         1,
         1,
         {"Korvex Works", "Bracket", "A. Author", "2026-12-29", "DWG-0042", "6061-T6", "Anodised", "A4", "SCALE 1:1",
          "SHEET 1 OF 1", "DO NOT SCALE DRAWING", "UNLESS OTHERWISE SPECIFIED", "APPROVALS", "CHECKED", "ENGINEER",
          "CAGE CODE", "PROJECTION: UNSPECIFIED"},
         {}},
        {"blank part", [](DrawingSheetPage& p) { p.title_block.part = " \t\u3000"; }, 1, 1, {"UNSPECIFIED"}, {}},
        {"page 2 of 3", [](DrawingSheetPage&) {}, 2, 3, {"SHEET 2 OF 3"}, {"SHEET 1 OF 1"}},
        {"scale 0.5", [](DrawingSheetPage& p) { p.pdf_options.scale = 0.5; }, 1, 1, {"SCALE 1:2"}, {}},
        {"scale 2", [](DrawingSheetPage& p) { p.pdf_options.scale = 2; }, 1, 1, {"SCALE 2:1"}, {}},
        {"revision from the newest row",
         [](DrawingSheetPage& p) {
             // A revision of blanks counts as empty. The last row is the newest, and its " B" is
             // trimmed to B.
             p.title_block.revision = "  ";
             p.revision_table = {{"A", "", "", ""}, {" B", "", "", ""}};
         },
         1,
         1,
         {"B"},
         {}},
        {"own revision first",
         [](DrawingSheetPage& p) {
             p.title_block.revision = " C2 ";
             p.revision_table = {{"A", "", "", ""}};
         },
         1,
         1,
         {"C2"},
         {}},
        {"property reference",
         [](DrawingSheetPage& p) {
             p.title_block.part = "$PRP:Title";
             // The reference is looked up by the name after $PRP: in the page's source properties,
             // and the absent list makes sure the raw reference is not drawn as well.
             p.source_properties = std::map<std::string, std::string>{{"Title", "Gear"}};
         },
         1,
         1,
         {"Gear"},
         {"$PRP:Title"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingSheetPage page = titled_page();
        c.edit(page);
        const Layer title = title_layer(page, c.number, c.count);
        for (const auto& value : c.shown) EXPECT_TRUE(find_text(title, value)) << value;
        for (const auto& value : c.absent) EXPECT_FALSE(find_text(title, value)) << value;
    }

    // The drafter value 2 above its cell, 1.5 in; with no author only the caption is left.
    const double W = 297;
    // The cell starts at x = 297 - 130 = 167 and y = 48; the value is 1.5 in and 2 up, as in the
    // title cell above.
    expect_at(find_text(title_layer(titled_page()), "A. Author"), W - 128.5, 50, 2.2);
    DrawingSheetPage anonymous = titled_page();
    anonymous.title_block.author = "";
    const Layer title = title_layer(anonymous);
    // With the author empty, a search by text would have nothing to look for, so the place where
    // the value would stand is checked instead.
    for (const Text& t : texts_of(title)) EXPECT_FALSE(t.position.x == W - 128.5 && t.position.y == 50) << t.value;
    // The scale box shrinks the reciprocal printed in full.
    DrawingSheetPage third = titled_page();
    third.pdf_options.scale = 0.3;
    EXPECT_TRUE(find_text(title_layer(third), "SCALE 1:3.3333333333333335"));
}

// Four rectangular views on the standard grid of a page.
StandardDrawing standard_drawing(bool first_angle) {
    using O = StandardViewOrientation;
    const auto view = [](std::string name, O orientation, double w, double h) {
        TypedView v{std::move(name), {}, orientation};
        v.edges.push_back({{{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}, false});
        return v;
    };
    auto drawing = create_standard_views({view("Front", O::Front, 60, 30), view("Top", O::Top, 60, 40),
                                          view("Right", O::Right, 40, 30), view("Iso", O::Isometric, 40, 40)},
                                         false, first_angle, std::nullopt, 1);
    EXPECT_TRUE(drawing) << drawing.error().to_string();
    return *drawing;
}

TEST(EngineeringTitleBlocks, ProjectionTextAndSymbol) {
    const auto symbol = [](const Layer& title) -> std::optional<std::vector<Point2>> {
        // Cell frames are four-point polylines as well, so the cone of the symbol is recognised by
        // its left edge at x = 137.5.
        for (const auto& e : title.entities)
            if (const auto* p = std::get_if<Polyline>(&e); p && p->points.size() == 4 && p->points[0].x == 137.5)
                return p->points;
        return std::nullopt;
    };
    for (const bool first_angle : {false, true}) {
        SCOPED_TRACE(first_angle);
        const StandardDrawing drawing = standard_drawing(first_angle);
        DrawingSheetPage page = titled_page();
        // The views, the record of standard views and the convention have to agree before the
        // title block shows a convention; the last step breaks this by taking one view away.
        page.views = drawing.views;
        page.standard_views = drawing.standard_views;
        page.projection_convention = first_angle ? ProjectionConvention::FirstAngle : ProjectionConvention::ThirdAngle;
        const Layer title = title_layer(page);
        expect_at(find_text(title, first_angle ? "PROJECTION: FIRST ANGLE" : "PROJECTION: THIRD ANGLE"), 108.5, 26,
                  2.2);
        EXPECT_EQ(count_of<Circle>(title), 2u);
        // Half heights of the cone at its left and right end around y = 17. First angle is 3 then
        // 1, so the left edge runs from 14 to 20 and the right from 16 to 18; third angle is the
        // other way round.
        const double a = first_angle ? 3 : 1, b = first_angle ? 1 : 3;
        EXPECT_EQ(symbol(title),
                  (std::vector<Point2>{{137.5, 17 - a}, {144.5, 17 - b}, {144.5, 17 + b}, {137.5, 17 + a}}));

        // A record that does not check out against the page's views shows no convention.
        page.views.pop_back();
        const Layer unchecked = title_layer(page);
        EXPECT_TRUE(find_text(unchecked, "PROJECTION: UNSPECIFIED"));
        EXPECT_EQ(count_of<Circle>(unchecked), 0u);
        EXPECT_FALSE(symbol(unchecked));
    }
}

TEST(EngineeringTitleBlocks, FirstFailingCellEndsTheLayout) {
    struct Case {
        void (*edit)(DrawingSheetPage&);
        const char* error;
    };
    // The edits go just past the limits: 29 characters where 28 fit, three tolerance lines where
    // the prefix leaves room for two, two description lines where it leaves room for one, and four
    // revision rows in a block for three.
    const Case cases[] = {
        {[](DrawingSheetPage& p) { p.title_block.drawing_number = std::string(29, 'N'); },
         "engineering sheet: DWG NO does not fit its fixed cell"},
        {[](DrawingSheetPage& p) {
             // Both cells fail and the drafter is reported, because it is laid out before the
             // drawing number. Changing the order of the cells changes this message.
             p.title_block.drawing_number = std::string(29, 'N');
             p.title_block.author = std::string(40, 'a');
         },
         "engineering sheet: DRAFTER does not fit its fixed cell"},
        {[](DrawingSheetPage& p) { p.title_block.tolerances = "one\ntwo\nthree"; },
         "engineering sheet: TOLERANCES overflows the fixed title region"},
        {[](DrawingSheetPage& p) { p.title_block.description = "first\nsecond"; },
         "engineering sheet: DESCRIPTION overflows the fixed title region"},
        {[](DrawingSheetPage& p) { p.title_block.general_notes = "1\n2\n3\n4\n5"; },
         "engineering sheet: NOTES overflows the fixed notes band"},
        {[](DrawingSheetPage& p) {
             p.revision_table.assign(4, RevisionRow{"A", "", "", ""});
         },
         "engineering sheet: revision history exceeds the fixed top-right block"},
    };
    for (const Case& c : cases) {
        DrawingSheetPage page = titled_page();
        c.edit(page);
        const auto blocks = engineering_title_blocks(page, SheetFormat::A4Landscape, 1, 1);
        ASSERT_FALSE(blocks) << c.error;
        EXPECT_EQ(blocks.error().to_string(), c.error);
    }
}

}  // namespace
}  // namespace cad
