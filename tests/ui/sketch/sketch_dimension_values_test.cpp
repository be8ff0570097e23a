// Dimension values as typed and shown:
// - the reading of typed text: units and their suffixes, expressions against the globals, and
//   every rejection text (a zero length and a number too large for a double among them), the
//   same as the page's length fields read;
// - the label texts;
// - an edit through the document: the rectangle of the user's path ends fully defined with an
//   expression bound, an expression binds and a bare number unbinds, the same text again is
//   unchanged, a refused edit records nothing, and a sketch that doubles zooms the view out.
#include "ui/sketch/sketch_dimension_values.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "document/parameters.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_fixture.h"
#include "ui/kit/unit_field.h"
#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

using sketch::PointRoleKind;
using K = DimensionValueClass;

// A number too large for a double: it reads as a number, one that is not finite.
const std::string kFourHundredNines(400, '9');

// A table of texts, each with the unit system, the kind of value and either the number or the
// exact refusal expected. Numbers are in millimetres or radians whatever the units, because that
// is how the sketch stores them.
TEST(DimensionInput, ReadsUnitsAndExpressionsAndNamesWhatItRefuses) {
    const DimensionScope scope = EquationValues{{"W", 40.0}};
    // A scope can itself be an error, as when the globals do not evaluate. An expression then
    // reports that error: =W complains about Q and not about W.
    const DimensionScope broken = std::unexpected(std::string("undefined variable 'Q'"));
    struct Case {
        std::string_view text;
        UnitSystem units;
        K kind;
        std::variant<double, std::string_view> expected;  // millimetres or radians, or the error
        // Null stands for a scope without any variables, chosen in the loop below.
        const DimensionScope* scope = nullptr;
    };
    // Turns the degrees that are typed into the radians that are expected.
    const double deg = std::numbers::pi / 180.0;
    // A suffix beats the unit system and a bare number follows it: 20mm in an inch part is 20,
    // while 2 in feet is 2 x 12 x 25.4 = 609.6. Suffixes may be in capitals, so 2M is two metres.
    // Limits depend on the kind: an offset may be 0 and a length may not, a radius or diameter
    // uses one wording for zero and negative, and an angle may be exactly 180.
    const Case cases[] = {
        {"20mm", UnitSystem::Inches, K::Length, 20.0},
        {"1", UnitSystem::Inches, K::Length, 25.4},
        {"2 ft", UnitSystem::Inches, K::Length, "unknown unit 'ft'"},
        {"2", UnitSystem::Feet, K::Length, 609.6},
        {"2M", UnitSystem::Millimeters, K::Length, 2000.0},
        {" 3 \" ", UnitSystem::Millimeters, K::Length, 76.2},
        {"1.5cm", UnitSystem::Millimeters, K::Length, 15.0},
        {"1e3", UnitSystem::Millimeters, K::Length, "'1e3' is not a number"},
        {"1.5.2", UnitSystem::Millimeters, K::Length, "'1.5.2' is not a number"},
        {"abc", UnitSystem::Millimeters, K::Length, "'abc' is not a number"},
        {"-3", UnitSystem::Millimeters, K::Length, "length cannot be negative"},
        {"0", UnitSystem::Millimeters, K::Length, "length must be greater than zero"},
        {"0", UnitSystem::Millimeters, K::Offset, 0.0},  // a horizontal or vertical zero lines points up
        {"-2", UnitSystem::Millimeters, K::Offset, "length cannot be negative"},
        {"=W-40", UnitSystem::Millimeters, K::Length, "length must be greater than zero", &scope},
        {"0", UnitSystem::Millimeters, K::Radius, "radius must be greater than zero"},
        {"-1", UnitSystem::Millimeters, K::Diameter, "diameter must be greater than zero"},
        {"90", UnitSystem::Inches, K::Angle, 90 * deg},
        {"180", UnitSystem::Millimeters, K::Angle, std::numbers::pi},
        {"180.5", UnitSystem::Millimeters, K::Angle, "angle must be between 0 and 180 degrees"},
        {"45deg", UnitSystem::Millimeters, K::Angle, "angles are entered in degrees; no unit suffix"},
        {kFourHundredNines, UnitSystem::Millimeters, K::Length, "value must be finite"},
        {kFourHundredNines, UnitSystem::Millimeters, K::Angle, "value must be finite"},
        {"   ", UnitSystem::Millimeters, K::Length, "enter a value"},
        {"= ", UnitSystem::Millimeters, K::Length, "enter an expression after '='"},
        {"= W / 2", UnitSystem::Inches, K::Length, 20.0, &scope},  // expressions are millimetres as they stand
        {"=W/0", UnitSystem::Millimeters, K::Length, "division by zero", &scope},
        {"=V*2", UnitSystem::Millimeters, K::Length, "undefined variable 'V'", &scope},
        {"=W", UnitSystem::Millimeters, K::Length, "undefined variable 'Q'", &broken},
        {"=-W", UnitSystem::Millimeters, K::Length, "length cannot be negative", &scope},
    };
    const DimensionScope empty = EquationValues{};
    for (const Case& c : cases) {
        const auto got = parse_dimension_input(c.text, c.units, c.kind, c.scope ? *c.scope : empty);
        // The type held by the expected value decides the branch: a number means the text must be
        // accepted, a string means it must be refused in those words.
        if (const double* v = std::get_if<double>(&c.expected)) {
            ASSERT_TRUE(got) << c.text << ": " << got.error();
            EXPECT_NEAR(got->value, *v, 1e-12) << c.text;
        } else {
            ASSERT_FALSE(got) << c.text;
            EXPECT_EQ(got.error(), std::get<std::string_view>(c.expected)) << c.text;
        }
    }
    // The equation is kept without its equals sign and outer spaces; the spaces inside stay.
    EXPECT_EQ(parse_dimension_input("= W / 2 ", UnitSystem::Millimeters, K::Length, scope)->equation, "W / 2");
    // A bare number carries no equation, which is what later lets it drop a binding.
    EXPECT_FALSE(parse_dimension_input("20", UnitSystem::Millimeters, K::Length, scope)->equation);
}

// One text has one reading in one window: the page's length fields take what the dimension
// editor takes, and refuse what it refuses in its words.
TEST(DimensionInput, ReadsATextAsThePageFieldsDo) {
    const DimensionScope scope = EquationValues{{"W", 40.0}};
    // Refusing is set so that the field answers a bad value with words, as the editor does, and
    // does not pull it into range. The lower bound of 0 matches a length.
    const UnitFieldOptions field{.units = UnitSystem::Inches, .min_mm = 0.0, .outside = OutOfRange::Refuse};
    // The list gives no expected results: the two readers are held against each other, so a change
    // to one alone shows up here.
    for (std::string_view text : {"2 in", "12.5 mm", "3", "=W/2", "abc", "1,5", "", "2 ft", "=V"}) {
        const auto sketch = parse_dimension_input(text, UnitSystem::Inches, K::Length, scope);
        const FieldReading page = read_field_value(text, unit_field_rule(field), scope);
        // Both must accept or both refuse before the value or the words are compared. A missing
        // refusal means the field took the text.
        ASSERT_EQ(sketch.has_value(), !page.refusal) << text;
        if (sketch) {
            EXPECT_DOUBLE_EQ(sketch->value, page.value) << text;
        } else {
            EXPECT_EQ(sketch.error(), *page.refusal) << text;
        }
    }
}

// The text is made from the relation and the flags alone, so an id that belongs to no sketch is
// enough here.
TEST(DimensionLabelText, ShowsUnitsPrefixesEquationsAndDrivenState) {
    const SketchEntityId e;
    const PointRef a{e, PointRoleKind::Start}, b{e, PointRoleKind::End};
    struct Case {
        sketch::Constraint relation;
        UnitSystem units;
        bool equation, driven;
        std::string_view text;
    };
    // Values are converted from millimetres, rounded to four decimals and stripped of trailing
    // zeros: 12.5 / 25.4 = 0.49212 shows as 0.4921. Angles show degrees whatever the length units.
    // For an equation the sign goes before the value, and the brackets of a driven dimension go
    // round both.
    const Case cases[] = {
        {sketch::Distance{a, b, 12.5}, UnitSystem::Inches, false, false, "0.4921"},
        {sketch::Distance{a, b, 100}, UnitSystem::Millimeters, false, false, "100"},
        {sketch::Radius{e, 5}, UnitSystem::Millimeters, false, false, "R5"},
        {sketch::Diameter{e, 25.4}, UnitSystem::Inches, false, false, "Ø1"},
        {sketch::Angle{e, e, std::numbers::pi / 2}, UnitSystem::Inches, false, false, "90°"},
        {sketch::LineDistance{e, e, 50}, UnitSystem::Millimeters, true, false, "Σ 50"},
        {sketch::HorizontalDistance{a, b, 50}, UnitSystem::Centimeters, true, true, "(Σ 5)"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_dimension_value(c.relation, c.units, c.equation, c.driven), c.text);
    // A relation that has no value gives no text at all, so a caller has to check before using the
    // result.
    EXPECT_FALSE(format_dimension_value(sketch::Parallel{e, e}, UnitSystem::Millimeters, false, false));
}

// Places a dimension with the tool and then edits it by calling the edit function with the typed
// text, going past the editor widget. Every edit is judged by the solved geometry, the status
// text, the stored equation and the number of undo steps.
class DimensionEdit : public test::SketchModeTest {
protected:
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    double length(const SketchEntityId& l) {
        const auto& g = std::get<sketch::Line>(sk().entities.at(l).geo);
        return norm(cad::operator-(g.end, g.start));
    }
    // Places the length of a line with its label above it; the new dimension.
    ConstraintId dimension_line(const SketchEntityId& l, Vec2 on, Vec2 label) {
        sketch_mode(state.active_session()).active_tool = SketchTool::Dimension;
        // The first click has to land on the line where it is now, after earlier edits, and the
        // second on empty space. The tool leaves the new dimension selected, and that is what is
        // returned.
        dimension_tool_click(SketchContext{state}, id, on, 0.5, {});
        dimension_tool_click(SketchContext{state}, id, label, 0.5, {});
        return *sketch_mode(state.active_session()).selected_dimension;
        (void)l;
    }
    // Builds the text from the part's units, the binding and the driven set as they stand now. The
    // result is dereferenced unchecked, so the id must be that of a dimension.
    std::string label_of(const ConstraintId& d) {
        return *format_dimension_value(sk().constraints.at(d), state.active_session().part.units,
                                       has_dimension_equation(state.active_session().part, id, d),
                                       sk().driven.contains(d));
    }
};

TEST_F(DimensionEdit, TheRectangleOfTheUserPathEndsFullyDefined) {
    // A rectangle with its lower left corner on the origin, level and plumb sides.
    using R = PointRoleKind;
    const SketchEntityId bottom = add(sketch::Line{{0, 0}, {60, 0}});
    const SketchEntityId right = add(sketch::Line{{60, 0}, {60, 30}});
    const SketchEntityId top = add(sketch::Line{{60, 30}, {0, 30}});
    const SketchEntityId left = add(sketch::Line{{0, 30}, {0, 0}});
    const SketchEntityId lines[] = {bottom, right, top, left};
    // The index wraps round, so the left side's end is joined to the bottom's start and the loop
    // closes.
    for (int i = 0; i < 4; ++i)
        sketch::add_constraint(sk(), sketch::Coincident{{lines[i], R::End}, {lines[(i + 1) % 4], R::Start}});
    // Four lines have 16 coordinates. The corners take 8, this tie to the origin 2 and the four
    // level or plumb relations 4, which leaves 2 free: the width and the height.
    sketch::add_constraint(sk(), sketch::Coincident{{sk().origin, R::Position}, {bottom, R::Start}});
    sketch::add_constraint(sk(), sketch::Horizontal{{bottom, R::Start}, {bottom, R::End}});
    sketch::add_constraint(sk(), sketch::Horizontal{{top, R::Start}, {top, R::End}});
    sketch::add_constraint(sk(), sketch::Vertical{{right, R::Start}, {right, R::End}});
    sketch::add_constraint(sk(), sketch::Vertical{{left, R::Start}, {left, R::End}});
    sketch::solve_sketch_after_edit(sk());

    const ConstraintId width = dimension_line(bottom, {30, 0}, {30, -10});
    ASSERT_TRUE(edit_sketch_dimension(SketchContext{state}, id, width, "100"));
    EXPECT_EQ(state.status_text, "Dimension updated; the sketch is under defined (1 degree of freedom left)");
    // The first edit widened the rectangle to 100, so the right side now stands at x = 100 and no
    // longer at 60. It is still 30 high, with its middle at y = 15.
    const ConstraintId height = dimension_line(right, {100, 15}, {110, 15});
    // An expression without variables binds too: it is stored as 100/2 and marks the label,
    // although it can only ever give 50.
    ASSERT_TRUE(edit_sketch_dimension(SketchContext{state}, id, height, "=100/2"));
    EXPECT_EQ(state.status_text, "Dimension updated; the sketch is fully defined");
    EXPECT_NEAR(length(bottom), 100, 1e-6);
    EXPECT_NEAR(length(right), 50, 1e-6);
    EXPECT_EQ(label_of(width), "100");
    EXPECT_EQ(label_of(height), "Σ 50");
    EXPECT_EQ(state.active_session().part.dimension_equations.at(id).at(height), "100/2");
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "edit dimension");
}

TEST_F(DimensionEdit, ExpressionsBindBareNumbersUnbindAndTheSameTextIsUnchanged) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    // Globals are stored as text and evaluated when an expression uses them.
    state.active_session().part.globals["W"] = "40";
    const ConstraintId d = dimension_line(l, {20, 0}, {20, 10});
    ASSERT_TRUE(edit_sketch_dimension(SketchContext{state}, id, d, "= W/2"));
    EXPECT_NEAR(length(l), 20, 1e-6);
    EXPECT_EQ(state.active_session().part.dimension_equations.at(id).at(d), "W/2");
    open_dimension_editor(SketchContext{state}, id, d);
    // The editor puts the equals sign back in front of the stored W/2, so pressing Enter on what
    // it shows means the same binding again.
    EXPECT_EQ(sketch_tab_state(state.active_session()).dimensions.editor->text, "=W/2");
    const std::size_t bound = steps();

    // An unchanged edit counts as success and returns true, but adds no undo step.
    EXPECT_TRUE(edit_sketch_dimension(SketchContext{state}, id, d, "=W/2"));
    EXPECT_EQ(state.status_text, "Dimension unchanged");
    EXPECT_EQ(steps(), bound);

    // W/2 is 20 already, so the geometry does not move. The edit still counts as a change, because
    // the binding goes, and it gets its own step.
    EXPECT_TRUE(edit_sketch_dimension(SketchContext{state}, id, d, "20"));
    EXPECT_EQ(state.status_text.rfind("Dimension updated; the sketch is under defined (", 0), 0u) << state.status_text;
    EXPECT_FALSE(has_dimension_equation(state.active_session().part, id, d))
        << "the same value typed bare drops the binding";
    EXPECT_EQ(steps(), bound + 1);
}

TEST_F(DimensionEdit, ARefusedEditRecordsNothingAndKeepsItsReason) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    const ConstraintId d = dimension_line(l, {20, 0}, {20, 10});
    const std::size_t placed = steps();
    // Copied before the refused edits so that the geometry can be compared at the end.
    const sketch::Sketch before = sk();
    struct Case {
        std::string_view text;
        std::string_view status;
    };
    const Case cases[] = {
        {"2 ft", "Dimension input rejected: unknown unit 'ft'"},
        {"=", "Dimension input rejected: enter an expression after '='"},
        {"-1", "Dimension input rejected: length cannot be negative"},
        {"0", "Dimension input rejected: length must be greater than zero"},
    };
    for (const Case& c : cases) {
        // The refusals all come from reading the text, before the sketch is touched. The reason
        // goes to the status line and stays with the dimension state for the editor to show.
        EXPECT_FALSE(edit_sketch_dimension(SketchContext{state}, id, d, std::string(c.text)));
        EXPECT_EQ(state.status_text, c.status);
        EXPECT_EQ(sketch_tab_state(state.active_session()).dimensions.edit_error, std::string(c.status));
    }
    // Switched directly in the sketch, which records no step, so the count below still has to
    // equal placed.
    ASSERT_TRUE(sketch::set_dimension_driven(sk(), d, true));
    EXPECT_FALSE(edit_sketch_dimension(SketchContext{state}, id, d, "30"));
    EXPECT_EQ(state.status_text,
              "Dimension input rejected: this is a driven (reference) dimension — it reports what the geometry "
              "measures. Make it driving before typing a value");
    // A new id is in no sketch, so the edit is refused for the missing dimension and 30 is not the
    // reason.
    EXPECT_FALSE(edit_sketch_dimension(SketchContext{state}, id, ConstraintId::new_id(), "30"));
    EXPECT_EQ(state.status_text, "Dimension input rejected: sketch or dimension not found");
    EXPECT_EQ(steps(), placed);
    // Just the entities are compared, since the switch to driven above did change the rest of the
    // sketch.
    EXPECT_EQ(sk().entities, before.entities);
}

TEST_F(DimensionEdit, ASketchThatDoublesZoomsTheViewOutAndASmallChangeDoesNot) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    const ConstraintId d = dimension_line(l, {20, 0}, {20, 10});
    const double distance = state.active_session().camera.distance;
    // 48 / 40 = 1.2, too little growth to touch the camera.
    ASSERT_TRUE(edit_sketch_dimension(SketchContext{state}, id, d, "48"));
    EXPECT_EQ(state.active_session().camera.distance, distance) << "20 % more leaves the view";
    ASSERT_TRUE(edit_sketch_dimension(SketchContext{state}, id, d, "96"));
    // The factor comes from the size just before this edit: 96 / 48 = 2. Measured from the first
    // 40 it would be 2.4.
    EXPECT_NEAR(state.active_session().camera.distance, 2 * distance, 1e-6);
}

TEST(EditorPosition, StaysFourPointsInsideTheView) {
    const Rect view{{0, 0}, {400, 300}};
    // The left limit is 4, so -50 becomes 4. The lowest place for the top edge is 300 - 110 - 4 =
    // 186, so 500 becomes 186.
    EXPECT_EQ(clamp_editor_position(view, {-50, 500}, {220, 110}), (Pos2{4, 186}));
    EXPECT_EQ(clamp_editor_position(view, {100, 100}, {220, 110}), (Pos2{100, 100}));
    // Here the upper limit, 400 - 500 - 4 = -104, lies below the lower one of 4. The lower one
    // must win, which keeps the top left corner of the box in view.
    EXPECT_EQ(clamp_editor_position(view, {100, 100}, {500, 400}), (Pos2{4, 4}))
        << "a box too large keeps its corner in";
}

}  // namespace
}  // namespace cad::ui
