// The sheet-metal table readers: line numbering, headers, the strict number syntax, each row
// rule's messages (a length beyond the longest the program builds among them), every bad row
// reported at once, imports that replace a table only when the
// whole text reads, select_gauge, and the table-pattern reader that stops at its first bad line.

#include "document/sheet_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/part_edits.h"

namespace cad {
namespace {

using Errors = std::vector<CsvRowError>;

// The readers keeping every row error.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
// The result holds either the rows or an error with two parts: rows, the count of bad rows, and
// first, the errors kept up to the limit passed. Passing kAll drops none, so the tests can compare
// whole error lists.
auto read_gauges(std::string_view text) { return check_gauge_table_csv(text, kAll); }
auto read_allowances(std::string_view text) { return check_bend_allowance_csv(text, kAll); }
auto read_deductions(std::string_view text) { return check_bend_deduction_csv(text, kAll); }

// Expects a refused read. A read that succeeded is recorded as a failure and yields an empty list,
// because calling error() on a result that holds a value is undefined. Callers that index the list
// must therefore check its size first.
template <class Read>
Errors errors_of(const Read& read) {
    EXPECT_FALSE(read.has_value());
    if (read) return Errors{};
    // With no limit in force, the count and the kept list have to agree.
    EXPECT_EQ(read.error().rows, read.error().first.size());
    return read.error().first;
}

// The errors of a refused read, for a failed assertion's message.
template <class Read>
std::string text_of(const Read& read) {
    // Meant for the right of << after ASSERT_TRUE, which GoogleTest evaluates only when the
    // assertion fails. Called on a good read, it would add the failure that errors_of records.
    std::string out;
    for (const CsvRowError& error : errors_of(read)) out += error.to_string() + "; ";
    return out;
}

// The single error of a one-row text.
std::string gauge_error(std::string_view text) {
    // EXPECT_EQ is used because the ASSERT macros return void and can't stand in a function that
    // returns a string. The test goes on after a wrong count, so the return below guards against
    // indexing an empty list.
    const Errors errors = errors_of(read_gauges(text));
    EXPECT_EQ(errors.size(), 1u) << text;
    return errors.empty() ? std::string() : errors[0].message;
}
// Does for the allowance reader what gauge_error does for gauges: exactly one error is expected,
// and its message comes back without the row prefix.
std::string allowance_error(std::string_view text) {
    const Errors errors = errors_of(read_allowances(text));
    EXPECT_EQ(errors.size(), 1u) << text;
    return errors.empty() ? std::string() : errors[0].message;
}

TEST(GaugeCsv, HeaderLineEndsAndByteOrderMark) {
    // Gauge 16 stays ahead of 14 in the result: rows keep the order of the text and are not sorted
    // by number.
    const std::vector<GaugeRow> rows{{16, 1.519}, {14, 1.897}};
    for (std::string_view text : {"gauge,thickness_mm\n16,1.519\n14,1.897\n", "gauge,thickness_mm\n16,1.519\n14,1.897",
                                  "\xEF\xBB\xBFgauge,thickness_mm\r\n16,1.519\r\n14,1.897\r\n",
                                  "16,1.519\n Gauge , Thickness (mm)\n\n\t14 , 1.897  \n",
                                  // No-break and ideographic spaces are white space too.
                                  "\xC2\xA0"
                                  "16,\xC2\xA0"
                                  "1.519\xE3\x80\x80\n14,1.897\xC2\xA0"}) {
        auto read = read_gauges(text);
        ASSERT_TRUE(read) << text << ": " << text_of(read);
        EXPECT_EQ(*read, rows) << text;
    }
    // No rows is a successful read of an empty table, not an error. The third text also shows
    // other header names being recognised in mixed case.
    for (std::string_view empty : {"", "\n\n", "gauge_number,THICKNESS\n"}) {
        auto read = read_gauges(empty);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->empty());
    }
}

TEST(GaugeCsv, LineNumbersCountBlankAndHeaderLinesAndEveryErrorIsKept) {
    // Lines are counted as they stand in the text: header 1, blank 2, bad thickness 3, good row 4,
    // bad gauge 5. A leading # doesn't start a comment in this reader, as it does in the
    // table-pattern reader, so '#12' is read as a gauge and refused.
    const Errors errors = errors_of(read_gauges("gauge,thickness_mm\n\n16,abc\n14,1.9\r\n#12,2.6\n"));
    ASSERT_EQ(errors,
              (Errors{{"thickness_mm 'abc' is not a number", 3}, {"gauge '#12' is not an unsigned integer", 5}}));
    EXPECT_EQ(errors[0].to_string(), "CSV row 3: thickness_mm 'abc' is not a number");
}

// One gauge names one thickness: the second row of a gauge is refused at its line, naming the first.
TEST(GaugeCsv, AGaugeListedTwiceIsRefusedAtItsSecondRow) {
    const Errors errors = errors_of(read_gauges("gauge,thickness_mm\n16,1.5\n14,1.9\n16,1.6\n16,1.5\n"));
    ASSERT_EQ(errors, (Errors{{"gauge 16 is listed twice (first on row 2)", 4},
                              {"gauge 16 is listed twice (first on row 2)", 5}}));
    EXPECT_EQ(errors[0].to_string(), "CSV row 4: gauge 16 is listed twice (first on row 2)");
    // A refused row names no gauge: a later row of that gauge is its first.
    EXPECT_EQ(errors_of(read_gauges("16,abc\n16,1.5\n")), (Errors{{"thickness_mm 'abc' is not a number", 1}}));
}

TEST(GaugeCsv, RowRule) {
    // The cases fix the order of the checks: field count, gauge, then thickness as a number,
    // finite, positive, at most 1000000 and at least 0.1. So -Infinity is reported as not finite
    // rather than not positive. 1e999 overflows and counts as infinite, while 1e-999 underflows to
    // zero and fails as not positive. A decimal comma, as in 16,1,5, makes a third field.
    // 4294967296 is the first integer too large for 32 bits.
    const struct {
        std::string_view row;
        std::string message;
    } cases[] = {
        {"16", "expected gauge,thickness_mm"},
        {"16,1.5,x", "expected gauge,thickness_mm"},
        {"-16,1.5", "gauge '-16' is not an unsigned integer"},
        {"+,1.5", "gauge '+' is not an unsigned integer"},
        {"1.5,1.5", "gauge '1.5' is not an unsigned integer"},
        {"4294967296,1.5", "gauge '4294967296' is not an unsigned integer"},
        {",1.5", "gauge '' is not an unsigned integer"},
        {"16,0", "thickness_mm must be positive"},
        {"16,-1", "thickness_mm must be positive"},
        {"16,inf", "thickness_mm must be finite"},
        {"16,-Infinity", "thickness_mm must be finite"},
        {"16,NaN", "thickness_mm must be finite"},
        {"16,1e999", "thickness_mm must be finite"},
        {"16,1e-999", "thickness_mm must be positive"},
        {"16,1e300", "thickness_mm must be at most 1000000"},
        {"16,1000000.5", "thickness_mm must be at most 1000000"},
        {"16,abc", "thickness_mm 'abc' is not a number"},
        {"16,1,5", "expected gauge,thickness_mm"},
        {"16,1.5mm", "thickness_mm '1.5mm' is not a number"},
        {"16,1 000", "thickness_mm '1 000' is not a number"},
        {"16,.", "thickness_mm '.' is not a number"},
        {"16,1e", "thickness_mm '1e' is not a number"},
        {"16,0x10", "thickness_mm '0x10' is not a number"},
        {"16,nan(1)", "thickness_mm 'nan(1)' is not a number"},
        {"16,\"1.5\"", "thickness_mm '\"1.5\"' is not a number"},
        {"16,++1", "thickness_mm '++1' is not a number"},
        // Thinner than any sheet the part's parameters take.
        {"16,0.05", "thickness_mm 0.05 is below 0.1 mm, the thinnest sheet the part takes"},
        {"7,+1.5e-3", "thickness_mm 0.0015 is below 0.1 mm, the thinnest sheet the part takes"},
    };
    // gauge_error also expects a single error, so a row stops at its first failed check and never
    // reports two.
    for (const auto& c : cases) EXPECT_EQ(gauge_error(c.row), c.message) << c.row;

    // Accepted spellings and edges: a leading plus or zero, a point with digits on one side only,
    // an exponent in either case, gauge 0, the largest 32-bit gauge, and 1e-1, which is exactly
    // the 0.1 mm minimum.
    const struct {
        std::string_view row;
        GaugeRow read;
    } good[] = {
        {"+16,1.5", {16, 1.5}},   {"016,.5", {16, 0.5}}, {"4294967295,5.", {4294967295u, 5}},
        {"7,+1.5e-1", {7, 0.15}}, {"7,2E+1", {7, 20}},   {"0,1e-1", {0, 0.1}},
    };
    for (const auto& g : good) {
        auto read = read_gauges(g.row);
        ASSERT_TRUE(read) << g.row << ": " << text_of(read);
        // Doubles are compared exactly here, so +1.5e-1 has to give the very same value as the
        // literal 0.15.
        EXPECT_EQ(*read, std::vector<GaugeRow>{g.read}) << g.row;
    }
}

TEST(BendTableCsv, LayoutsByFieldCount) {
    // Four fields give one angle, stored as both ends of the range, or per_degree in its place,
    // stored as 0 to 360. With five fields the last one decides: a mode word makes the row angle,
    // value, mode, and otherwise it is min, max, value. Six fields are min, max, value, mode. The
    // final bool is true only for per_degree; total and range both leave it false.
    const struct {
        std::string_view row;
        BendAllowanceRow read;
    } cases[] = {
        {"2,1,90,3.5", {2, 1, 90, 90, 3.5, false}},
        {"2,1,per_degree,0.03", {2, 1, 0, 360, 0.03, true}},
        {"2,1,PER-DEGREE,0.03", {2, 1, 0, 360, 0.03, true}},
        {"2,1,400,0.03,per_degree", {2, 1, 0, 360, 0.03, true}},  // the angle only has to be a number
        {"2,1,0,180,0.03", {2, 1, 0, 180, 0.03, false}},
        {"2,1,0,180,0.03,Per-Degree", {2, 1, 0, 180, 0.03, true}},
        {"2,1,45,45,3,TOTAL", {2, 1, 45, 45, 3, false}},
        {"2,1,0,360,3,range", {2, 1, 0, 360, 3, false}},
    };
    for (const auto& c : cases) {
        auto read = read_allowances(c.row);
        ASSERT_TRUE(read) << c.row << ": " << text_of(read);
        EXPECT_EQ(*read, std::vector<BendAllowanceRow>{c.read}) << c.row;
    }
    // The header is skipped and not counted as a row, which leaves one.
    auto header = read_allowances("thickness_mm,radius_mm,angle_deg,allowance_mm\n2,1,90,3.5\n");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size(), 1u);
}

TEST(BendTableCsv, RowRuleMessages) {
    // Three or seven fields bring up the five-field layout, although four and six are accepted
    // too. A single angle is called angle_deg in messages, while a range names its min and max. A
    // lone -5 becomes the range -5 to -5 and fails the range check. Mode words are quoted in lower
    // case, so LINEAR is reported as 'linear'.
    const struct {
        std::string_view row;
        std::string message;
    } cases[] = {
        {"2,1,90", "expected thickness_mm,radius_mm,angle_min_deg,angle_max_deg,allowance_mm"},
        {"2,1,0,90,3,range,x", "expected thickness_mm,radius_mm,angle_min_deg,angle_max_deg,allowance_mm"},
        {"0,1,90,3", "thickness_mm must be positive"},
        {"2,x,90,3", "radius_mm 'x' is not a number"},
        {"2,1,0,180,3,linear", "unknown angle mode 'linear'"},
        {"2,1,0,180,3,", "unknown angle mode ''"},
        // The mode comes before the angle fields.
        {"2,1,x,180,3,LINEAR", "unknown angle mode 'linear'"},
        {"2,1,x,3", "angle_deg 'x' is not a number"},
        {"2,1,inf,3,per_degree", "angle_deg must be finite"},
        {"2,1,x,180,3", "angle_min_deg 'x' is not a number"},
        {"2,1,0,nan,3", "angle_max_deg must be finite"},
        {"2,1,120,90,3", "angle range must be within 0..=360 degrees"},
        {"2,1,-5,3", "angle range must be within 0..=360 degrees"},
        {"2,1,0,361,3,per_degree", "angle range must be within 0..=360 degrees"},
        // The range check comes before the value.
        {"2,1,120,90,x", "angle range must be within 0..=360 degrees"},
        {"2,1,90,-0.4", "allowance_mm must be positive"},
        {"2,1,90,0", "allowance_mm must be positive"},
        {"2,1e7,90,3", "radius_mm must be at most 1000000"},
        {"2,1,per_degree,x", "allowance_mm 'x' is not a number"},
    };
    for (const auto& c : cases) EXPECT_EQ(allowance_error(c.row), c.message) << c.row;
}

TEST(BendTableCsv, DeductionsTakeAnyFiniteValue) {
    // Zero and negative values pass here, where the allowance reader would refuse both. The header
    // has only two names and is still recognised.
    auto read = read_deductions("thickness,radius\n2,1,90,-0.4\n2,1,0,180,0,per_degree\n");
    ASSERT_TRUE(read) << text_of(read);
    EXPECT_EQ(*read, (std::vector<BendDeductionRow>{{2, 1, 90, 90, -0.4, false}, {2, 1, 0, 180, 0, true}}));
    // Each bad row gives its own error at its own line. The value -2e6 is finite but lies outside
    // the limit that applies on both sides of zero.
    const Errors errors = errors_of(read_deductions("2,1,90\n2,1,90,inf\n2,1,90,-2e6\n"));
    EXPECT_EQ(errors, (Errors{{"expected thickness_mm,radius_mm,angle_min_deg,angle_max_deg,deduction_mm", 1},
                              {"deduction_mm must be finite", 2},
                              {"deduction_mm must be between -1000000 and 1000000", 3}}));
}

// The window reads the whole text first and imports its rows only when every row reads.
TEST(SheetTableImport, ReadRowsReplaceTheTableThroughItsUndoStep) {
    // Row 1 is good, yet the result carries only the error of row 2: one bad row refuses the whole
    // text and no partial table comes back.
    EXPECT_EQ(errors_of(read_gauges("16,1.519\n14,x\n")), (Errors{{"thickness_mm 'x' is not a number", 2}}));
    EXPECT_FALSE(read_allowances("2,1,90,3\n2,1,90,-3\n"));
    EXPECT_FALSE(read_deductions("2,1,90\n"));

    // All three tables start with a row that differs from what is imported, so an import that
    // appended or did nothing would fail the comparisons below.
    Document doc;
    doc.gauge_table = {{10, 3.4}};
    doc.bend_allowance_table = {{2, 1, 0, 90, 1, false}};
    doc.bend_deduction_table = {{2, 1, 0, 90, 1, false}};
    PartUndoStack stack;
    auto gauges = read_gauges("16,1.519\n14,1.897\n");  // kept in order
    ASSERT_TRUE(gauges);
    // The row type of the argument picks the table to replace.
    undo_import_sheet_metal_table(stack, doc, *gauges);
    EXPECT_EQ(doc.gauge_table, (std::vector<GaugeRow>{{16, 1.519}, {14, 1.897}}));
    auto allowances = read_allowances("2,1,90,3\n");
    ASSERT_TRUE(allowances);
    undo_import_sheet_metal_table(stack, doc, *allowances);
    EXPECT_EQ(doc.bend_allowance_table, (std::vector<BendAllowanceRow>{{2, 1, 90, 90, 3, false}}));
    // A text with headers alone reads as an empty table, so importing it clears the rows that were
    // there.
    auto deductions = read_deductions("thickness_mm,radius_mm\n");  // headers only: empty
    ASSERT_TRUE(deductions);
    undo_import_sheet_metal_table(stack, doc, *deductions);
    EXPECT_TRUE(doc.bend_deduction_table.empty());
}

TEST(SelectGauge, DefaultsThenThicknessFollow) {
    // Gauge 16 is listed twice on purpose, which the CSV reader would refuse; the table is filled
    // directly. The first match wins, giving 1.5 and not 9.
    Document doc;
    doc.gauge_table = {{16, 1.5}, {16, 9}, {14, 0.5}};
    // An unknown gauge must fail before anything is written, so the document still has no sheet
    // parameters afterwards.
    const auto unknown = select_gauge(doc, 12);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), CadError::other("gauge 12 is not in the gauge table"));
    EXPECT_FALSE(doc.sheet_params);

    // Defaults of 1 mm everywhere first: radius and reliefs equal the old thickness and follow.
    ASSERT_TRUE(select_gauge(doc, 16));
    EXPECT_EQ(doc.sheet_params, (SheetParams{.thickness_mm = 1.5,
                                             .bend_radius_mm = 1.5,
                                             .k_factor = 0.44,
                                             .relief = Relief::Rect,
                                             .relief_width_mm = 1.5,
                                             .relief_depth_mm = 1.5}));
    // These two no longer equal the thickness of 1.5, so the next gauge leaves them alone. The
    // relief width still equals it and follows to 0.5.
    doc.sheet_params->bend_radius_mm = 0.3;
    doc.sheet_params->relief_depth_mm = 0;
    ASSERT_TRUE(select_gauge(doc, 14));
    EXPECT_DOUBLE_EQ(doc.sheet_params->thickness_mm, 0.5);
    EXPECT_DOUBLE_EQ(doc.sheet_params->bend_radius_mm, 0.3);  // above half of 0.5
    EXPECT_DOUBLE_EQ(doc.sheet_params->relief_width_mm, 0.5);
    EXPECT_DOUBLE_EQ(doc.sheet_params->relief_depth_mm, 0);
}

TEST(TablePatternCsv, OffsetsAndTheFirstBadLine) {
    // The header, the blank line and the comment are all counted, so the last line is row 6. Its
    // z, inf5, starts like a number but isn't one.
    auto read = parse_table_pattern_csv("x,y,z\n10,0\r\n\n# a comment\n 20 , 0 , 5 \n-1.5e1,.5,inf5\n");
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error(), "table pattern CSV row 6 has a non-number");

    // A row without z gets 0, and spaces around fields are dropped: -1.5e1,.5 becomes (-15, 0.5,
    // 0).
    auto good = parse_table_pattern_csv("x,y,z\n10,0\r\n\n# a comment\n 20 , 0 , 5 \n-1.5e1,.5\n");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(*good, (std::vector<Vec3>{{10, 0, 0}, {20, 0, 5}, {-15, 0.5, 0}}));

    const struct {
        std::string_view text;
        std::string message;
    } cases[] = {
        {"# offsets\nx,y\n1,2\n", "table pattern CSV row 2 is not numeric"},
        {"# offsets\n", "table pattern CSV has no rows"},
        {"", "table pattern CSV has no rows"},
        {"x,y\n", "table pattern CSV has no rows"},
        {"1,2,3,4\n", "table pattern CSV row 1 needs x,y[,z]"},
        {"1\n", "table pattern CSV row 1 needs x,y[,z]"},
        {"1,a\n", "table pattern CSV row 1 has a non-number"},
        {"1,2\n1,\n", "table pattern CSV row 2 has a non-number"},
        // Numbers in the syntax but not usable as offsets.
        {"1,inf\n", "table pattern CSV row 1 has a non-number"},
        {"nan,0\n", "table pattern CSV row 1 has a non-number"},
        {"1,2\n1e999,0\n", "table pattern CSV row 2 has a non-number"},
        // The reader stops at the first bad line.
        {"1,2\nx,y\n1,2,3,4\n", "table pattern CSV row 2 is not numeric"},
    };
    for (const auto& c : cases) {
        auto out = parse_table_pattern_csv(c.text);
        ASSERT_FALSE(out) << c.text;
        EXPECT_EQ(out.error(), c.message) << c.text;
    }
    // No byte-order mark removal here: a marked first line without numbers is the header.
    auto marked = parse_table_pattern_csv("\xEF\xBB\xBFx,y\n3,4\n");
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, (std::vector<Vec3>{{3, 4, 0}}));
}

// A parse keeps the rows, or the count of bad rows and the lines shown for the first of them:
// one per row, a long message cut between characters, then how many more there were.
TEST(SheetTableParse, RowsOrTheShownErrorLines) {
    const SheetTableParse gauges = parse_sheet_table(SheetTableKind::Gauge, "16,1.519\n");
    ASSERT_TRUE(gauges.parsed);
    // The parsed table is a variant over the row types, and std::get throws if the kind passed in
    // didn't choose the gauge rows.
    EXPECT_EQ(std::get<std::vector<GaugeRow>>(*gauges.parsed), (std::vector<GaugeRow>{{16, 1.519}}));
    EXPECT_EQ(gauges.error_rows, 0u);
    EXPECT_TRUE(parse_sheet_table(SheetTableKind::BendDeduction, "").parsed) << "an empty table is a table";

    std::string bad;
    // The line x,y isn't a known gauge header, so even the first one counts as bad. Going 1234
    // over the limit also brings out the thousands separator in the closing line.
    for (std::size_t i = 0; i < kShownSheetTableErrors + 1234; ++i) bad += "x,y\n";
    const SheetTableParse many = parse_sheet_table(SheetTableKind::Gauge, bad);
    EXPECT_FALSE(many.parsed);
    EXPECT_EQ(many.error_rows, kShownSheetTableErrors + 1234);
    // One line for each shown error, plus the closing line with the count of the rest.
    ASSERT_EQ(many.error_lines.size(), kShownSheetTableErrors + 1);
    EXPECT_TRUE(many.error_lines.front().starts_with("CSV row 1: ")) << many.error_lines.front();
    EXPECT_EQ(many.error_lines.back(), "\u2026 and 1,234 more rows with errors");

    // A field of two-byte characters quoted in the message: cut before a character's second byte.
    std::string wide = "1,";
    // Adds 800 bytes, since each character takes two in UTF-8. The message quotes the field, so it
    // grows too long for one line.
    for (int i = 0; i < 400; ++i) wide += "\u00e9";
    const SheetTableParse cut = parse_sheet_table(SheetTableKind::Gauge, wide);
    ASSERT_EQ(cut.error_lines.size(), 1u);
    // The limit covers the kept text only; the ellipsis, three bytes in UTF-8, comes on top of it.
    EXPECT_LE(cut.error_lines[0].size(), kSheetTableErrorLineBytes + std::string("\u2026").size());
    EXPECT_TRUE(cut.error_lines[0].ends_with("\u00e9\u2026")) << cut.error_lines[0];

    // A failure that belongs to no row gives a single line with its own prefix and no row number.
    EXPECT_EQ(failed_parse("out of memory").error_lines, std::vector<std::string>{"CSV parse failed: out of memory"});
}

}  // namespace
}  // namespace cad
