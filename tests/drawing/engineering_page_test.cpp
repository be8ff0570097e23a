// The engineering page: entities moved onto paper, sheet numbers and scales refused before any work, the paper of the
// PDF options, the drawing scaled onto paper with text heights kept and placed clear of the blocks, a drawing too large
// centred with its warning (an error of the strict form), errors of the composition and of the blocks, the revision
// rows drawn once, and the printed page read back by qpdf, pdffonts and pdftotext.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "drawing/drawing_layout_steps.h"
#include "drawing/engineering_page.h"
#include "file_io/pdf_export.h"
#include "support/drawing_pdf.h"
#include "support/process.h"
#include "support/regex_match.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace drawing_entity;

using cad::test::kInf;
using cad::test::kNaN;

// The line from the origin to far_corner sets the drawing's extent, so a test picks its size with
// one argument. The circle spans 15 to 25 on both axes and stays inside the default 100 by 50.
// Tests rely on the order here: VISIBLE is layer 0 with the line before the circle, and NOTES is
// layer 1.
DrawingSheetPage drawing_page(Point2 far_corner = {100, 50}) {
    DrawingSheetPage page;
    page.format_style = SheetFormatStyle::Engineering;
    page.title_block.part = "Bracket";
    page.sheet.layers = {Layer{"VISIBLE", {Line{{0, 0}, far_corner}, Circle{{20, 20}, 5}}},
                         Layer{"NOTES", {Text{{10, 40}, "BREAK EDGES", 2.5, 0, TextRole::Note}}}};
    return page;
}

// Returns the first layer whose name matches exactly, or null when none does. The pointer refers
// into the sheet passed in, so that sheet must outlive it.
const Layer* layer_named(const DrawingSheet& sheet, const std::string& name) {
    for (const Layer& layer : sheet.layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

// An empty string means a sheet came back, even one that carries a warning, so "" does not prove
// that the drawing fits.
std::string error_of(const DrawingSheetPage& page, std::uint64_t number = 1, std::uint64_t count = 1) {
    const auto sheet = engineering_sheet(page, number, count);
    return sheet ? std::string() : sheet.error().to_string();
}

// Each expected point is the scale times the point, plus d. The arc's centre (2, 4) at scale 2
// gives (4 + 10, 8 - 5) = (14, 3) and its radius goes from 3 to 6, while 0.5, 2.5 and the flag
// stay.
TEST(TransformEntity, PointsAndRadiiScaleEverythingElseStays) {
    const Point2 d{10, -5};
    EXPECT_EQ(std::get<Arc>(transform_entity(Arc{{2, 4}, 3, 0.5, 2.5, true}, 2, d)), (Arc{{14, 3}, 6, 0.5, 2.5, true}));
    // Two loops share one point list, the second starting at index 3. That 3 is an index and not a
    // length, so it has to come through the scaling unchanged or the hole would begin at the wrong
    // point.
    const Polyline face{{{0, 0}, {4, 0}, {4, 4}, {1, 1}, {2, 1}, {2, 2}}, true, FaceTone::Hole, {3}};
    EXPECT_EQ(
        std::get<Polyline>(transform_entity(face, 0.5, d)),
        (Polyline{{{10, -5}, {12, -5}, {12, -3}, {10.5, -4.5}, {11, -4.5}, {11, -4}}, true, FaceTone::Hole, {3}}));
    // Only the position follows the scale: (2, 2) at 4 gives (18, 3). The height 3.5 is already in
    // paper size, so scaling it would make lettering grow and shrink with the drawing.
    const Text label{{2, 2}, "A-A", 3.5, 0.25, TextRole::Label};
    EXPECT_EQ(std::get<Text>(transform_entity(label, 4, d)), (Text{{18, 3}, "A-A", 3.5, 0.25, TextRole::Label}));
}

TEST(EngineeringSheet, RefusesSheetNumbersAndScales) {
    const DrawingSheetPage page = drawing_page();
    const std::string bad_number = "engineering sheet: invalid sheet number";
    EXPECT_EQ(error_of(page, 0, 1), bad_number);
    // The number counts from 1 up to and including the count: 4 of 3 is refused, 3 of 3 is
    // accepted below.
    EXPECT_EQ(error_of(page, 4, 3), bad_number);
    EXPECT_EQ(error_of(page, 3, 3), "");
    EXPECT_EQ(compose_engineering_page(page, 0, 0).error().to_string(), bad_number);

    // Both ends of the range belong to it.
    for (const double scale : {0.01, 100.0}) {
        DrawingSheetPage scaled = page;
        scaled.sheet.layers = {};  // nothing to place at any scale
        scaled.pdf_options.scale = scale;
        EXPECT_EQ(error_of(scaled), "") << scale;
    }
    // NaN compares false with everything, so a test written as "below the minimum or above the
    // maximum" would let it through. It must be refused with the same message as the plain
    // out-of-range values.
    for (const double scale : {0.0099, 100.5, kInf, kNaN, 0.0, -1.0}) {
        DrawingSheetPage scaled = page;
        scaled.pdf_options.scale = scale;
        EXPECT_EQ(error_of(scaled), "PDF scale must be between 1:100 and 100:1") << scale;
    }
}

TEST(EngineeringSheet, ScalesOntoPaperClearOfTheBlocks) {
    DrawingSheetPage page = drawing_page();
    page.pdf_options.scale = 0.5;
    page.title_block.description = "Machined from bar";
    // Taken after the last change to the page, so the comparison below shows that composing leaves
    // its input alone.
    const DrawingSheetPage before = page;
    const auto sheet = engineering_sheet(page, 1, 1);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(page, before);
    EXPECT_FALSE(sheet->warning);
    EXPECT_EQ(sheet->width, 297);
    EXPECT_EQ(sheet->height, 210);
    EXPECT_EQ(sheet->scale, 0.5);

    // The composed drawing's layers (the dimension layer stays, empty), then the blocks.
    ASSERT_EQ(sheet->sheet.layers.size(), 6u);
    // The blocks come after the drawing's own layers. The positions matter to the checks below,
    // which reach layers by index.
    const char* names[] = {
        "VISIBLE", "NOTES", "DIMENSIONS", "ENGINEERING_FRAME", "ENGINEERING_TITLE", "ENGINEERING_REVISION"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sheet->sheet.layers[i].name, names[i]);

    // Geometry scaled then moved; the note keeps its paper height.
    const Point2 o = sheet->offset;
    const auto& visible = sheet->sheet.layers[0].entities;
    // At 0.5 the far corner (100, 50) becomes (50, 25), and the circle at (20, 20) with radius 5
    // becomes (10, 10) with radius 2.5, both before the offset is added.
    EXPECT_EQ(std::get<Line>(visible[0]), (Line{{o.x, o.y}, {50 + o.x, 25 + o.y}}));
    EXPECT_EQ(std::get<Circle>(visible[1]), (Circle{{10 + o.x, 10 + o.y}, 2.5}));
    const Text& note = std::get<Text>(sheet->sheet.layers[1].entities[0]);
    EXPECT_EQ(note.position, (Point2{5 + o.x, 20 + o.y}));
    EXPECT_EQ(note.height, 2.5);
    EXPECT_EQ(note.role, TextRole::Note);

    // Inside the free area and off the title block, the revision block and the description.
    const double min_x = o.x, min_y = o.y, max_x = o.x + 50, max_y = o.y + 25;
    // The free area keeps 13 mm from each paper edge, which leaves 13 to 284 across and 13 to 197
    // up.
    EXPECT_GE(min_x, 13);
    EXPECT_GE(min_y, 13);
    EXPECT_LE(max_x, 297 - 13);
    EXPECT_LE(max_y, 210 - 13);
    const SheetRect blocked[] = {{107, 10, 287, 60}, {177, 170, 287, 200}, {12, 88.5, 70.5, 91.5}};
    // Two boxes are apart when one ends before the other starts on at least one axis; touching
    // edges count as apart. For example, a drawing spanning 95 to 120 in y clears the description,
    // which ends at 91.5, whatever its x.
    for (const SheetRect& r : blocked)
        EXPECT_TRUE(max_x <= r.min_x || min_x >= r.max_x || max_y <= r.min_y || min_y >= r.max_y)
            << r.min_x << " " << r.min_y;

    // The strict form gives the same page.
    const auto strict = compose_engineering_page(page, 1, 1);
    ASSERT_TRUE(strict) << strict.error().to_string();
    EXPECT_EQ(strict->sheet, sheet->sheet);
    EXPECT_EQ(strict->offset, sheet->offset);
}

TEST(EngineeringSheet, PdfPaperAndAnEmptyDrawing) {
    DrawingSheetPage page = drawing_page();
    page.sheet.layers = {};
    // The two formats differ on purpose: the one in the PDF options wins, giving 420 by 297 and
    // not the page's own A4.
    page.format = SheetFormat::A4Landscape;
    page.pdf_options.format = SheetFormat::A3Landscape;
    const auto sheet = engineering_sheet(page, 1, 1);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(sheet->width, 420);
    EXPECT_EQ(sheet->height, 297);
    // Nothing to place: the unit box's corner goes to the free area's.
    EXPECT_EQ(sheet->offset, (Point2{13, 13}));
    EXPECT_FALSE(sheet->warning);
    ASSERT_EQ(sheet->sheet.layers.size(), 4u);
    EXPECT_EQ(sheet->sheet.layers[0].name, "DIMENSIONS");
    EXPECT_TRUE(sheet->sheet.layers[0].entities.empty());
    // One matching text is enough to set a flag. With VISIBLE and NOTES gone, the frame is layer 1
    // and the title block layer 2.
    bool a3 = false, eight = false;
    for (const auto& e : sheet->sheet.layers[2].entities)
        if (const auto* t = std::get_if<Text>(&e)) a3 |= t->value == "A3";
    for (const auto& e : sheet->sheet.layers[1].entities)
        if (const auto* t = std::get_if<Text>(&e)) eight |= t->value == "8";
    EXPECT_TRUE(a3);
    EXPECT_TRUE(eight);
}

TEST(EngineeringSheet, DrawingTooLargeIsCentredWithItsWarning) {
    // The free area is 271 mm wide, so 300 mm cannot fit at 1:1 wherever it is placed.
    const DrawingSheetPage page = drawing_page({300, 150});
    const auto sheet = engineering_sheet(page, 1, 1);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    const std::string warning =
        "engineering sheet: drawing needs 300.0 \u00d7 150.0 mm at 1:1 and does not fit the free drawing area; "
        "choose larger paper or a smaller sheet scale";
    ASSERT_TRUE(sheet->warning);
    EXPECT_EQ(*sheet->warning, warning);
    // Centred on the free area's centre (148.5, 105).
    EXPECT_EQ(sheet->offset, (Point2{148.5 - 150, 105 - 75}));
    // The offset is (-1.5, 30), so the far end lands at x = 298.5, beyond the 297 mm paper. An
    // oversized drawing is neither shrunk nor clipped here.
    EXPECT_EQ(std::get<Line>(sheet->sheet.layers[0].entities[0]).end, (Point2{298.5, 180}));
    // The strict form returns the same words as an error in place of a sheet.
    EXPECT_EQ(compose_engineering_page(page, 1, 1).error().to_string(), warning);

    // Halved, the same drawing fits.
    DrawingSheetPage halved = page;
    halved.pdf_options.scale = 0.5;
    EXPECT_TRUE(compose_engineering_page(halved, 1, 1));
}

TEST(EngineeringSheet, ErrorsOfTheDrawingAndOfTheBlocksEndIt) {
    DrawingSheetPage bad_geometry = drawing_page();
    // The bad entity sits in the last layer, behind valid ones, so the check has to reach past the
    // first layers.
    bad_geometry.sheet.layers.push_back(Layer{"HIDDEN", {Circle{{0, 0}, -1}}});
    EXPECT_EQ(error_of(bad_geometry), "engineering sheet: circle radius is invalid");
    DrawingSheetPage no_points = drawing_page();
    no_points.sheet.layers.push_back(Layer{"HIDDEN", {Polyline{{{1, 1}}, false, std::nullopt, {}}}});
    EXPECT_EQ(error_of(no_points), "engineering sheet: polyline needs at least two points");
    DrawingSheetPage long_title = drawing_page();
    // Text too long for its cell ends the composition and is not cut short.
    long_title.title_block.drawing_number = std::string(40, 'N');
    EXPECT_EQ(compose_engineering_page(long_title, 1, 1).error().to_string(),
              "engineering sheet: DWG NO does not fit its fixed cell");
}

TEST(EngineeringSheet, RevisionRowsAreDrawnOnlyInTheRevisionBlock) {
    DrawingSheetPage page = drawing_page();
    page.revision_table = {{"A", "First issue", "2026-01-05", "JS"}, {"B", "Hole moved", "2026-03-02", "KL"}};
    // A free-standing table the stored sheet still carries is not printed beside the block.
    page.sheet.layers.push_back(Layer{"REVISION_TABLE", {Text{{150, 40}, "Hole moved", 2.0, 0, TextRole::Auto}}});
    const auto sheet = engineering_sheet(page, 1, 1);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    EXPECT_EQ(layer_named(sheet->sheet, "REVISION_TABLE"), nullptr);
    // Counts across all layers: a stale table printed beside the block would make this 2, and the
    // name check inside the loop would tell which layer it came from.
    std::size_t shown = 0;
    for (const Layer& layer : sheet->sheet.layers)
        for (const auto& e : layer.entities)
            if (const auto* t = std::get_if<Text>(&e); t && t->value == "Hole moved") {
                ++shown;
                EXPECT_EQ(layer.name, "ENGINEERING_REVISION");
            }
    EXPECT_EQ(shown, 1u);
}

// ---- the printed page ----

class EngineeringPdf : public test::TempDirTest {
protected:
    // A skip raised in SetUp keeps the test body from running, so a machine without one of the
    // readers reports a skip and not a failure.
    void SetUp() override {
        for (const char* tool : {"/usr/bin/qpdf", "/usr/bin/pdffonts", "/usr/bin/pdftotext"})
            if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " not installed";
    }
};

TEST_F(EngineeringPdf, ReadersGetTheBlockTextsBack) {
    DrawingDocument drawing;
    DrawingSheetPage page = drawing_page();
    page.format = SheetFormat::A3Landscape;
    page.pdf_options.scale = 0.5;
    page.title_block.project = "Korvex Works";
    page.title_block.author = "A. Author";
    page.title_block.drawing_number = "DWG-0042";
    page.title_block.material = "6061-T6";
    page.revision_table = {{"A", "First issue", "2026-01-05", "JS"}};
    // Layer 1 is NOTES. The diameter sign lies outside plain ASCII, so finding it again at the end
    // tests the way from glyph back to character.
    page.sheet.layers[1].entities.push_back(Text{{60, 40}, "\u230025", 3.5, 0, TextRole::Dimension});
    // Copied once the first page is complete, so the two differ only in the part name and in the
    // sheet number they are given.
    DrawingSheetPage second = page;
    second.title_block.part = "Cover";
    drawing.sheets = {page, second};
    const auto bytes = export_drawing_pdf(drawing);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    const auto path = dir.write("engineering.pdf", *bytes);

    const auto check = test::run_process("/usr/bin/qpdf", {"--check", path.string()});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
    // Both streams are searched because a tool may write its warnings to either.
    EXPECT_EQ((check.out + check.err).find("WARNING"), std::string::npos) << check.out << check.err;
    const auto fonts = test::run_process("/usr/bin/pdffonts", {path.string()});
    // The three words after the encoding are the pdffonts columns for embedded, subset and Unicode
    // map: the font is embedded whole and has the map that text extraction needs.
    EXPECT_TRUE(test::regex_found(fonts.out, R"(KorvexDraftingSymbols-Regular\s+CID TrueType\s+)"
                                             R"(Identity-H\s+yes\s+no\s+yes\s)"))
        << fonts.out;
    // The -layout option keeps words that share a printed line together, and "-" sends the text to
    // standard output.
    const auto text = test::run_process("/usr/bin/pdftotext", {"-layout", path.string(), "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // The output holds both pages, so a text found on either passes. Bracket, Cover and the two
    // SHEET lines are what show that each page was printed.
    for (const char* expected : {"APPROVALS",
                                 "DRAFTER",
                                 "A. Author",
                                 "ORGANIZATION",
                                 "Korvex Works",
                                 "TITLE",
                                 "Bracket",
                                 "Cover",
                                 "DWG NO",
                                 "DWG-0042",
                                 "MATERIAL",
                                 "6061-T6",
                                 "SCALE 1:2",
                                 "SHEET 1 OF 2",
                                 "SHEET 2 OF 2",
                                 "DO NOT SCALE DRAWING",
                                 "UNLESS OTHERWISE SPECIFIED",
                                 "TOLERANCES:",
                                 ".XX = \u00b10.25 mm",
                                 "PROJECTION: UNSPECIFIED",
                                 "REVISION HISTORY",
                                 "First issue",
                                 "BREAK EDGES",
                                 "\u230025"})
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
}

}  // namespace
}  // namespace cad
