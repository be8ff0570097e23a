// The tables drawn beside a sheet's views: the BOM (cells, fallbacks, rules, scale, extra
// columns) and its snapshot check, the revision history, the characteristic symbols of feature
// control frames and the numbered general-notes band.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "drawing/drawing_tables.h"
#include "support/bom_table_placement.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::kInf;
using cad::test::kNaN;

// Equality is exact on every member, so positions have to pass through round6 before they are
// compared; heights are compared as drawn.
struct PlacedText {
    std::string value;
    double x, y, height;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};
void PrintTo(const PlacedText& t, std::ostream* os) {
    *os << "\"" << t.value << "\" @(" << t.x << ", " << t.y << ") h" << t.height;
}

// Rounded so that sums like 100 - 9.5 compare as written.
double round6(double v) { return std::round(v * 1e6) / 1e6; }

// Keeps the layer's texts in drawing order, which the index-based checks rely on. Each text is
// also checked for zero rotation and the Auto role, so every test that calls this covers both.
std::vector<PlacedText> texts(const Layer& layer) {
    std::vector<PlacedText> out;
    for (const DrawingEntity& e : layer.entities) {
        if (const auto* t = std::get_if<de::Text>(&e)) {
            EXPECT_EQ(t->rotation, 0.0);
            EXPECT_EQ(t->role, TextRole::Auto);
            out.push_back({t->value, round6(t->position.x), round6(t->position.y), t->height});
        }
    }
    return out;
}

std::vector<de::Line> lines(const Layer& layer) {
    std::vector<de::Line> out;
    for (const DrawingEntity& e : layer.entities) {
        if (const auto* l = std::get_if<de::Line>(&e))
            out.push_back({{round6(l->start.x), round6(l->start.y)}, {round6(l->end.x), round6(l->end.y)}});
    }
    return out;
}

BomRow row(std::uint64_t index, std::string stem, std::uint64_t quantity) {
    BomRow r;
    r.index = index;
    r.part_file_stem = std::move(stem);
    r.quantity = quantity;
    return r;
}

// ---- bill of materials ----

TEST(BomTable, EmptyTableHasTitleHeaderAndOneEmptyRowOfRules) {
    DrawingSheet sheet;
    // The origin is the title's baseline at the table's left edge. Texts sit 1.5 inside their
    // column, and the columns are 16.5, 40, 46 and 15.5 wide, 118 in total, so the right border is
    // at 10 + 118 = 128.
    ASSERT_TRUE(place_bom_table(sheet, {}, 10, 100));
    ASSERT_EQ(sheet.layers.size(), 1u);
    const Layer& bom = sheet.layers[0];
    EXPECT_EQ(bom.name, "BOM");
    EXPECT_EQ(texts(bom), (std::vector<PlacedText>{{"BILL OF MATERIALS", 11.5, 100, 3.5},
                                                   {"ITEM NO.", 11.5, 92, 2.5},
                                                   {"PART NUMBER", 28, 92, 2.5},
                                                   {"DESCRIPTION", 68, 92, 2.5},
                                                   {"QTY.", 114, 92, 2.5}}));
    // Texts come first, then the rules; no rule closes the empty row.
    ASSERT_EQ(bom.entities.size(), 13u);
    EXPECT_TRUE(std::holds_alternative<de::Line>(bom.entities[5]));
    // Rules come as horizontals from the top, then column dividers, then the left and right
    // borders; later checks by index depend on that order. Dividers start at 98.5, below the
    // title, while the borders begin at 105. The empty row still takes its height of 6, from 90.5
    // down to 84.5.
    EXPECT_EQ(lines(bom), (std::vector<de::Line>{{{10, 105}, {128, 105}},
                                                 {{10, 98.5}, {128, 98.5}},
                                                 {{10, 90.5}, {128, 90.5}},
                                                 {{26.5, 98.5}, {26.5, 84.5}},
                                                 {{66.5, 98.5}, {66.5, 84.5}},
                                                 {{112.5, 98.5}, {112.5, 84.5}},
                                                 {{10, 105}, {10, 84.5}},
                                                 {{128, 105}, {128, 84.5}}}));
}

TEST(BomTable, CellsFallBackAndBlankFixedCellsAreLeftOut) {
    // The blank file stem leaves the PART NUMBER cell undrawn. The blank DESCRIPTION column value
    // counts as missing, so the custom property supplies "Bracket".
    BomRow first = row(1, "   ", 2);
    first.column_values["DESCRIPTION"] = "  ";
    first.custom_properties["Description"] = "Bracket";
    BomRow second = row(2, "P-2", 1);
    BomRow third = row(3, "P-3", 4);
    // A column value that isn't blank wins over the property and is written with its spaces kept.
    third.column_values["DESCRIPTION"] = " Plate ";
    third.custom_properties["Description"] = "ignored";
    DrawingSheet sheet;
    ASSERT_TRUE(place_bom_table(sheet, {first, second, third}, 0, 0));
    std::vector<PlacedText> got = texts(sheet.layers[0]);
    got.erase(got.begin(), got.begin() + 5);
    // Rows are 6 apart, at -14, -20 and -26. Row 2 has no description from either source and gets
    // no text for it, so rows may contribute different numbers of texts.
    EXPECT_EQ(got, (std::vector<PlacedText>{{"1", 1.5, -14, 2.5},
                                            {"Bracket", 58, -14, 2.5},
                                            {"2", 104, -14, 2.5},
                                            {"2", 1.5, -20, 2.5},
                                            {"P-2", 18, -20, 2.5},
                                            {"1", 104, -20, 2.5},
                                            {"3", 1.5, -26, 2.5},
                                            {"P-3", 18, -26, 2.5},
                                            {" Plate ", 58, -26, 2.5},
                                            {"4", 104, -26, 2.5}}));
    // One rule under each row; the verticals reach the last one.
    const std::vector<de::Line> rules = lines(sheet.layers[0]);
    // Three heading rules, three row rules, three dividers and two borders make 11. Each row rule
    // lies 1.5 under its baseline: -14 - 1.5 = -15.5.
    ASSERT_EQ(rules.size(), 11u);
    EXPECT_EQ(rules[3], (de::Line{{0, -15.5}, {118, -15.5}}));
    EXPECT_EQ(rules[5], (de::Line{{0, -27.5}, {118, -27.5}}));
    EXPECT_EQ(rules.back(), (de::Line{{118, 5}, {118, -27.5}}));
}

TEST(BomTable, ScaleShrinksOffsetsButNotTextHeights) {
    DrawingSheet sheet;
    ASSERT_TRUE(place_bom_table(sheet, {row(1, "P", 1)}, 0, 0, {}, 2.0));
    const std::vector<PlacedText> got = texts(sheet.layers[0]);
    // Offsets are divided by the scale: 1.5 / 2 = 0.75 here, and for QTY. 104 / 2 = 52 and -8 / 2
    // = -4. Heights remain 3.5 and 2.5.
    EXPECT_EQ(got[0], (PlacedText{"BILL OF MATERIALS", 0.75, 0, 3.5}));
    EXPECT_EQ(got[4], (PlacedText{"QTY.", 52, -4, 2.5}));
    EXPECT_EQ(got[5], (PlacedText{"1", 0.75, -7, 2.5}));
    const std::vector<de::Line> rules = lines(sheet.layers[0]);
    EXPECT_EQ(rules.front(), (de::Line{{0, 2.5}, {59, 2.5}}));
    EXPECT_EQ(rules.back(), (de::Line{{59, 2.5}, {59, -7.75}}));
}

TEST(BomTable, ExtraColumnsWidenTheTableAndDescriptionIsNotRepeated) {
    BomRow with = row(1, "P-1", 1);
    with.column_values["Material"] = "Steel";
    BomRow without = row(2, "P-2", 1);
    DrawingSheet sheet;
    // Of the three extra columns only Material survives: the other two name the description, which
    // the table already has, and the blanks around " Description\t" don't hide the match.
    ASSERT_TRUE(place_bom_table(
        sheet, {with, without}, 0, 0,
        {BomColumn{" Description\t", "Description"}, BomColumn{"Material", "Material"}, description_bom_column()}));
    const std::vector<PlacedText> got = texts(sheet.layers[0]);
    EXPECT_EQ(got[5], (PlacedText{"Material", 119.5, -8, 2.5}));
    EXPECT_EQ(got[9], (PlacedText{"Steel", 119.5, -14, 2.5}));
    // A row without the value still writes its (empty) cell.
    EXPECT_EQ(got.back(), (PlacedText{"", 119.5, -20, 2.5}));
    EXPECT_EQ(got.size(), 14u);
    const std::vector<de::Line> rules = lines(sheet.layers[0]);
    EXPECT_EQ(rules.front(), (de::Line{{0, 5}, {150, 5}}));
    // The position of the usual right border becomes a fourth divider at 118, and the border moves
    // out by the new column's 32 to 150.
    EXPECT_EQ(rules[8], (de::Line{{118, -1.5}, {118, -21.5}}));
    EXPECT_EQ(rules.back(), (de::Line{{150, 5}, {150, -21.5}}));
}

TEST(BomTable, InvalidInputFailsBeforeDrawing) {
    struct Case {
        double x, y;
        std::vector<BomRow> rows;
        const char* message;
    };
    // The first case breaks both rules, which fixes the order: the origin is checked before the
    // rows. The third has its bad row second, so looking at the first row alone would not be
    // enough.
    const std::vector<Case> cases{
        {kNaN, 0, {row(0, "P", 0)}, "assembly drawing: BOM origin is not finite"},
        {0, kInf, {}, "assembly drawing: BOM origin is not finite"},
        {0, 0, {row(1, "P", 1), row(0, "Q", 1)}, "assembly drawing: BOM rows need positive item and quantity"},
        {0, 0, {row(1, "P", 0)}, "assembly drawing: BOM rows need positive item and quantity"},
    };
    for (const Case& c : cases) {
        DrawingSheet sheet;
        auto placed = place_bom_table(sheet, c.rows, c.x, c.y);
        ASSERT_FALSE(placed) << c.message;
        EXPECT_EQ(placed.error().text(), c.message);
        EXPECT_EQ(placed.error().kind(), CadError::Kind::Other);
        // Checks come before the layer is created, so a refused table leaves no empty BOM layer
        // behind.
        EXPECT_TRUE(sheet.layers.empty());
    }
    // Repeated items are the snapshot check's business, not the table's.
    DrawingSheet sheet;
    EXPECT_TRUE(place_bom_table(sheet, {row(1, "P", 1), row(1, "Q", 1)}, 0, 0));
}

TEST(BomSnapshot, ValidationMessagesInOrder) {
    const ComponentId a = test::fixed_id<ComponentId>(1);
    struct Case {
        DrawingBom bom;
        const char* message;  // nullptr: valid
    };
    // Rows are checked one after the other: in the fourth case row 1's zero quantity is reported
    // before row 2's repeated item. The origin comes next and the component map last, as the fifth
    // case shows with a NaN origin and a reference to an item 7 that no row has. The sixth has no
    // origin at all, which passes, so the reference is what fails.
    const std::vector<Case> cases{
        {DrawingBom{{row(1, "P", 1), row(2, "Q", 3)}, {{a, 2}}, Point2{1, 2}}, nullptr},
        {DrawingBom{{row(1, "P", 1), row(1, "Q", 1)}}, "drawing BOM snapshot row item ids must be nonzero and unique"},
        {DrawingBom{{row(0, "P", 0)}}, "drawing BOM snapshot row item ids must be nonzero and unique"},
        {DrawingBom{{row(1, "P", 0), row(1, "Q", 1)}}, "drawing BOM snapshot row quantities must be positive"},
        {DrawingBom{{row(1, "P", 1)}, {{a, 7}}, Point2{kNaN, 0}}, "drawing BOM snapshot origin must be finite"},
        {DrawingBom{{row(1, "P", 1)}, {{a, 7}}}, "drawing BOM snapshot component items must refer to rows"},
    };
    for (const Case& c : cases) {
        auto valid = validate_drawing_bom(c.bom);
        if (!c.message) {
            EXPECT_TRUE(valid);
        } else {
            ASSERT_FALSE(valid) << c.message;
            EXPECT_EQ(valid.error().text(), c.message);
        }
    }
}

// ---- revision history ----

TEST(RevisionTable, TitleHeaderAndRowsDownwards) {
    DrawingSheet sheet;
    sheet.layers.push_back({"VISIBLE", {}});
    ASSERT_TRUE(place_revision_table(sheet, {{"A", "First issue", "2026-01-02", "JD"}, {"B", "Holes moved", "", "KL"}},
                                     200, 150));
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[1].name, "REVISION_TABLE");
    // Columns start at 0, 32, 100 and 132 from the origin. The header is 6 below the title and the
    // first row 6 below that, then rows follow every 5: 150, 144, 138, 133. Unlike a blank fixed
    // cell of the BOM, an empty date is still written as an empty text.
    EXPECT_EQ(texts(sheet.layers[1]), (std::vector<PlacedText>{{"REVISION HISTORY", 200, 150, 3},
                                                               {"REV", 200, 144, 2},
                                                               {"DESCRIPTION", 232, 144, 2},
                                                               {"DATE", 300, 144, 2},
                                                               {"APPROVED BY", 332, 144, 2},
                                                               {"A", 200, 138, 2},
                                                               {"First issue", 232, 138, 2},
                                                               {"2026-01-02", 300, 138, 2},
                                                               {"JD", 332, 138, 2},
                                                               {"B", 200, 133, 2},
                                                               {"Holes moved", 232, 133, 2},
                                                               {"", 300, 133, 2},
                                                               {"KL", 332, 133, 2}}));
}

TEST(RevisionTable, OriginIsCheckedOnlyWhenThereAreRows) {
    DrawingSheet sheet;
    // Without rows there is nothing to place: the call succeeds despite the NaN origin and adds no
    // layer.
    EXPECT_TRUE(place_revision_table(sheet, {}, kNaN, kNaN));
    EXPECT_TRUE(sheet.layers.empty());
    auto placed = place_revision_table(sheet, {{"A", "", "", ""}}, kInf, 0);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().text(), "drawing: revision-table origin is not finite");
    EXPECT_TRUE(sheet.layers.empty());
}

// ---- feature control frame cells ----

TEST(GdtFrameTexts, CharacteristicNamesAndModifiersBecomeSymbols) {
    struct Case {
        const char* text;
        // True for a frame's first cell, where characteristic names are replaced; false for later
        // cells, where modifier letters are.
        bool symbols;
        const char* expected;
    };
    // A name has to match as a whole, ignoring case and runs of blanks: "parallel" and "flatness
    // check" stay words, the latter with its blanks reduced to one. "Flat-ness" reads as two words
    // and matches nothing, so the text returns with its marks. In later cells "(MM)", "()" and a
    // lone "(" are not a single modifier letter and stay as they are.
    const std::vector<Case> cases{
        {"  true   position \t", true, "\u2316"},
        {"  true   position \t", false, "true position"},
        {"profile", true, "\u2313"},
        {"Profile Of A Line", true, "\u2312"},
        {"runout", true, "\u2197"},
        {"TOTAL RUNOUT", true, "\u2330"},
        {"squareness", true, "\u27C2"},
        {"parallel", true, "parallel"},
        {"flatness  check", true, "flatness check"},
        // The characteristic's words may be apart by "_" or "-" as well as blanks.
        {"true_position", true, "\u2316"},
        {"--Flat-ness__", true, "--Flat-ness__"},
        {"Circular-Runout", true, "\u2197"},
        // Later cells: a modifier letter after the first word, alone or in parentheses, is circled.
        {" 0.05  M ", false, "0.05 \u24C2"},
        {"0.1 (m) A", false, "0.1 \u24C2 A"},
        {"A m", false, "A \u24C2"},
        {"M", false, "M"},
        {"0.1 (MM) () ( R", false, "0.1 (MM) () ( R"},
        {"FLATNESS", false, "FLATNESS"},
        {"", true, ""},
        {" \u3000\n", true, ""},
        // Only a-z are upper-cased: an accented letter matches nothing.
        {"flatn\u00e9ss", true, "flatn\u00e9ss"},
    };
    for (const Case& c : cases) EXPECT_EQ(gdt_frame_texts(c.text, c.symbols), c.expected) << c.text;
    // Only the first cell is read as a characteristic, so "perpendicularity" in second place stays
    // a word; the blanks around "A" are trimmed.
    EXPECT_EQ(collect_frame_cell_texts({"flatness", "perpendicularity", " A "}),
              (std::vector<std::string>{"\u23E5", "perpendicularity", "A"}));
}

// ---- general notes band ----

struct BandLine {
    std::string text;
    double x, y;
    friend bool operator==(const BandLine&, const BandLine&) = default;
};
void PrintTo(const BandLine& l, std::ostream* os) { *os << "\"" << l.text << "\" @(" << l.x << ", " << l.y << ")"; }

std::vector<BandLine> band(const Layer& layer) {
    std::vector<BandLine> out;
    for (const PlacedText& t : texts(layer)) {
        EXPECT_EQ(t.height, 2.5);
        out.push_back({t.value, t.x, t.y});
    }
    return out;
}

TEST(NotesBand, ItemsAreNumberedAndWrappedWithHangingIndent) {
    struct Case {
        const char* notes;
        double width;
        std::vector<BandLine> expected;
    };
    // The heading sits at (12, 80) and each line is 3 lower. Items without a number take the
    // previous number plus one, so "Mask threads" after "3)" becomes 4. Blank lines use up no
    // number, and "\r\n" ends a line just once. In the wrapped case the limit is 60 / 1.5 = 40
    // characters, and the continuation starts at 12 + 3 x 1.5 = 16.5, under the text after "1. ".
    // Notes of blanks alone draw nothing, not even the heading.
    const std::vector<Case> cases{
        {"Break sharp edges\r\nDeburr",
         200,
         {{"NOTES:", 12, 80}, {"1. Break sharp edges", 12, 77}, {"2. Deburr", 12, 74}}},
        {"  \n3) Paint red\nMask threads\n\n",
         200,
         {{"NOTES:", 12, 80}, {"3) Paint red", 12, 77}, {"4. Mask threads", 12, 74}}},
        // A point followed by a digit is no item number of the author's.
        {"5.5 mm max", 200, {{"NOTES:", 12, 80}, {"1. 5.5 mm max", 12, 77}}},
        {"7.\nNext", 200, {{"NOTES:", 12, 80}, {"7.", 12, 77}, {"8. Next", 12, 74}}},
        {"12.\tTabbed", 200, {{"NOTES:", 12, 80}, {"12. Tabbed", 12, 77}}},
        // 40 characters a line, 37 of them room after "1. ".
        {"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeee",
         60,
         {{"NOTES:", 12, 80}, {"1. aaaaaaaaaa bbbbbbbbbb cccccccccc", 12, 77}, {"dddddddddd eeeee", 16.5, 74}}},
        {" \n\t\n", 200, {}},
    };
    for (const Case& c : cases) {
        Layer layer{"ENGINEERING_TITLE", {}};
        ASSERT_TRUE(layout_notes_band(layer, c.notes, c.width)) << c.notes;
        EXPECT_EQ(band(layer), c.expected) << c.notes;
    }
}

TEST(NotesBand, FailuresLeaveTheLayerUnchanged) {
    struct Case {
        std::string notes;
        double width;
        const char* message;
    };
    // At 1.5 a character, width 12 holds 8, or 5 after "1. ", so each four-letter word needs its
    // own line and five lines overflow. Width 5.9 holds 3, which the number alone fills. Width 20
    // leaves 10 for a 20-letter word, and words are not split. The largest unsigned 64-bit value,
    // 18446744073709551615, is refused as an item number, whether written out or reached by
    // counting on from the one before it.
    const std::vector<Case> cases{
        {"a\nb\nc\nd\ne", 200, "engineering sheet: NOTES overflows the fixed notes band"},
        {"aaaa bbbb cccc dddd eeee", 12, "engineering sheet: NOTES overflows the fixed notes band"},
        {"a", 5.9, "engineering sheet: NOTES region is too narrow"},
        {"a", kNaN, "engineering sheet: NOTES region is too narrow"},
        {"supercalifragilistic", 20, "engineering sheet: NOTES word does not fit the fixed notes band"},
        {"99999999999999999999) too big", 200, "engineering sheet: NOTES item number is out of range"},
        {"18446744073709551615. largest", 200, "engineering sheet: NOTES item number is out of range"},
        {"18446744073709551614. fits\nnext", 400, "engineering sheet: NOTES item number is out of range"},
    };
    for (const Case& c : cases) {
        // Starts with a line in it, so the comparison would show both a partly drawn band and lost
        // earlier content.
        Layer layer{"ENGINEERING_TITLE", {de::Line{{0, 0}, {1, 1}}}};
        const Layer before = layer;
        auto laid = layout_notes_band(layer, c.notes, c.width);
        ASSERT_FALSE(laid) << c.notes;
        EXPECT_EQ(laid.error().text(), c.message) << c.notes;
        EXPECT_EQ(layer, before);
    }
}

}  // namespace
}  // namespace cad
