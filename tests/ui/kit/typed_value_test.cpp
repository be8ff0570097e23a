// The one reader of typed values and the fields built on it:
// - a table of typed texts per field kind (length, angle, count, ratio, plain number): units,
//   expressions over the globals, every unreadable text, numbers too large for a double, and values
//   outside a refusing, a clamping and a one-sided field's range, each with the words the field shows;
// - the field keeps a refused text with its reason, notes itself among the context's refusals
//   each frame it is drawn, and drops out once a text reads or the field is no longer drawn; a
//   value changed elsewhere replaces the refused text;
// - a clamping field takes the nearer end and says what it made of the value;
// - an expression reads the globals of the part the context names.
#include <gtest/gtest.h>
#include <imgui.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "document/document.h"
#include "ui/kit/context.h"
#include "ui/kit/test_context.h"
#include "ui/kit/typed_value.h"
#include "ui/kit/unit_field.h"

namespace cad::ui {
namespace {

struct Expect {
    std::variant<double, std::string_view> value;  // what the field takes, or why it refuses
    std::string_view note = {};
};

void check(std::string_view text, const FieldRule& rule, const ValueScope& scope, const Expect& e) {
    const FieldReading got = read_field_value(text, rule, scope);
    if (const double* v = std::get_if<double>(&e.value)) {
        ASSERT_FALSE(got.refusal) << text << ": " << *got.refusal;
        EXPECT_DOUBLE_EQ(got.value, *v) << text;
        EXPECT_EQ(got.note.value_or(""), e.note) << text;
    } else {
        ASSERT_TRUE(got.refusal) << text << " read as " << got.value;
        EXPECT_EQ(*got.refusal, std::get<std::string_view>(e.value)) << text;
    }
}

TEST(TypedValue, EachFieldKindReadsTheSameTextsAndSaysWhatItRefuses) {
    const ValueScope scope = EquationValues{{"W", 40.0}, {"A", 30.0}, {"N", 6.0}, {"H", 2.5}};
    constexpr double inf = std::numeric_limits<double>::infinity();
    const FieldRule radius{TypedQuantity::Length, UnitSystem::Millimeters, 0.0, 1'000'000.0, OutOfRange::Refuse};
    const FieldRule inches{TypedQuantity::Length, UnitSystem::Inches, 0.0, 1'000'000.0, OutOfRange::Refuse};
    const FieldRule angle{TypedQuantity::Angle, UnitSystem::Millimeters, 0.0, 360.0, OutOfRange::Clamp};
    const FieldRule count{TypedQuantity::Count, UnitSystem::Millimeters, 2.0, 500.0, OutOfRange::Clamp};
    const FieldRule sides{TypedQuantity::Count, UnitSystem::Millimeters, 3.0, 64.0, OutOfRange::Refuse};
    const FieldRule k_factor{TypedQuantity::Ratio, UnitSystem::Millimeters, 0.0, 1.0, OutOfRange::Refuse};
    const FieldRule scale{TypedQuantity::Ratio, UnitSystem::Millimeters, 0.000001, inf, OutOfRange::Clamp};
    const std::string nines(400, '9');
    const FieldRule number{TypedQuantity::Number, UnitSystem::Inches, 0.000001, 1'000'000.0, OutOfRange::Clamp};
    struct Case {
        std::string text;
        const FieldRule* rule;
        Expect expect;
    };
    const Case cases[] = {
        // lengths
        {"2 in", &radius, {50.8}},
        {"12.5 mm", &radius, {12.5}},
        {" 1.5cm ", &radius, {15.0}},
        {"2", &inches, {50.8}},
        {"=W/2", &radius, {20.0}},
        {"=W/2", &inches, {20.0}},  // an expression is millimetres as it stands
        {"abc", &radius, {"'abc' is not a number"}},
        {"", &radius, {"enter a value"}},
        {"=", &radius, {"enter an expression after '='"}},
        {"=V", &radius, {"undefined variable 'V'"}},
        // more of a number after the number is no unit: one reason in every kind of field
        {"1,5", &radius, {"'1,5' is not a number"}},
        {"1e300", &radius, {"'1e300' is not a number"}},
        {"10+5", &radius, {"'10+5' is not a number"}},
        {"2*3", &radius, {"'2*3' is not a number"}},
        {"1 000", &radius, {"'1 000' is not a number"}},
        {"2 ft", &radius, {"unknown unit 'ft'"}},
        {nines, &radius, {"value must be finite"}},
        {"-" + nines, &radius, {"value must be finite"}},
        {"0." + std::string(400, '0') + "1", &radius, {0.0}},  // too small for a double: zero
        {"-1", &radius, {"-1 mm is outside 0 mm to 1000000 mm"}},
        {"2000000", &radius, {"2000000 mm is outside 0 mm to 1000000 mm"}},
        {"-1", &inches, {"-1 in is outside 0 in to 39370.0787 in"}},
        // angles: bare degrees, or with their unit
        {"90", &angle, {90.0}},
        {"30 deg", &angle, {30.0}},
        {"30°", &angle, {30.0}},
        {"30 DEG", &angle, {30.0}},
        {"0.5 rad", &angle, {0.5 * 57.29577951308232}},
        {"=A*2", &angle, {60.0}},
        {"-90", &angle, {0.0, "-90° is outside 0° to 360°; 0° is used"}},
        {"400", &angle, {360.0, "400° is outside 0° to 360°; 360° is used"}},
        {"45 grad", &angle, {"unknown angle unit 'grad'"}},
        {"2 in", &angle, {"unknown angle unit 'in'"}},
        {"1e300", &angle, {"'1e300' is not a number"}},
        {"1,5", &angle, {"'1,5' is not a number"}},
        {"10+5", &angle, {"'10+5' is not a number"}},
        {nines, &angle, {"value must be finite"}},
        // counts: whole numbers, said with the range when they are not
        {"4", &count, {4.0}},
        {"=N", &count, {6.0}},
        {"0", &count, {2.0, "0 is outside 2 to 500; 2 is used"}},
        {"1000", &sides, {"1000 is outside 3 to 64"}},
        {"2.5", &count, {"'2.5' is not a whole number from 2 to 500"}},
        {"=H", &count, {"'=H' is not a whole number from 2 to 500"}},
        {"1e300", &count, {"'1e300' is not a whole number from 2 to 500"}},
        {"1,5", &count, {"'1,5' is not a whole number from 2 to 500"}},
        {"10+5", &count, {"'10+5' is not a whole number from 2 to 500"}},
        {nines, &count, {"value must be finite"}},
        {"3 mm", &count, {"a count is a whole number; no unit suffix"}},
        // ratios: a plain number or a percentage
        {"0.35", &k_factor, {0.35}},
        {"35%", &k_factor, {0.35}},
        {"1.5", &k_factor, {"1.5 is outside 0 to 1"}},
        {"0.4 mm", &k_factor, {"a ratio is a plain number or a percentage; no unit suffix"}},
        {"1e-3", &k_factor, {"'1e-3' is not a number"}},
        {"0,5", &k_factor, {"'0,5' is not a number"}},
        {"0", &scale, {0.000001, "0 is below 0.000001; 0.000001 is used"}},
        {"-1", &scale, {0.000001, "-1 is below 0.000001; 0.000001 is used"}},
        {"2.5", &scale, {2.5}},
        // plain numbers: no unit, no percentage
        {"2.5", &number, {2.5}},  // no unit: the document's inches do not scale it
        {"=H", &number, {2.5}},
        {"0", &number, {0.000001, "0 is outside 0.000001 to 1000000; 0.000001 is used"}},
        {"2:1", &number, {"a plain number takes no unit suffix"}},
        {"50%", &number, {"a plain number takes no unit suffix"}},
        {"1e-3", &number, {"'1e-3' is not a number"}},
        {"1,5", &number, {"'1,5' is not a number"}},
        {"10+5", &number, {"'10+5' is not a number"}},
    };
    for (const Case& c : cases) check(c.text, *c.rule, scope, c.expect);
    // Globals that do not evaluate say so when an expression needs them, and only then.
    const ValueScope broken = std::unexpected(std::string("undefined variable 'Q'"));
    check("=W", radius, broken, {"undefined variable 'Q'"});
    check("3", radius, broken, {3.0});
    // The expression the value came from goes with it, for the field to bind.
    EXPECT_EQ(read_field_value(" = W / 2 ", radius, scope).equation, "W / 2");
    EXPECT_FALSE(read_field_value("20", radius, scope).equation);
    // The sketch's dimension editor keeps its angles in bare degrees.
    EXPECT_EQ(
        read_typed_value("45deg", UnitSystem::Millimeters, TypedQuantity::Angle, scope, AngleSuffixes::Refused).error(),
        "angles are entered in degrees; no unit suffix");
}

// A field drawn in a window of its own, read back through the accessibility table.
struct FieldHarness {
    TestUi ui;
    double radius = 3.0;
    bool shown = true;
    std::function<void(UiContext&)> body = [this](UiContext& ctx) {
        ImGui::Begin("Fillet");
        if (shown)
            unit_field(ctx, "Radius", radius,
                       UnitFieldOptions{.min_mm = 0.0, .max_mm = 1'000'000.0, .outside = OutOfRange::Refuse});
        ImGui::End();
    };
    std::uint64_t mark = 0;
    const AccessNode& node() { return *ui.access().find_by_label("Radius"); }
    // As a page reads its fields: the first refusal noted while they were drawn.
    void frame() {
        mark = ui.ctx().field_refusals().mark();
        ui.frame(body);
    }
    const FieldRefusal* refusal() { return ui.ctx().field_refusals().first_since(mark); }
    void type(std::string text) {
        ASSERT_TRUE(ui.request_set_value("Radius", std::move(text)));
        frame();
    }
};

TEST(TypedField, ARefusedTextStaysWithItsReasonUntilATextReads) {
    FieldHarness f;
    f.frame();
    f.type("abc");
    EXPECT_DOUBLE_EQ(f.radius, 3.0) << "nothing is taken from a text that does not read";
    EXPECT_EQ(f.node().value, "abc");
    EXPECT_EQ(f.node().description, "'abc' is not a number");
    EXPECT_TRUE(f.ui.access().find_by_label("Radius: 'abc' is not a number")) << "the reason is shown beside it";
    ASSERT_TRUE(f.refusal());
    EXPECT_EQ(f.refusal()->name, "Radius");
    EXPECT_EQ(f.refusal()->reason, "'abc' is not a number");
    f.frame();
    EXPECT_EQ(f.node().value, "abc") << "the refused text stays from frame to frame";
    ASSERT_TRUE(f.refusal());

    f.type("-1");
    EXPECT_DOUBLE_EQ(f.radius, 3.0);
    EXPECT_EQ(f.refusal()->reason, "-1 mm is outside 0 mm to 1000000 mm");

    f.type("2 in");
    EXPECT_DOUBLE_EQ(f.radius, 50.8);
    EXPECT_EQ(f.node().value, "50.8 mm");
    EXPECT_FALSE(f.refusal());
    EXPECT_FALSE(f.ui.access().find_by_label("Radius: -1 mm is outside 0 mm to 1000000 mm"));
}

TEST(TypedField, AFieldNoLongerDrawnOrChangedElsewhereLetsItsRefusalGo) {
    FieldHarness f;
    f.frame();
    f.type("");
    ASSERT_TRUE(f.refusal());
    f.shown = false;
    f.frame();
    f.frame();
    EXPECT_FALSE(f.refusal()) << "a page closed takes its fields' refusals with it";
    f.shown = true;
    f.frame();
    EXPECT_EQ(f.node().value, "3 mm") << "the field opened again shows its value";

    f.type("x");
    ASSERT_TRUE(f.refusal());
    f.radius = 7.0;  // an in-view handle or an undo
    f.frame();
    EXPECT_EQ(f.node().value, "7 mm");
    EXPECT_FALSE(f.refusal());
}

TEST(TypedField, AClampingFieldSaysWhatItMadeOfTheValue) {
    TestUi ui;
    double angle = 90.0;
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Revolve");
        number_field(ctx, "Angle", angle, NumberFieldOptions{.quantity = TypedQuantity::Angle, .lo = 0, .hi = 360});
        ImGui::End();
    };
    ui.frame(body);
    ASSERT_TRUE(ui.request_set_value("Angle", "400"));
    ui.frame(body);
    EXPECT_DOUBLE_EQ(angle, 360.0);
    EXPECT_EQ(ui.access().find_by_label("Angle")->value, "360°");
    EXPECT_TRUE(ui.access().find_by_label("Angle: 400° is outside 0° to 360°; 360° is used"));
    EXPECT_FALSE(ui.ctx().field_refusals().first_since(0)) << "a clamped value is taken";
    ASSERT_TRUE(ui.request_set_value("Angle", "45"));
    ui.frame(body);
    EXPECT_DOUBLE_EQ(angle, 45.0);
    EXPECT_FALSE(ui.access().find_by_label("Angle: 400° is outside 0° to 360°; 360° is used"));
}

TEST(TypedField, AnExpressionReadsTheGlobalsOfThePartNamedAndBindsOrIsRefused) {
    TestUi ui;
    Document part = new_part_document("Plate");
    part.globals["W"] = "12";
    double depth = 1.0;
    bool offered = true;
    std::vector<TypedEquation> typed;
    auto body = [&](UiContext& ctx) {
        ImGui::Begin("Extrude");
        if (offered) ctx.field_equations().offer({OfferedValue{&depth, std::nullopt}});
        unit_field(ctx, "Depth", depth, UnitFieldOptions{.min_mm = 0.0, .outside = OutOfRange::Refuse});
        if (offered)
            for (TypedEquation& t : ctx.field_equations().take()) typed.push_back(std::move(t));
        ImGui::End();
    };
    ui.frame(body);
    ASSERT_TRUE(ui.request_set_value("Depth", "=W/2"));
    ui.frame(body);
    EXPECT_DOUBLE_EQ(depth, 1.0) << "no part is named: nothing to read the expression against";
    ui.ctx().set_expression_document([&]() -> const Document* { return &part; });
    ASSERT_TRUE(ui.request_set_value("Depth", "=W/2"));
    ui.frame(body);
    EXPECT_DOUBLE_EQ(depth, 6.0);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].equation, std::optional<std::string>("W/2")) << "bound, for the page to keep";

    // A value no equation may drive refuses an expression where it was typed, rather than taking
    // its value once and dropping it.
    offered = false;
    ui.frame(body);
    ASSERT_TRUE(ui.request_set_value("Depth", "=W"));
    ui.frame(body);
    EXPECT_DOUBLE_EQ(depth, 6.0);
    EXPECT_TRUE(ui.access().find_by_label("Depth: =W cannot follow the globals in this field; type a number"));
    ASSERT_TRUE(ui.ctx().field_refusals().first_since(0));
}

}  // namespace
}  // namespace cad::ui
