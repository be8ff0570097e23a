// Number texts and typed lengths: the field text with its "-0" and "NaN",
// plane descriptions, the allowance override read as a length box reads (with the reason of a
// refusal), the strict decimal reader with every odd input, the length field's clamping to
// +-1,000,000 mm, and the largest planar face of an edge.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/special_values.h"
#include "ui/kit/length_entry.h"
#include "ui/kit/page_text.h"
#include "ui/kit/test_context.h"
#include "ui/kit/unit_field.h"

using namespace cad;
using namespace cad::ui;

namespace {
using cad::test::kInf;
using cad::test::kNaN;
}  // namespace

TEST(PmText, DisplayLengthKeepsMinusZeroAndNonFiniteWords) {
    struct Case {
        double mm;
        double factor;
        const char* text;
    };
    // The length is divided by the factor and shown with at most four decimals, without trailing
    // zeros. So 1 / 304.8 = 0.00328... gives 0.0033, 0.00005 rounds up to 0.0001, and -0.00001
    // rounds to zero but keeps its sign.
    const Case cases[] = {
        {25.4, 25.4, "1"},     {12.5, 10, "1.25"},      {1, 304.8, "0.0033"},   {0.00001, 1, "0"},
        {-0.00001, 1, "-0"},   {100, 1, "100"},         {kNaN, 1, "NaN"},       {kInf, 1, "inf"},
        {-kInf, 25.4, "-inf"}, {1000000, 1000, "1000"}, {0.00005, 1, "0.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_display_length(c.mm, c.factor), c.text) << c.mm << " / " << c.factor;
}

TEST(PmText, PlaneDescriptions) {
    const PlaneRef top = plane_ref::Reference{RefPlane::XY};
    const PlaneRef offset = plane_ref::Offset{Box<PlaneRef>(top), 20.0};
    // An offset of an offset: the text is built from the base outward, so 20 mm comes before 12.5
    // mm.
    const PlaneRef nested = plane_ref::Offset{Box<PlaneRef>(offset), 12.5};
    struct Case {
        PlaneRef plane;
        const char* text;
    };
    // An offset appends its distance to the description of its base, and that distance is not cut
    // to four decimals: 0.0000005 is written out in full. Angle, mid, parallel and point planes
    // have a text that does not name their base. The empty Face, ThreePoint and Datum values show
    // that their text needs no valid reference.
    const Case cases[] = {
        {top, "Top Plane"},
        {plane_ref::Reference{RefPlane::YZ}, "Right Plane"},
        {plane_ref::Reference{RefPlane::XZ}, "Front Plane"},
        {plane_ref::Face{}, "Face 1 (planar)"},
        {offset, "Top Plane offset 20 mm"},
        {nested, "Top Plane offset 20 mm offset 12.5 mm"},
        {plane_ref::Offset{Box<PlaneRef>(top), 0.0000005}, "Top Plane offset 0.0000005 mm"},
        {plane_ref::AtAngle{Box<PlaneRef>(top), line_ref::ReferenceAxis{}, 30.0}, "Plane at 30 degrees"},
        {plane_ref::ThreePoint{}, "Plane through three points"},
        {plane_ref::MidPlane{Box<PlaneRef>(top), Box<PlaneRef>(offset)}, "Mid plane"},
        {plane_ref::ParallelAtPoint{Box<PlaneRef>(top), point_ref::ReferencePoint{}}, "Parallel plane at a point"},
        {plane_ref::Datum{}, "Datum plane"},
    };
    for (const auto& c : cases) EXPECT_EQ(plane_ref_description(c.plane), c.text);
}

TEST(PmText, AllowanceOverride) {
    // Builds the expected refusal: every reason follows the same opening words, so the table lists
    // just the part that differs.
    const auto error = [](std::string_view why) {
        return AllowanceError{"Allowance override must be blank or a finite non-negative value: " + std::string(why)};
    };
    // An absent text and a blank one are separate answers, not both "no value", so the input is an
    // optional string.
    struct Case {
        std::optional<std::string> text;
        AllowanceOverride want;
    };
    // Values outside 0 to 1,000,000 mm are refused here and not clamped as in the length field.
    // Surrounding blanks are dropped, also in the quoted text: " = 2 " is reported as "=2". An
    // exponent is not read, so 1e300 is no number, while 400 nines are all digits but too large
    // for a double and fail as not finite.
    const Case cases[] = {
        {std::nullopt, AllowanceNotGiven{}},
        {"", AllowanceBlank{}},
        {"   \t", AllowanceBlank{}},
        {" 0.5 ", AllowanceValue{0.5}},
        {"0", AllowanceValue{0.0}},
        {"+2", AllowanceValue{2.0}},
        {"12.5 mm", AllowanceValue{12.5}},  // read as every length box reads
        {"2 in", AllowanceValue{50.8}},
        {"-0.1", error("-0.1 mm is outside 0 mm to 1000000 mm")},
        {"2000000", error("2000000 mm is outside 0 mm to 1000000 mm")},
        {"inf", error("'inf' is not a number")},
        {"1e300", error("'1e300' is not a number")},
        {std::string(400, '9'), error("value must be finite")},
        {"thick", error("'thick' is not a number")},
        {"1,5", error("'1,5' is not a number")},
        {"+", error("'+' is not a number")},
        // The override is a number no global drives: an expression is refused for that, not as a
        // variable the part does not hold.
        {"=W/10", error("=W/10 cannot follow the globals in this field; type a number")},
        {" = 2 ", error("=2 cannot follow the globals in this field; type a number")},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_allowance_override(c.text), c.want) << c.text.value_or("<none>");
}

// The strict decimal syntax of the drawing's text fields.
TEST(DecimalNumber, ReadsTheWholeTextAsOneNumber) {
    // A sign, a bare point on either side of the digits and an exponent are accepted; blanks,
    // units, group commas, hex and the words inf and nan are not. The whole text must be used up,
    // so "12mm" gives nothing instead of 12. "1e400" is well formed but exceeds the range of a
    // double, and is refused as well.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2.5", 2.5},
        {"-3", -3.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e2", 100.0},
        {"1E-3", 0.001},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"2,5", std::nullopt},
        {" 5", std::nullopt},
        {"1,000", std::nullopt},
        {"12mm", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_decimal_number(text), value) << "'" << text << "'";
    // -0.0 compares equal to 0.0, so an equality check would not notice a lost sign; signbit does.
    EXPECT_TRUE(std::signbit(*parse_decimal_number("-0")));
}

TEST(LengthEntry, FieldClampsToItsRangeAndNeverBeyondAMillionMillimetres) {
    struct Case {
        const char* text;
        UnitFieldOptions options;
        std::optional<double> mm;
    };
    // Infinite limits switch off the field's own range, which leaves the million millimetre bound
    // as the one that acts.
    const UnitFieldOptions open{.units = UnitSystem::Millimeters, .min_mm = -kInf, .max_mm = kInf};
    // A bare number is in the field's units and a typed unit overrides them: in an inch field "2
    // mm" is 2 mm. Clamping acts on the millimetres after conversion, so 1001 m = 1,001,000 mm
    // becomes 1,000,000, and -4 with a minimum of 0.1 becomes 0.1. Out of range is not a refusal;
    // an unreadable text is.
    const Case cases[] = {
        {"2000000", UnitFieldOptions{}, 1000000.0},
        {"-2000000", UnitFieldOptions{}, -1000000.0},
        {"2000000", open, 1000000.0},
        {"2", UnitFieldOptions{.units = UnitSystem::Meters}, 2000.0},
        {"1001", UnitFieldOptions{.units = UnitSystem::Meters}, 1000000.0},
        {"1e308", UnitFieldOptions{.units = UnitSystem::Feet}, std::nullopt},  // "e308" is no unit
        {"-4", UnitFieldOptions{.min_mm = 0.1}, 0.1},
        {"0", UnitFieldOptions{.min_mm = 0.1}, 0.1},
        {"2.5", UnitFieldOptions{.units = UnitSystem::Centimeters, .min_mm = 0.1}, 25.0},
        {"12.5 mm", UnitFieldOptions{}, 12.5},
        {"2 in", UnitFieldOptions{.units = UnitSystem::Inches}, 50.8},
        {"2 mm", UnitFieldOptions{.units = UnitSystem::Inches}, 2.0},
    };
    for (const auto& c : cases) {
        const FieldReading got = read_field_value(c.text, unit_field_rule(c.options), ValueScope{});
        // Has to be an ASSERT: once it passes, a reading without refusal means the case has a
        // value, so *c.mm below can be dereferenced.
        ASSERT_EQ(!got.refusal, c.mm.has_value()) << c.text;
        if (!got.refusal) {
            EXPECT_DOUBLE_EQ(got.value, *c.mm) << c.text;
        }
    }
}

// The field shows its suffix but hands the bare number to the user: typing after the number and
// pressing Enter reads the longer number, and a unit typed by hand is read as it says.
TEST(LengthEntry, TheFieldEditsTheBareNumber) {
    TestUi ui;
    // The field edits this variable through the captured reference, so its value carries over from
    // frame to frame and from the typing step to the request step.
    double depth = 10.0;
    const UnitFieldOptions opts{.units = UnitSystem::Millimeters, .min_mm = 0.0};
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Extrude");
        unit_field(ctx, "Depth", depth, opts);
        ImGui::End();
    };
    // The table is filled while a frame is drawn, so one frame must run before the field can be
    // looked up.
    ui.frame(body);
    const AccessNode* node = ui.access().find_by_label("Depth");
    ASSERT_TRUE(node && node->bounds);
    EXPECT_EQ(node->value, "10 mm");
    // Near the left edge and at half height, which is inside the field. The position is copied out
    // of the node before further frames are drawn.
    const Pos2 inside{static_cast<float>(node->bounds->left + 5),
                      static_cast<float>((node->bounds->top + node->bounds->bottom) / 2)};
    ui.click(inside, body);
    // End puts the caret behind the last character of the edited text. With the bare "10" there,
    // typing 5 gives "105"; with the suffix in the text it would give "10 mm5". Each input gets
    // its own frame so that the field handles them one after another.
    ui.key(Key::End).frame(body);
    ui.text("5").frame(body);
    ui.key(Key::Enter).frame(body);
    ui.frame(body);
    EXPECT_DOUBLE_EQ(depth, 105.0);

    // The request is taken up when the field is next drawn, so the value is checked after one more
    // frame.
    ASSERT_TRUE(ui.request_set_value("Depth", "12 mm"));
    ui.frame(body);
    EXPECT_DOUBLE_EQ(depth, 12.0) << "a typed unit is read";
}
