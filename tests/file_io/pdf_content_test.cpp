// The content-stream operations of the PDF writer: numbers, layer order and pens, entity paths,
// arcs as Bezier segments, and text runs with their font switches and the text they print.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "file_io/drafting_font.h"
#include "file_io/pdf_content.h"
#include "support/regex_match.h"
#include "support/special_values.h"

namespace cad {
namespace {

using namespace drawing_entity;
using cad::test::kPi;

// The stream has one operator per line and the patterns anchor with ^ and $ at those lines. "^S$"
// therefore counts stroke operators and not the letter S somewhere in a text.
std::size_t count(const std::string& text, const std::string& pattern) {
    return cad::test::regex_all(text, pattern, true).size();
}

std::string drawn(const DrawingEntity& entity, std::string_view layer = "VISIBLE") {
    std::string content;
    // The origin {0, 0} does not land on the page corner: the output is shifted by 10 mm, so a
    // point at 0 is written as 28.346457 points.
    const auto r = pdf_draw_entity(content, entity, layer, {0, 0});
    EXPECT_TRUE(r) << r.error().to_string();
    return content;
}

std::string error_of(const DrawingEntity& entity, std::string_view layer = "VISIBLE") {
    std::string content;
    const auto r = pdf_draw_entity(content, entity, layer, {0, 0});
    // A draw that succeeds gives a text that matches no expected message, so the comparison fails
    // and says why.
    return r ? std::string("(no error)") : r.error().to_string();
}

// Page numbers are written in single precision. The second value is the lowest finite float and
// still passes; 3.5e38 is finite as a double but too large for a float, so it is refused like NaN
// and infinity. The first argument names the quantity in the message.
TEST(PdfNumber, FiniteValuesThatFitAFloat) {
    EXPECT_EQ(pdf_number("x", 1.5), 1.5f);
    EXPECT_EQ(pdf_number("x", -3.4028234663852886e38), -3.4028234663852886e38f);
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 3.5e38, -1e39})
        EXPECT_EQ(pdf_number("page width", bad).error().to_string(), "PDF export: page width is not representable");
    std::string out;
    // PDF has no exponent notation, so 1e-7 must be spelled out in decimals. Negative zero loses
    // its sign, and 3e10 shows the value the float really holds, 30000001024.
    pdf_operator(out, {600, -0.0f, 0.06666667f, 5.6692915f, 1e-7f, 3e10f}, "x");
    EXPECT_EQ(out, "600 0 0.06666667 5.6692915 0.0000001 30000001024.0 x\n");
}

// Later layers paint over earlier ones, so shading comes first and annotation late. Names match
// without regard to case, as "hidden" and "dimensions" show. MyLayer and Other have no place of
// their own: they come last, in the order the sheet has them.
TEST(PdfLayers, PaintOrderByRankThenSheetOrder) {
    DrawingSheet sheet;
    for (const char* name : {"MyLayer", "dimensions", "Notes", "Other", "hidden", "FACE_SHADING", "VISIBLE"})
        sheet.layers.push_back(Layer{name, {}});
    std::vector<std::string> order;
    // The function returns indices into sheet.layers, so the sheet itself is not reordered.
    for (std::size_t i : pdf_layer_paint_order(sheet)) order.push_back(sheet.layers[i].name);
    EXPECT_EQ(order, (std::vector<std::string>{"FACE_SHADING", "hidden", "VISIBLE", "Notes", "dimensions", "MyLayer",
                                               "Other"}));
    EXPECT_EQ(pdf_layer_rank("BEND_TABLE"), 9);
    EXPECT_EQ(pdf_layer_rank("bom"), 5);
}

TEST(PdfLayers, StrokeStateKeepsPaperSizeUnderTheScale) {
    std::string hidden;
    ASSERT_TRUE(pdf_layer_stroke(hidden, "HIDDEN", 0.5));
    // 0.25 mm and dashes of 3 and 1.5 mm, doubled against the scale of 0.5.
    EXPECT_EQ(hidden, "0.06666667 0.078431375 0.09803922 RG\n1.4173229 w\n[17.007874 8.503937] 0 d\n");
    // At scale 1 the numbers are plain millimetres times 72 / 25.4: the dashes of 8, 2, 1 and 2 mm
    // become 22.68, 5.67, 2.83 and 5.67 points.
    std::string centre;
    ASSERT_TRUE(pdf_layer_stroke(centre, "CenterLines", 1));
    EXPECT_EQ(centre,
              "0.33333334 0.36862746 0.41960785 RG\n0.5102362 w\n[22.677166 5.6692915 2.8346457 5.6692915] 0 d\n");
    std::string none;
    // A layer without a pen of its own still gets a colour, a width and a solid line. Under a
    // scale of 2 the 0.25 written here prints 0.5 points wide. The empty dash array is written
    // out, which clears a pattern left by an earlier layer.
    ASSERT_TRUE(pdf_layer_stroke(none, "MyLayer", 2));
    EXPECT_EQ(none, "0.06666667 0.078431375 0.09803922 RG\n0.25 w\n[] 0 d\n");
    std::string visible;
    ASSERT_TRUE(pdf_layer_stroke(visible, "VISIBLE", 1));
    EXPECT_NE(visible.find("[] 0 d"), std::string::npos);
    // Dividing by 1e-300 takes the width far past a float. HIDDEN has dashes as well, so the
    // message also shows that the width is checked first.
    std::string tiny;
    EXPECT_EQ(pdf_layer_stroke(tiny, "HIDDEN", 1e-300).error().to_string(),
              "PDF export: line width is not representable");
}

TEST(PdfLayers, DashArraysInPointsUnderTheDivisor) {
    const std::vector<double> dashed{3.0, 1.5};
    EXPECT_EQ(pdf_dash_array(dashed, 1).value(),
              (std::vector<float>{static_cast<float>(8.503937007874017), static_cast<float>(4.251968503937008)}));
    EXPECT_EQ(pdf_dash_array({}, 1).value(), std::vector<float>{});
    // A divisor that keeps a 0.25 mm line width still drawable pushes an 18 mm dash past a float.
    const std::vector<double> phantom{18.0, 1.5};
    // 18 mm are about 51 points, and divided by 1e-38 that is 5.1e39, above the float limit of
    // about 3.4e38. A width of 0.25 mm gives 7.1e37 and still fits, so the dashes need a check of
    // their own.
    EXPECT_EQ(pdf_dash_array(phantom, 1e-38).error().to_string(), "PDF export: dash length is not representable");
    std::string cutting;
    EXPECT_EQ(pdf_layer_stroke(cutting, "CUTTING_PLANE", 1e-38).error().to_string(),
              "PDF export: dash length is not representable");
}

TEST(PdfEntities, ArcsAreQuarterBezierSegments) {
    struct Case {
        Arc arc;
        std::size_t segments;
    };
    // One segment covers at most a quarter turn. The direction decides the sweep: from 0 to a
    // quarter is 90 degrees counter-clockwise and one segment, but 270 degrees clockwise and
    // three.
    const Case cases[] = {
        {{{0, 0}, 10, 0, 0, false}, 4},  // equal angles: a full turn
        {{{0, 0}, 10, 0, kPi / 2, false}, 1}, {{{0, 0}, 10, 0, 3 * kPi / 2, false}, 3},
        {{{0, 0}, 10, kPi / 2, 0, true}, 1},  // clockwise quarter
        {{{0, 0}, 10, 0, kPi / 2, true}, 3},  // clockwise the long way round
        {{{0, 0}, 10, 1, 1, true}, 4},
    };
    for (const Case& c : cases) {
        const std::string content = drawn(c.arc);
        EXPECT_EQ(count(content, " c$"), c.segments) << content;
        EXPECT_EQ(count(content, "^S$"), 1u);
    }
    EXPECT_EQ(count(drawn(Circle{{5, 5}, 2}), " c$"), 4u);

    // Clockwise from 12 o'clock to 3 o'clock: the control points bulge to the upper right, on
    // the clockwise side, and the path starts at the top. Page points are (p + 10 mm) * k.
    const std::string cw = drawn(Arc{{0, 0}, 10, kPi / 2, 0, true});
    // Groups 1 and 2 are the start point, 3 to 6 the two control points, and 7 and 8 the end
    // point.
    const auto m = cad::test::regex_search_groups(
        cw, R"(([-\d.]+) ([-\d.]+) m\n([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) c)");
    ASSERT_TRUE(m);
    const double k = kPdfPointsPerMm;
    auto mm = [&](int i) { return std::stod((*m)[i]) / k - 10; };
    EXPECT_NEAR(mm(1), 0, 1e-4);
    EXPECT_NEAR(mm(2), 10, 1e-4);
    // The usual handle length for a circular arc is 4/3 * tan(sweep / 4) * radius. For a quarter
    // turn of radius 10 that is about 5.523, so the curve runs (0, 10), (5.523, 10), (10, 5.523),
    // (10, 0).
    const double handle = 4.0 / 3.0 * std::tan(kPi / 8) * 10;
    EXPECT_NEAR(mm(3), handle, 1e-4);
    EXPECT_NEAR(mm(4), 10, 1e-4);
    EXPECT_NEAR(mm(5), 10, 1e-4);
    EXPECT_NEAR(mm(6), handle, 1e-4);
    EXPECT_NEAR(mm(7), 10, 1e-4);
    EXPECT_NEAR(mm(8), 0, 1e-4);
}

TEST(PdfEntities, PolylinesOpenClosedArrowheadsAndFaces) {
    // A closed polyline of three points on DIMENSIONS counts as an arrowhead and is filled and
    // stroked with "b". Change the layer, the number of points or the closing, and it is merely
    // stroked: "s" closes the path first, "S" leaves it open.
    const Polyline triangle{{{0, 0}, {1, 0}, {0, 1}}, true, std::nullopt, {}};
    EXPECT_TRUE(drawn(triangle, "DIMENSIONS").ends_with("0.20784314 0.23529412 0.2784314 rg\nb\n"));
    EXPECT_TRUE(drawn(triangle, "HIDDEN").ends_with("\ns\n"));
    EXPECT_TRUE(drawn(triangle, "NoPen").ends_with("\ns\n"));
    EXPECT_TRUE(
        drawn(Polyline{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, true, std::nullopt, {}}, "DIMENSIONS").ends_with("\ns\n"));
    EXPECT_TRUE(drawn(Polyline{{{0, 0}, {1, 0}, {0, 1}}, false, std::nullopt, {}}, "DIMENSIONS").ends_with("\nS\n"));

    // The 4 in the last member is the index where a second loop starts, so points 0 to 3 are the
    // outline and 4 to 7 a hole. Both loops run counter-clockwise; the even-odd fill "f*" keeps
    // the hole open anyway, where a non-zero winding fill would cover it.
    const Polyline face{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}}, false, FaceTone::Side, {4}};
    const std::string filled = drawn(face, "FACE_SHADING");
    EXPECT_EQ(count(filled, " m$"), 2u);
    EXPECT_EQ(count(filled, "^h$"), 2u);
    EXPECT_EQ(count(filled, " l$"), 6u);
    EXPECT_TRUE(filled.ends_with("h\n0.8862745 0.90588236 0.9254902 rg\nf*\n")) << filled;
    // A toned face without points draws nothing and is no error, unlike the stroked polyline
    // below.
    EXPECT_EQ(drawn(Polyline{{}, true, FaceTone::Top, {}}), "");

    // Without a point there is nothing to move to; the stroke alone would be an invalid stream.
    EXPECT_EQ(error_of(Polyline{{}, false, std::nullopt, {}}), "PDF export: polyline has no points");
    EXPECT_EQ(error_of(Polyline{{{0, 0}, {1, NAN}}, false, std::nullopt, {}}),
              "PDF export: Y coordinate is not representable");
}

TEST(PdfEntities, BadGeometryIsRefused) {
    const std::string arc = "PDF export: arc geometry must be finite and radius must be positive";
    const std::string circle = "PDF export: circle radius must be finite and positive";
    const std::string text = "PDF export: text height and rotation must be finite, with positive height";
    // Arcs, circles and texts are checked as a whole first, so a NaN centre gives the arc message
    // and not one about a coordinate. A line has no such check and reports the coordinate itself.
    // The height of 1e300 is finite and positive, so it passes the first check and fails later,
    // when it has to fit a float.
    const std::vector<std::pair<DrawingEntity, std::string>> cases{
        {Arc{{0, 0}, 0, 0, 1, false}, arc},
        {Arc{{0, 0}, -1, 0, 1, false}, arc},
        {Arc{{NAN, 0}, 1, 0, 1, false}, arc},
        {Arc{{0, 0}, 1, INFINITY, 1, false}, arc},
        {Circle{{0, 0}, 0}, circle},
        {Circle{{0, 0}, NAN}, circle},
        {Text{{0, 0}, "x", 0, 0, TextRole::Auto}, text},
        {Text{{0, 0}, "x", 2, NAN, TextRole::Auto}, text},
        {Line{{INFINITY, 0}, {1, 1}}, "PDF export: X coordinate is not representable"},
        {Text{{0, 0}, "x", 1e300, 0, TextRole::Auto}, "PDF export: text height is not representable"},
    };
    for (const auto& [entity, message] : cases) EXPECT_EQ(error_of(entity), message);
}

TEST(PdfText, RolesChooseFontScalingAndTracking) {
    std::string label;
    // 2 mm of height give 5.669 points. The label tracking of 0.680 is 0.12 of that size, and
    // letters are set at 80 percent width. A dimension, by contrast, uses 85 percent and no
    // tracking.
    ASSERT_TRUE(pdf_text_run(label, {0, 0}, "A", 2.0, 0, TextRole::Label, {0, 0}));
    EXPECT_EQ(label,
              "0.33333334 0.36862746 0.41960785 rg\nBT\n/F2 5.6692915 Tf\n80 Tz\n0.68031496 Tc\n"
              "1 0 0 1 28.346457 28.346457 Tm\n(A) Tj\nET\n");
    const std::string dimension = drawn(Text{{0, 0}, "10", 2.5, 0, TextRole::Dimension});
    EXPECT_NE(dimension.find("/F2 7.086614 Tf\n85 Tz\n0 Tc\n"), std::string::npos) << dimension;
    // Auto takes its role from the layer.
    EXPECT_EQ(drawn(Text{{0, 0}, "A", 2.0, 0, TextRole::Auto}, "VIEW_LABELS"), label);
    EXPECT_NE(drawn(Text{{0, 0}, "A", 2.0, 0, TextRole::Auto}, "NOTES").find("/F1 5.6692915 Tf\n100 Tz\n"),
              std::string::npos);
    // A turned text: the text matrix carries cos and sin.
    EXPECT_NE(drawn(Text{{0, 0}, "A", 2.0, kPi / 6, TextRole::Note}).find("\n0.8660254 0.5 -0.5 0.8660254 28.346457 "),
              std::string::npos);
}

TEST(PdfText, SymbolsSwitchToTheDraftingFontAndBack) {
    // The diameter sign is encoded as a two-byte code for the drafting font and the digits as
    // single bytes for the base font, so a change of font splits the text. The explicit length 2
    // is needed because the code begins with a zero byte, which would end a C string.
    const std::vector<TextSegment> diameter = pdf_text_segments("\u230025");
    ASSERT_EQ(diameter.size(), 2u);
    EXPECT_EQ(diameter[0], (TextSegment{true, std::string("\x00\x0E", 2)}));
    EXPECT_EQ(diameter[1], (TextSegment{false, "25"}));
    // Both characters have a code in the base font's single-byte encoding, with the euro sign at
    // 0x80, so they share one segment.
    EXPECT_EQ(pdf_text_segments("\u00e9\u20ac"), (std::vector<TextSegment>{{false, "\xE9\x80"}}));
    // The plus-minus sign is Latin-1: it stays in the base font.
    EXPECT_EQ(pdf_text_segments("a\u2013\u4e2d(\u2220)\u00b1"),
              (std::vector<TextSegment>{{false, "a-?("}, {true, std::string("\x00\x17", 2)}, {false, ")\xB1"}}));
    EXPECT_TRUE(pdf_text_segments("").empty());

    std::string content;
    // The base font is set before the matrix, so a text that begins with a symbol switches right
    // after Tm. Each Tj moves the text position on, and the pieces follow one another without
    // being placed again. Bytes of the symbol codes are written in octal, 0x0E as \016, and
    // brackets in the text are escaped so that they do not end the string.
    ASSERT_TRUE(pdf_text_run(content, {0, 0}, "\u230025 (\u24c2)", 2.5, 0, TextRole::Dimension, {0, 0}));
    EXPECT_NE(content.find("Tm\n/F3 7.086614 Tf\n(\\000\\016) Tj\n/F2 7.086614 Tf\n(25 \\() Tj\n/F3 7.086614 Tf\n"
                           "(\\000\\004) Tj\n/F2 7.086614 Tf\n(\\)) Tj\nET\n"),
              std::string::npos)
        << content;
}

// The normalised text must equal what the page shows: curly quotes and dashes become plain ones, a
// character without a glyph or an invalid byte becomes "?", while drafting symbols and the euro
// sign stay.
TEST(PdfText, NormalisedTextIsWhatThePagePrints) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a\u2013\u4e2d(\u2220)\u00b1", "a-?(\u2220)\u00b1"},
        {"\u201C\u23006\u201D \u2212\u20ac \u2018x\u2019", "\"\u23006\" -\u20ac 'x'"},
        {"\xff"
         "A",
         "?A"},
    };
    for (const auto& [raw, printed] : cases) {
        EXPECT_EQ(normalize_drawing_text(raw), printed) << raw;
        // Folding first changes nothing on the page.
        EXPECT_EQ(pdf_text_segments(printed), pdf_text_segments(raw)) << raw;
    }
}

}  // namespace
}  // namespace cad
