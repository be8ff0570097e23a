// PDF documents, pages and the drawing export, checked on their objects and content streams and
// by other programs' readers: qpdf for the file structure, pdffonts for the embedded drafting
// font, pdftotext for the texts a reader gets back.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "file_io/drafting_font.h"
#include "file_io/pdf_content.h"
#include "file_io/pdf_document.h"
#include "file_io/pdf_export.h"
#include "file_io/pdf_page.h"
#include "support/drawing_pdf.h"
#include "support/regex_match.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace drawing_entity;
using cad::test::kPi;
using test::TempDirTest;

// A length in millimetres as the page writes it in points.
std::string pt(double mm) {
    // The product is narrowed to float before it is written because the page numbers are floats.
    // Expected strings are compared character by character with the content stream, so a value
    // formatted as a double could differ in its last digits.
    std::string s;
    append_pdf_real(s, static_cast<float>(mm * kPdfPointsPerMm));
    return s;
}

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The exit code stays -1 when the command could not be started or was ended by a signal, so a
// check against 0 fails in both cases.
struct ToolRun {
    int exit_code = -1;
    std::string output;
};

// Runs the command through the shell and gathers stdout and stderr into one string, so that a
// tool's complaints can be shown in the failure message.
ToolRun run_tool(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // Closing the pipe waits for the child and returns its wait status, not its exit code, hence
    // the decoding below. The loop above reads to end of file first, so the child has finished
    // writing by then.
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Asks the shell to look the name up without running the tool. The lookup's own output is
// discarded and only its exit status counts.
bool have_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The default line gives a box of 100 x 50 mm. Most page sizes expected further down are worked
// out from these two numbers.
DrawingSheet one_line(Point2 a = {0, 0}, Point2 b = {100, 50}) {
    return DrawingSheet{{Layer{"VISIBLE", {Line{a, b}}}}};
}

TitleBlock texts() { return title_block_from_texts("Bracket", "Part-7", "A. Author", "2026-12-29", "1:1"); }

// A refused sheet is recorded as a test failure and an empty page is returned, so the caller's
// remaining checks still run. The error is read only when the expectation fails, since gtest
// evaluates the streamed message only then.
PdfPage page_of(const DrawingSheet& sheet, double scale = 1, std::optional<SheetFormat> paper = std::nullopt,
                const TitleBlock& t = texts()) {
    auto page = pdf_sheet_page(sheet, t, scale, paper);
    EXPECT_TRUE(page) << page.error().to_string();
    return page ? *page : PdfPage{};
}

// The counterpart of page_of for sheets that may be refused: success becomes a fixed text, so
// accepted and refused sheets can be compared with the same string check.
std::string error_of(const DrawingSheet& sheet, double scale = 1, std::optional<SheetFormat> paper = std::nullopt) {
    auto page = pdf_sheet_page(sheet, texts(), scale, paper);
    return page ? std::string("(no error)") : page.error().to_string();
}

// ---- documents ----

// Each object as written, by number.
std::map<int, std::string> objects(const std::string& pdf) {
    std::map<int, std::string> out;
    for (const auto& header : cad::test::regex_all(pdf, R"((\d+) 0 obj\n)")) {
        // The body starts right after the header line and ends before the first endobj line, so
        // the strings compared later contain neither.
        const std::size_t from = header.position + header.length;
        out[std::stoi(header.groups[1])] = pdf.substr(from, pdf.find("\nendobj\n", from) - from);
    }
    return out;
}

// With n pages the catalog is object 1, the page tree 2, the pages 3 to n+2, their contents n+3 to
// 2n+2, and five shared font objects follow. One page gives 2 + 2 + 5 = 9 objects with the font at
// 5; three pages give 2 + 6 + 5 = 13 with the font at 9.
TEST(PdfDocument, ObjectsAreNumberedAndOrderedByPageCount) {
    const std::string one = pdf_document({PdfPage{100, 200, "0 0 m"}});
    EXPECT_TRUE(one.starts_with("%PDF-1.7\n%"));
    auto obj = objects(one);
    ASSERT_EQ(obj.size(), 9u);
    EXPECT_EQ(obj[1], "<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(obj[2], "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    EXPECT_NE(obj[3].find("/MediaBox [0 0 100 200] /Contents 4 0 R"), std::string::npos);
    EXPECT_NE(obj[3].find("/F3 5 0 R"), std::string::npos);
    // The length counts the five characters of "0 0 m" and leaves out the line break that
    // pdf_document puts before endstream.
    EXPECT_EQ(obj[4], "<< /Length 5 >>\nstream\n0 0 m\nendstream");
    EXPECT_NE(obj[5].find("/Subtype /Type0 /BaseFont /KorvexDraftingSymbols-Regular /Encoding /Identity-H "
                          "/DescendantFonts [6 0 R] /ToUnicode 9 0 R"),
              std::string::npos);
    EXPECT_NE(obj[6].find("/FontDescriptor 7 0 R /DW 0 /CIDToGIDMap /Identity"), std::string::npos);
    EXPECT_NE(obj[7].find("/Flags 4 /FontBBox [11 -120 1315 769] /ItalicAngle 0 /Ascent 1069 /Descent -293 "
                          "/CapHeight 945 /StemV 80 /FontFile2 8 0 R"),
              std::string::npos);

    // The /W array: one advance per glyph.
    const auto w = cad::test::regex_search_groups(obj[6], R"(/W \[0 \[([^\]]*)\]\])");
    ASSERT_TRUE(w);
    const std::string widths = (*w)[1];
    // The widths are separated by single spaces, so 35 spaces mean 36 widths.
    EXPECT_EQ(std::count(widths.begin(), widths.end(), ' ') + 1, 36);
    EXPECT_TRUE(widths.starts_with("600 1000 ") && widths.ends_with(" 907 750")) << widths;

    // The font file is the built-in font, byte for byte.
    const auto font = drafting_font_bytes();
    // Length is the stored size and Length1 the size after decoding. They are equal because the
    // font is embedded without a compression filter.
    const std::string stream_head = fmt::format("<< /Length {0} /Length1 {0} >>\nstream\n", font.size());
    ASSERT_TRUE(obj[8].starts_with(stream_head));
    EXPECT_EQ(obj[8].substr(stream_head.size(), font.size()),
              std::string(reinterpret_cast<const char*>(font.data()), font.size()));

    EXPECT_NE(obj[9].find("/Type /CMap /CMapName /Korvex-Drafting-UTF16"), std::string::npos);
    // The entries follow the order of the Unicode values, not of the glyph numbers: glyph 1C comes
    // first with U+00B1 and glyph 1D last with U+29A3, while glyph 0E stands between them.
    EXPECT_NE(obj[9].find("33 beginbfchar\n<001C> <00B1>\n"), std::string::npos);
    EXPECT_NE(obj[9].find("<000E> <2300>\n"), std::string::npos);
    EXPECT_NE(obj[9].find("<001D> <29A3>\nendbfchar\n"), std::string::npos);

    // The cross-reference table points at every object.
    const std::size_t xref = one.rfind("xref\n0 10\n");
    ASSERT_NE(xref, std::string::npos);
    for (int i = 1; i <= 9; ++i) {
        // The table heading is 10 characters long and each entry takes 20 bytes, the first 10
        // being the byte offset. Entry 0 is the head of the free list, so object 1 is read at xref
        // + 30.
        const std::size_t offset = std::stoul(one.substr(xref + 10 + 20 * i, 10));
        // The 6 is the length of " 0 obj", added to the digits of the object number.
        EXPECT_EQ(one.substr(offset, std::to_string(i).size() + 6), std::to_string(i) + " 0 obj") << i;
    }
    // The trailer must give the byte position of the table itself, since a reader starts from the
    // end of the file and finds the objects from there.
    EXPECT_TRUE(one.ends_with(fmt::format("startxref\n{}\n%%EOF\n", xref)));

    const std::string three = pdf_document({PdfPage{1, 1, "a"}, PdfPage{2, 2, "b"}, PdfPage{3, 3, "c"}});
    obj = objects(three);
    EXPECT_EQ(obj.size(), 13u);
    EXPECT_EQ(obj[2], "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
    EXPECT_NE(obj[4].find("/Contents 7 0 R"), std::string::npos);
    EXPECT_EQ(obj[8], "<< /Length 1 >>\nstream\nc\nendstream");
    // The font objects are written once and named by all three pages, so adding pages does not add
    // copies of the font.
    EXPECT_EQ(count(three, "/F3 9 0 R"), 3u);
    EXPECT_NE(obj[9].find("/Subtype /Type0"), std::string::npos);
    // Pages and their contents alternate in the file.
    EXPECT_LT(three.find("\n7 0 obj"), three.find("\n5 0 obj"));
}

// ---- legacy pages ----

TEST(PdfDocument, PageAndContentReferences) {
    EXPECT_EQ(pdf_page_refs(1), std::vector<std::uint32_t>{3});
    // The second argument is the number of the first content object. It follows the last page
    // object, so it is 4 for one page and 6 for three.
    EXPECT_EQ(pdf_content_refs(1, 4), std::vector<std::uint32_t>{4});
    EXPECT_EQ(pdf_page_refs(3), (std::vector<std::uint32_t>{3, 4, 5}));
    EXPECT_EQ(pdf_content_refs(3, 6), (std::vector<std::uint32_t>{6, 7, 8}));
    EXPECT_EQ(pdf_page_refs(0), std::vector<std::uint32_t>{});
}

TEST(PdfSheetPage, FittedPagePlacesDrawingAndTitleBlock) {
    // The line's box is 100 x 50 mm. A 40 mm strip for the title block goes below it and a 10 mm
    // margin around both, which puts the line's start at (10, 10 + 40) = (10, 50) mm on the page.
    const PdfPage page = page_of(one_line());
    // Origin (0, -40): 100 x 90 mm of drawing and strip, on a page of 120 x 110 mm.
    EXPECT_EQ(page.width, float(120 * kPdfPointsPerMm));
    EXPECT_EQ(page.height, float(110 * kPdfPointsPerMm));
    EXPECT_TRUE(page.content.starts_with("q\n1 0 0 1 0 0 cm\n0.25 w\n0 J\n0 j\n")) << page.content;
    EXPECT_NE(page.content.find(pt(10) + " " + pt(50) + " m\n" + pt(110) + " " + pt(100) + " l\nS\n"),
              std::string::npos);
    // The title block is drawn after Q has restored the graphics state, so the drawing's scale
    // does not reach it. Its 90 x 30 mm frame sits against the right margin: 120 - 10 - 90 = 20 mm
    // from the left. The colour is 17, 20, 25 out of 255.
    EXPECT_NE(page.content.find("[] 0 d\nQ\n0.25 w\n0.06666667 0.078431375 0.09803922 RG\n" + pt(20) + " " + pt(10) +
                                " " + pt(90) + " " + pt(30) + " re\nS\n"),
              std::string::npos);
    // The content carries no line break at its end because pdf_document adds one before endstream.
    EXPECT_FALSE(page.content.ends_with("\n"));
    EXPECT_TRUE(page.content.ends_with("ET"));
    // Labels and values: five of each, in the rows from the bottom up.
    std::size_t last = 0;
    for (const char* text : {"(PROJECT)", "(Bracket)", "(PART)", "(Part-7)", "(AUTHOR)", "(A. Author)", "(DATE)",
                             "(2026-12-29)", "(SCALE)", "(1:1)"}) {
        const std::size_t at = page.content.find(std::string(text) + " Tj");
        // A missing text has to stop the test here: npos is the largest position, so the order
        // check below would accept it and then blame the next text.
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GT(at, last) << text;
        last = at;
    }
    // The PROJECT label at (21.5, 11.4) mm on the page.
    EXPECT_NE(page.content.find("1 0 0 1 " + pt(21.5) + " " + pt(11.4) + " Tm\n(PROJECT) Tj"), std::string::npos);
}

TEST(PdfSheetPage, ChosenPaperCentresTheScaledDrawing) {
    // The drawing shrinks to 50 x 25 mm but the strip keeps its 40 mm, which gives the 65. The
    // needed width comes from the 90 mm title block plus two margins. The offset is (297 - 50 -
    // 20) / 2 = 113.5 across and (210 - 85) / 2 = 62.5 up.
    const PdfPage page = page_of(one_line(), 0.5, SheetFormat::A4Landscape);
    EXPECT_EQ(page.width, float(297 * kPdfPointsPerMm));
    // Drawing 50 x 65 mm needs 110 x 85; the centring offset is (113.5, 62.5).
    EXPECT_TRUE(page.content.starts_with("q\n0.5 0 0 0.5 " + pt(118.5) + " " + pt(67.5) + " cm\n")) << page.content;

    // 100 x 4 + 20 = 420 and 50 x 4 + 40 + 20 = 260: only the drawing is multiplied by the scale,
    // not the strip or the margins.
    EXPECT_EQ(error_of(one_line(), 4, SheetFormat::A4Portrait),
              "Drawing needs 420.0 × 260.0 mm at 4:1; choose larger paper or a smaller PDF scale");
    EXPECT_EQ(error_of(one_line(), 0.25, SheetFormat::A4Portrait), "(no error)");

    // A drawing narrower than the title block on a fitted page starts at the left margin.
    const PdfPage narrow = page_of(one_line({0, 0}, {20, 0}));
    // The 20 mm line is narrower than the 90 mm title block, so the block sets the width: 90 + 20
    // = 110.
    EXPECT_EQ(narrow.width, float(110 * kPdfPointsPerMm));
    EXPECT_NE(narrow.content.find("\n" + pt(10) + " " + pt(50) + " m\n"), std::string::npos);
}

TEST(PdfSheetPage, ScaleLimits) {
    // Both limits are themselves allowed. The values below lie just outside them or are not usable
    // numbers; NaN must be refused as well, although it compares false with either limit.
    for (double ok : {0.01, 100.0}) EXPECT_EQ(error_of(one_line({0, 0}, {1, 1}), ok), "(no error)") << ok;
    for (double bad : {0.0099, 100.0001, 0.0, -1.0, double(NAN), double(INFINITY)})
        EXPECT_EQ(error_of(one_line(), bad), "PDF scale must be between 1:100 and 100:1") << bad;
}

// Each drawing here is at most 20 mm wide, so the title block fixes the page at 110 mm and the
// height alone shows the computed box: box height + 40 for the strip + 20 for the margins.
TEST(PdfSheetPage, TheBoxOfWhatIsDrawnSizesTheFittedPage) {
    struct Case {
        const char* what;
        DrawingEntity entity;
        double height_mm;  // of a page 110 mm wide
    };
    // The diagonal is the height of a point at 45 degrees on the circle, about 7.071. An arc from
    // 45 to 135 degrees therefore spans 10 - 7.071 = 2.929 mm, which is found only if the top
    // point is included as well as the two ends.
    const double r = 10, diagonal = r * std::sqrt(0.5);
    const Case cases[] = {
        {"a point", Polyline{{{0, 0}, {0, 0}}, false, std::nullopt, {}}, 60},
        {"quarter arc", Arc{{0, 0}, r, 0, kPi / 2, false}, 70},
        {"clockwise quarter arc", Arc{{0, 0}, r, kPi / 2, 0, true}, 70},
        {"arc over the top point", Arc{{0, 0}, r, kPi / 4, 3 * kPi / 4, false}, r - diagonal + 60},
        {"arc over the right point", Arc{{0, 0}, r, -kPi / 4, kPi / 4, false}, 2 * diagonal + 60},
        {"clockwise arc over the bottom point", Arc{{0, 0}, r, -kPi / 4, -3 * kPi / 4, true}, r - diagonal + 60},
        {"circle", Circle{{5, 5}, 4}, 68},
        {"text: a quarter of its height below the anchor", Text{{0, 0}, "AB", 5, 0, TextRole::Auto}, 66.25},
        {"text of two characters, not bytes", Text{{0, 0}, "\u2300\u2300", 5, kPi / 2, TextRole::Auto}, 70},
    };
    // The text cases work out as 5 x 1.25 = 6.25 mm above the base 60, and for the upright text as
    // 2 characters x 5 mm = 10. Each diameter sign takes three bytes in UTF-8, so counting bytes
    // would give 30 instead.
    for (const Case& c : cases) {
        const PdfPage page = page_of(DrawingSheet{{Layer{"NOTES", {c.entity}}}});
        EXPECT_EQ(page.width, float(110 * kPdfPointsPerMm)) << c.what;
        // The page stores its height as a float, so converting back to millimetres needs a
        // tolerance.
        EXPECT_NEAR(page.height / kPdfPointsPerMm, c.height_mm, 1e-4) << c.what;
    }
    const PdfPage empty = page_of(DrawingSheet{{Layer{"EMPTY", {}}}});
    EXPECT_EQ(empty.width, float(110 * kPdfPointsPerMm));
    // A sheet without entities gets a box 1 mm high, unlike the single point above, whose box has
    // height 0.
    EXPECT_EQ(empty.height, float(61 * kPdfPointsPerMm));
    // Text heights are paper millimetres: at scale 2 a 5 mm text spans 2.5 sheet millimetres.
    const PdfPage scaled = page_of(DrawingSheet{{Layer{"NOTES", {Text{{0, 0}, "AB", 5, 0, TextRole::Auto}}}}}, 2);
    // The box is 2.5 x 1.25 = 3.125 sheet millimetres high and doubles to 6.25 on paper, the same
    // as at scale 1. The font size in the content is 2.5 because the page matrix doubles it again.
    EXPECT_NEAR(scaled.height / kPdfPointsPerMm, 2 * 3.125 + 40 + 20, 1e-4);
    EXPECT_NE(scaled.content.find("/F1 " + pt(2.5) + " Tf"), std::string::npos);
}

TEST(PdfSheetPage, InvalidSheetsAreRefusedBeforeDrawing) {
    const std::string text_message = "PDF export: text height and rotation must be finite, with positive height";
    const std::vector<std::pair<DrawingSheet, std::string>> cases{
        {DrawingSheet{{Layer{"VISIBLE", {}}, Layer{"", {}}}}, "PDF export: layer name cannot be empty"},
        {one_line({NAN, 0}, {1, 1}), "PDF export: line start is not finite"},
        {one_line({0, 0}, {1, INFINITY}), "PDF export: line end is not finite"},
        {DrawingSheet{{Layer{"V", {Arc{{0, 0}, 0, 0, 1, false}}}}},
         "PDF export: arc geometry must be finite and radius must be positive"},
        {DrawingSheet{{Layer{"V", {Arc{{1e308, 0}, 1e308, 0, 3, false}}}}}, "PDF export: arc point is not finite"},
        {DrawingSheet{{Layer{"V", {Circle{{NAN, 0}, 1}}}}}, "PDF export: circle center is not finite"},
        {DrawingSheet{{Layer{"V", {Circle{{0, 0}, -2}}}}}, "PDF export: circle radius must be finite and positive"},
        {DrawingSheet{{Layer{"V", {Polyline{{{0, 0}}, false, std::nullopt, {}}}}}},
         "PDF export: polyline needs at least two points"},
        {DrawingSheet{{Layer{"V", {Polyline{{}, false, FaceTone::Top, {}}}}}},
         "PDF export: polyline needs at least two points"},
        {DrawingSheet{{Layer{"V", {Polyline{{{0, 0}, {NAN, 0}}, false, std::nullopt, {}}}}}},
         "PDF export: polyline point is not finite"},
        {DrawingSheet{{Layer{"V", {Text{{0, NAN}, "x", 1, 0, TextRole::Auto}}}}},
         "PDF export: text position is not finite"},
        {DrawingSheet{{Layer{"V", {Text{{0, 0}, "x", -1, 0, TextRole::Auto}}}}}, text_message},
        {DrawingSheet{{Layer{"V", {Text{{0, 0}, "x", 1, INFINITY, TextRole::Auto}}}}}, text_message},
        {one_line({-1e38, 0}, {1e38, 1}), "PDF export: page width is not representable"},
    };
    for (const auto& [sheet, message] : cases) EXPECT_EQ(error_of(sheet), message);
}

TEST(PdfSheetPage, EmptyTitleTextsStillDrawTheirLabels) {
    TitleBlock t = texts();
    t.project.clear();
    const PdfPage page = page_of(one_line(), 1, std::nullopt, t);
    EXPECT_NE(page.content.find("(PROJECT) Tj"), std::string::npos);
    // The text matrix is followed directly by ET, so no Tj is written for the empty value.
    EXPECT_NE(page.content.find("Tm\nET"), std::string::npos);  // an empty text object
}

TEST(PdfEngineeringPage, DrawsPaperMillimetresOneToOne) {
    EngineeringPage sheet{DrawingSheet{{Layer{"ENGINEERING_FRAME", {Line{{10, 10}, {410, 287}}}}}}, 420, 297, 1, {}};
    const auto page = pdf_engineering_page(sheet);
    ASSERT_TRUE(page) << page.error().to_string();
    EXPECT_EQ(page->width, float(420 * kPdfPointsPerMm));
    EXPECT_EQ(page->height, float(297 * kPdfPointsPerMm));
    // The whole content is compared, which also shows that this page adds no title block, margin
    // or scaling matrix: the point (10, 10) stays at 10 mm.
    EXPECT_EQ(page->content, "0.25 w\n0 J\n0 j\n0.06666667 0.078431375 0.09803922 RG\n0.25 w\n[] 0 d\n" + pt(10) + " " +
                                 pt(10) + " m\n" + pt(410) + " " + pt(287) + " l\nS");
    sheet.width = INFINITY;
    EXPECT_EQ(pdf_engineering_page(sheet).error().to_string(),
              "PDF export: engineering page width is not representable");
    // The width is put back so that the next error comes from the polyline.
    sheet.width = 420;
    sheet.sheet.layers[0].entities.push_back(Polyline{});
    EXPECT_EQ(pdf_engineering_page(sheet).error().to_string(), "PDF export: polyline has no points");
}

// ---- other readers of our files ----

class PdfFiles : public TempDirTest {
protected:
    // One missing program skips the test instead of failing it. gtest does not run the test body
    // after a skip in SetUp.
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdffonts", "pdftotext"})
            if (!have_tool(tool)) GTEST_SKIP() << tool << " not installed";
    }

    // What qpdf, pdffonts and pdftotext make of the file; the text pdftotext extracts.
    std::string check_with_readers(const std::filesystem::path& path) {
        // The checks in this method do not stop at a failure, so one run shows what all three
        // programs say. The quotes keep a path with spaces together as one argument.
        const ToolRun check = run_tool("qpdf --check '" + path.string() + "'");
        EXPECT_EQ(check.exit_code, 0) << check.output;
        EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;
        EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
        const ToolRun fonts = run_tool("pdffonts '" + path.string() + "'");
        EXPECT_EQ(fonts.exit_code, 0) << fonts.output;
        // name, type, encoding, embedded, subset, ToUnicode
        EXPECT_TRUE(cad::test::regex_found(fonts.output, R"(KorvexDraftingSymbols-Regular\s+CID TrueType\s+)"
                                                         R"(Identity-H\s+yes\s+no\s+yes\s)"))
            << fonts.output;
        // The final dash sends the extracted text to stdout, where run_tool can collect it.
        const ToolRun text = run_tool("pdftotext -layout '" + path.string() + "' -");
        EXPECT_EQ(text.exit_code, 0) << text.output;
        return text.output;
    }
};

TEST_F(PdfFiles, ReadersAcceptLegacyAndEngineeringPages) {
    DrawingDocument drawing;
    DrawingSheetPage legacy;
    legacy.sheet = one_line();
    legacy.sheet.layers.push_back(
        Layer{"DIMENSIONS",
              {Text{{40, 30}, "\u230025", 3.5, 0, TextRole::Auto},
               Polyline{{{0, 0}, {3, 1}, {3, -1}}, true, std::nullopt, {}}, Arc{{50, 25}, 10, 0, kPi, false}}});
    legacy.sheet.layers.push_back(Layer{"HIDDEN", {Circle{{50, 25}, 5}}});
    legacy.sheet.layers.push_back(Layer{
        "FACE_SHADING", {Polyline{{{0, 0}, {10, 0}, {10, 10}, {2, 2}, {4, 2}, {4, 4}}, true, FaceTone::End, {3}}}});
    legacy.title_block = texts();
    // No PDF paper is named, so this page takes the sheet's own format, which is left at its
    // default. The size check below shows A4 landscape: 297 x 210 mm is 841.89 x 595.276 points.
    legacy.pdf_options = PdfPageOptions{std::nullopt, 0.5};
    DrawingSheetPage engineering;
    engineering.format = SheetFormat::A3Landscape;
    engineering.format_style = SheetFormatStyle::Engineering;
    engineering.sheet = DrawingSheet{
        {Layer{"VISIBLE", {Line{{0, 0}, {80, 40}}}},
         Layer{"NOTES",
               {Text{{0, 50}, "\u2334 \u23e5 0.05 \u24c2 \u2013 caf\u00e9 \u20ac5", 2.5, 0, TextRole::Note}}}}};
    drawing.sheets = {legacy, engineering};

    const auto bytes = export_drawing_pdf(drawing);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    const auto path = dir.write("drawing.pdf", *bytes);
    const std::string text = check_with_readers(path);
    // Two texts come back different from what was put in: the scale reads 1:2 from the PDF scale
    // of 0.5, not the 1:1 of the title block, and the en dash of the note is read back as a
    // hyphen.
    for (const char* expected : {"PROJECT", "Bracket", "PART", "Part-7", "AUTHOR", "A. Author", "DATE", "2026-12-29",
                                 "SCALE", "1:2", "\u230025", "\u2334 \u23e5 0.05 \u24c2 - caf\u00e9 \u20ac5"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // pdftotext ends each page with a form feed.
    EXPECT_EQ(count(text, "\f"), 2u);  // two pages

    const ToolRun info = run_tool("pdfinfo -f 1 -l 2 '" + path.string() + "'");
    EXPECT_TRUE(cad::test::regex_found(info.output, R"(Page +1 size: +841.89 x 595.276 pts)")) << info.output;
    EXPECT_TRUE(cad::test::regex_found(info.output, R"(Page +2 size: +1190.55 x 841.89 pts)")) << info.output;
}

// A fitted page has no upper size: a drawing 4e18 mm wide gives page and content numbers far past
// 2^63, which every reader must still take as numbers.
TEST_F(PdfFiles, NumbersPastTheIntegerRangeStayReadable) {
    // 4e18 mm is about 1.13e19 points, while 2^63 is about 9.22e18.
    const auto bytes = pdf_with_title_block(one_line({0, 0}, {4e18, 1e12}), texts(), std::nullopt);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    check_with_readers(dir.write("wide.pdf", *bytes));
}

TEST(PdfNumbers, WholeValuesAreIntegersOnlyWithinTheIntegerRange) {
    // From 2^31 on, a whole value gets ".0" so that a reader takes it as a real and not as an
    // integer that is too large. Negative zero loses its sign, and infinity, which PDF cannot
    // express, becomes 0.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {12.5f, "12.5"},
        {-3.0f, "-3"},
        {16777216.0f, "16777216"},
        {2147483520.0f, "2147483520"},  // the largest float below 2^31
        {2147483648.0f, "2147483648.0"},
        {-3e9f, "-3000000000.0"},
        {1.1338583e19f, "11338582819556294656.0"},
        {std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        append_pdf_real(out, value);
        EXPECT_EQ(out, text) << value;
    }
}

// ---- the export entry points ----

DrawingDocument two_sheet_drawing() {
    DrawingDocument drawing;
    DrawingSheetPage first;
    first.name = "Sheet1";
    first.format = SheetFormat::A3Landscape;
    first.sheet = one_line();
    first.title_block = texts();
    first.pdf_options = PdfPageOptions{std::nullopt, 0.5};
    // The copy is taken after the first sheet is filled in, so both share the line, the title
    // block and the PDF scale and differ in name, style and format.
    DrawingSheetPage second = first;
    second.name = "Sheet2";
    second.format_style = SheetFormatStyle::Engineering;
    second.format = SheetFormat::A4Portrait;
    drawing.sheets = {first, second};
    return drawing;
}

// Takes an object number, not a page index: the first page is object 3. A page without a media box
// gives an empty string, which fails the comparison in the caller.
std::string media_box(const std::string& pdf, int page_object) {
    const auto obj = objects(pdf);
    const std::string& page = obj.at(page_object);
    const auto m = cad::test::regex_search_groups(page, R"(/MediaBox \[([^\]]*)\])");
    return m ? (*m)[1] : "";
}

TEST(PdfExport, EverySheetInItsOwnStyle) {
    const DrawingDocument drawing = two_sheet_drawing();
    const auto pdf = export_drawing_pdf(drawing);
    ASSERT_TRUE(pdf) << pdf.error().to_string();
    EXPECT_NE(pdf->find("/Count 2"), std::string::npos);
    // The legacy sheet without a PDF paper prints on its own format, the scale text from the
    // PDF scale; the engineering sheet on its paper.
    EXPECT_EQ(media_box(*pdf, 3), "0 0 " + pt(420) + " " + pt(297));
    EXPECT_EQ(media_box(*pdf, 4), "0 0 " + pt(210) + " " + pt(297));
    // With two pages the contents are objects 5 and 6, in page order. The engineering page draws
    // no title block of its own, so the PROJECT label is absent from object 6.
    EXPECT_NE(objects(*pdf).at(5).find("(1:2) Tj"), std::string::npos);
    EXPECT_EQ(objects(*pdf).at(6).find("(PROJECT) Tj"), std::string::npos);

    // The active sheet alone.
    DrawingDocument second = drawing;
    second.active_sheet = 1;
    const auto only = export_sheet_pdf(second);
    ASSERT_TRUE(only) << only.error().to_string();
    EXPECT_NE(only->find("/Count 1"), std::string::npos);
    // The second sheet is now the sole page and therefore object 3, where it was object 4 in the
    // export of the whole drawing.
    EXPECT_EQ(media_box(*only, 3), "0 0 " + pt(210) + " " + pt(297));
    const auto first = export_sheet_pdf(drawing);
    ASSERT_TRUE(first);
    EXPECT_EQ(media_box(*first, 3), "0 0 " + pt(420) + " " + pt(297));

    DrawingDocument none;
    EXPECT_EQ(export_drawing_pdf(none).error().to_string(), "drawing PDF: drawing has no sheets");
    EXPECT_EQ(export_sheet_pdf(none).error().to_string(), "drawing PDF: drawing has no sheets");
    // The index counts from zero, so 2 is one past the last of the two sheets.
    second.active_sheet = 2;
    EXPECT_EQ(export_sheet_pdf(second).error().to_string(), "drawing has no valid active sheet");

    // One sheet that does not fit its paper fails the whole export.
    DrawingDocument too_big = drawing;
    // 100 x 5 + 20 = 520 and 50 x 5 + 60 = 310 mm, more than the 420 x 297 of the first sheet. The
    // second sheet is unchanged, yet no PDF is returned.
    too_big.sheets[0].pdf_options.scale = 5;
    EXPECT_EQ(export_drawing_pdf(too_big).error().to_string(),
              "Drawing needs 520.0 × 310.0 mm at 5:1; choose larger paper or a smaller PDF scale");
}

TEST(PdfExport, TitleBlockPageWithAndWithoutOptions) {
    TitleBlock t = texts();
    // A scale text that matches no scale used below shows where the printed text comes from:
    // without options it is kept as given, with options it is replaced by one made from the PDF
    // scale.
    t.scale = "7:3";
    const auto fitted = pdf_with_title_block(one_line(), t, std::nullopt);
    ASSERT_TRUE(fitted);
    EXPECT_NE(fitted->find("(7:3) Tj"), std::string::npos);
    EXPECT_EQ(media_box(*fitted, 3), "0 0 " + pt(120) + " " + pt(110));
    const auto scaled = pdf_with_title_block(one_line(), t, PdfPageOptions{SheetFormat::A4Landscape, 0.25});
    ASSERT_TRUE(scaled);
    EXPECT_NE(scaled->find("(1:4) Tj"), std::string::npos);
    EXPECT_EQ(media_box(*scaled, 3), "0 0 " + pt(297) + " " + pt(210));
    const auto on_fitted = pdf_with_title_block(one_line(), t, PdfPageOptions{std::nullopt, 2});
    ASSERT_TRUE(on_fitted);
    EXPECT_NE(on_fitted->find("(2:1) Tj"), std::string::npos);
    // At scale 2 the fitted page grows to 200 + 20 = 220 by 100 + 40 + 20 = 160 mm.
    EXPECT_EQ(media_box(*on_fitted, 3), "0 0 " + pt(220) + " " + pt(160));
}

class PdfSave : public TempDirTest {};

TEST_F(PdfSave, WrittenWholeOrNotAtAll) {
    const DrawingDocument drawing = two_sheet_drawing();
    const auto target = dir / "sheet.pdf";
    ASSERT_TRUE(save_drawing_pdf(drawing, target));
    // Saving writes the active sheet alone. The byte comparison also relies on two exports of the
    // same drawing being identical, so nothing that changes between runs, such as a time stamp,
    // may enter the file.
    EXPECT_EQ(test::read_all(target), *export_sheet_pdf(drawing));

    DrawingDocument bad = drawing;
    // The scale is out of range, so the export fails and the file saved before must keep its
    // bytes.
    bad.sheets[0].pdf_options.scale = 1000;
    EXPECT_EQ(save_drawing_pdf(bad, target).error().to_string(), "PDF scale must be between 1:100 and 100:1");
    EXPECT_EQ(test::read_all(target), *export_sheet_pdf(drawing));
    // A refused sheet must not leave an empty or partial file where there was none.
    EXPECT_FALSE(save_pdf_with_title_block(one_line({0, 0}, {NAN, 0}), texts(), std::nullopt, dir / "other.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.pdf"));
    ASSERT_TRUE(save_pdf_with_title_block(one_line(), texts(), std::nullopt, dir / "other.pdf"));
    EXPECT_EQ(test::read_all(dir / "other.pdf"), *pdf_with_title_block(one_line(), texts(), std::nullopt));
    // A folder that does not exist: the file writer's error, unchanged.
    const auto missing = save_drawing_pdf(drawing, dir / "no" / "sheet.pdf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Io);
}

}  // namespace
}  // namespace cad
