// The pages' shared rows, driven headless through their accessible names: length rows show and
// read the display unit while the value stays in millimetres, clamp what is typed to their range
// and treat a stored value outside it by their kind; a disabled row takes nothing; the angle row
// clamps edits to its range, even a range of one value; the flange's "Length from" lists the
// legacy measure only while it is the value; the Hem section starts each type from its own
// defaults under its two headings; the datum switch records one undo step.
#include "ui/part/feature_rows.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>

#include "app_fixture.h"
#include "document/bodies.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "support/label_fonts.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

using Body = std::function<void(UiContext&)>;

// Moves the rows into the returned closure, but what those rows capture by reference must outlive
// every frame the body is passed to. The fixed position and size keep the page in the same place
// from frame to frame, and NoSavedSettings keeps ImGui from storing the window's layout.
Body in_page(std::function<void(UiContext&)> rows) {
    return [rows = std::move(rows)](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 700));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
        rows(ctx);
        ImGui::End();
    };
}

std::string shown(TestUi& ui, std::string_view label) {
    const AccessNode* n = ui.access().find_by_label(label);
    return n && n->value ? *n->value : std::string("<none>");
}

TEST(LengthRows, ShowAndReadTheDisplayUnit) {
    struct Case {
        UnitSystem units;
        double mm;
        std::string text;
        std::string typed;
        double stored;
    };
    // Each case goes through the unit in both directions: 10 mm / 25.4 is shown as 0.3937 in, and
    // a typed 1.5 is read as inches, 1.5 * 25.4 = 38.1 mm.
    const Case cases[] = {
        {UnitSystem::Feet, 304.8, "1 ft", "2", 609.6},
        {UnitSystem::Inches, 10.0, "0.3937 in", "1.5", 38.1},
        {UnitSystem::Millimeters, 12.5, "12.5 mm", "3", 3.0},
        {UnitSystem::Centimeters, 30.0, "3 cm", "0.25", 2.5},
    };
    for (const Case& c : cases) {
        TestUi ui;
        double value = c.mm;
        bool changed = false;
        const Body body = in_page([&](UiContext& ctx) { changed = pm_length_row(ctx, "Distance", value, c.units); });
        // The first frame fills the accessible tree that the lookup and the request need; the
        // typed text reaches the value in the frame after the request.
        ui.frame(body);
        EXPECT_EQ(shown(ui, "Distance"), c.text);
        EXPECT_FALSE(changed);
        ASSERT_TRUE(ui.request_set_value("Distance", c.typed));
        ui.frame(body);
        EXPECT_TRUE(changed) << c.text;
        EXPECT_NEAR(value, c.stored, 1e-9) << c.text;
    }
}

// The three kinds differ in what showing alone does. The plain and signed rows leave an outside
// value as stored, while the positive row pulls it to the nearer limit: 0.05 becomes 0.1 and 3e6
// becomes 1,000,000.
TEST(LengthRows, RangesAndStoredValuesOutsideThem) {
    using Row = bool (*)(UiContext&, std::string_view, double&, UnitSystem, bool);
    struct Case {
        const char* name;
        Row row;
        double stored;
        double after_showing;  // what the row leaves before anything is typed
        const char* typed;
        double after_typing;
    };
    const Case cases[] = {
        // A typed value outside the range is refused: the value stays what it was.
        {"length", &pm_length_row, -3.0, -3.0, "2000000", -3.0},
        {"length", &pm_length_row, 5.0, 5.0, "-4", 5.0},
        {"length", &pm_length_row, 5.0, 5.0, "0", 0.0},
        {"positive", &pm_positive_length_row, 0.05, 0.1, "0", 0.1},
        {"positive", &pm_positive_length_row, 3e6, 1'000'000.0, "2000000", 1'000'000.0},
        {"positive", &pm_positive_length_row, 3.0, 3.0, "0.5", 0.5},
        {"signed", &pm_signed_length_row, -3e6, -3e6, "-2000000", -3e6},
        {"signed", &pm_signed_length_row, 1.0, 1.0, "-7", -7.0},
    };
    for (const Case& c : cases) {
        // A new TestUi for each case, since the cases share the label "Depth" and must not inherit
        // widget state from one another.
        TestUi ui;
        double value = c.stored;
        bool changed = false;
        const Body body =
            in_page([&](UiContext& ctx) { changed = c.row(ctx, "Depth", value, UnitSystem::Millimeters, true); });
        ui.frame(body);
        EXPECT_EQ(value, c.after_showing) << c.name << " " << c.stored;
        // A correction made by showing has to be reported as a change, and a value left alone must
        // not be: 0.05 to 0.1 reports true, -3 kept at -3 reports false.
        EXPECT_EQ(changed, c.after_showing != c.stored) << c.name << " " << c.stored;
        ASSERT_TRUE(ui.request_set_value("Depth", c.typed));
        ui.frame(body);
        EXPECT_EQ(value, c.after_typing) << c.name << " " << c.typed;
    }
}

TEST(LengthRows, ADisabledRowKeepsItsValue) {
    TestUi ui;
    double value = 10.0;
    bool changed = false;
    const Body body = in_page(
        [&](UiContext& ctx) { changed = pm_length_row(ctx, "Distance 2", value, UnitSystem::Millimeters, false); });
    ui.frame(body);
    EXPECT_TRUE(ui.access().find_by_label("Distance 2")->disabled);
    // The request's answer is not checked here, because what counts is that the value stays 10
    // whether or not the request is taken.
    ui.request_set_value("Distance 2", "25");
    ui.frame(body);
    EXPECT_FALSE(changed);
    EXPECT_EQ(value, 10.0);
    EXPECT_EQ(shown(ui, "Distance 2"), "10 mm");
}

TEST(AngleRow, EditsAreClampedToTheRangeWithANoteAndAStoredValueOutsideStays) {
    TestUi ui;
    double fixed = 90.0, wide = 400.0;
    bool changed = false;
    // Only the "Bend angle" row feeds the flag, so edits to "Angle" cannot disturb the check on
    // the one-value range.
    const Body body = in_page([&](UiContext& ctx) {
        changed = pm_angle_row(ctx, "Bend angle", fixed, 90.0, 90.0);
        pm_angle_row(ctx, "Angle", wide, 0.1, 360.0);
    });
    ui.frame(body);
    EXPECT_EQ(wide, 400.0) << "shown, not corrected";
    EXPECT_EQ(shown(ui, "Bend angle"), "90°");
    // 120 is clamped to 90, which is the value already held, so the row must report no change.
    ui.request_set_value("Bend angle", "120");
    ui.frame(body);
    EXPECT_EQ(fixed, 90.0);
    EXPECT_FALSE(changed);

    // Drag the one-value field: it cannot move.
    ui.frame(body);
    const AccessNode* node = ui.access().find_by_label("Bend angle");
    ASSERT_TRUE(node && node->bounds);
    const Pos2 at{static_cast<float>((node->bounds->left + node->bounds->right) / 2),
                  static_cast<float>((node->bounds->top + node->bounds->bottom) / 2)};
    // The press gets a frame of its own at the field's centre before the pointer moves, so that
    // the field is held when the drag begins.
    ui.move(at).press(at);
    ui.frame(body);
    // Moves 15 pixels a frame, up to 60, and checks after each step, so a value that slipped
    // during the drag and came back on release would also fail.
    for (int i = 1; i <= 4; ++i) {
        ui.move({at.x + 15.0f * static_cast<float>(i), at.y});
        ui.frame(body);
        EXPECT_EQ(fixed, 90.0);
    }
    ui.release({at.x + 60.0f, at.y});
    ui.frame(body);
    EXPECT_EQ(fixed, 90.0);

    // The text may carry the degree sign. This edit also brings the stored 400 into the range for
    // the first time.
    ui.request_set_value("Angle", "45°");
    ui.frame(body);
    EXPECT_EQ(wide, 45.0);
    // Zero lies below the lower limit, so 0.1 is stored and the note appears under an accessible
    // label of its own.
    ui.request_set_value("Angle", "0");
    ui.frame(body);
    EXPECT_EQ(wide, 0.1);
    EXPECT_TRUE(ui.access().find_by_label("Angle: 0° is outside 0.1° to 360°; 0.1° is used"));
}

// With inches, 25.4 mm shows as 1 and a typed -2 is stored as -50.8. Without a unit the number is
// stored as typed, and the direction is not normalised: it ends as (3.5, 0, 1).
TEST(VectorRow, ComponentsAreLengthsOnlyWithAUnit) {
    TestUi ui;
    Vec3 point{25.4, 0, 0}, direction{0, 0, 1};
    const Body body = in_page([&](UiContext& ctx) {
        pm_vector_row(ctx, "Axis point", point, UnitSystem::Inches);
        pm_vector_row(ctx, "Direction", direction, std::nullopt);
    });
    ui.frame(body);
    EXPECT_EQ(shown(ui, "Axis point X"), "1 in");
    EXPECT_EQ(shown(ui, "Direction Z"), "1");
    ui.request_set_value("Axis point Y", "-2");
    // Both requests are made before a single frame, which must apply them to their separate rows.
    ui.request_set_value("Direction X", "3.5");
    ui.frame(body);
    EXPECT_DOUBLE_EQ(point[1], -50.8);
    EXPECT_EQ(direction, (Vec3{3.5, 0, 1}));
}

TEST(LengthReference, TheLegacyMeasureIsListedOnlyWhileItIsTheValue) {
    TestUi ui;
    FlangeLengthReference ref = FlangeLengthReference::StraightWall;
    bool changed = false;
    // The call stands before "|| changed" so that the row is drawn in every frame; the other order
    // would skip it once the flag is true. The flag stays set over the later frames.
    const Body body = in_page(
        [&](UiContext& ctx) { changed = length_reference_help(ctx, ref, "edge_flange_length_ref") || changed; });
    ui.frame(body);
    EXPECT_EQ(shown(ui, "Length from"), "Straight wall (legacy)");
    // The entries are looked up only after a click has opened the list and another frame has drawn
    // it.
    ASSERT_TRUE(ui.request_click("Length from"));
    ui.frame(body);
    for (std::string_view entry : {"Outer Virtual Sharp", "Inner Virtual Sharp", "Tangent Bend"})
        EXPECT_TRUE(ui.access().find_by_label(entry)) << entry;
    EXPECT_TRUE(ui.access().find_by_label("Straight wall (legacy)"));
    ASSERT_TRUE(ui.request_click("Tangent Bend"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(ref, FlangeLengthReference::TangentBend);
    ASSERT_TRUE(ui.request_click("Length from"));
    ui.frame(body);
    // Finding a current entry first shows that the list is open, without which the missing legacy
    // entry would prove nothing.
    EXPECT_TRUE(ui.access().find_by_label("Outer Virtual Sharp"));
    const AccessNode* legacy = ui.access().find_by_label("Straight wall (legacy)");
    EXPECT_FALSE(legacy) << "no longer offered";
}

TEST(HemTypeAndSize, EachTypeStartsFromItsDefaultsAndShowsItsRows) {
    TestUi ui;
    double length = 8.0, gap = 0.5;
    // 250 and 2.0 differ from the rolled defaults of 270 and 1.0, so the test can tell kept values
    // from reset ones.
    HemType type = hem_type::Rolled{250.0, 2.0};
    HemPosition position = HemPosition::BendOutside;
    bool changed = false;
    const Body body = in_page([&](UiContext& ctx) {
        changed = hem_type_and_size(ctx, length, gap, type, position, UnitSystem::Millimeters);
    });
    ui.frame(body);
    EXPECT_EQ(shown(ui, "Angle"), "250°");
    EXPECT_FALSE(ui.access().find_by_label("Gap distance"));
    EXPECT_TRUE(cad::test::drawn_as_heading(ui, "Type and Size"));
    EXPECT_TRUE(cad::test::drawn_as_heading(ui, "Position"));

    ASSERT_TRUE(ui.request_click("Rolled"));
    ui.frame(body);
    EXPECT_FALSE(changed) << "the current type keeps its values";
    EXPECT_EQ(type, HemType(hem_type::Rolled{250.0, 2.0}));

    ASSERT_TRUE(ui.request_click("Closed"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(type, HemType(hem_type::Closed{}));
    // The click was taken in the previous frame; this one draws the rows for the new type before
    // they are looked up.
    ui.frame(body);
    EXPECT_FALSE(ui.access().find_by_label("Angle"));
    // The length lives outside the type, so changing the type leaves it at 8.
    EXPECT_EQ(shown(ui, "Length"), "8 mm");

    ASSERT_TRUE(ui.request_click("Rolled"));
    ui.frame(body);
    EXPECT_EQ(type, HemType(hem_type::Rolled{270.0, 1.0})) << "the edited 250 degrees is not remembered";
    ASSERT_TRUE(ui.request_click("Tear Drop"));
    ui.frame(body);
    EXPECT_EQ(type, HemType(hem_type::TearDrop{200.0, 1.0}));

    ASSERT_TRUE(ui.request_click("Open"));
    ui.frame(body);
    // The first frame takes the click on "Open"; this second one makes sure the gap row is there
    // for the request below.
    ui.frame(body);
    ASSERT_TRUE(ui.request_set_value("Gap distance", "1.25"));
    ui.frame(body);
    EXPECT_EQ(gap, 1.25);

    ASSERT_TRUE(ui.request_click("Material inside"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(position, HemPosition::MaterialInside);
}

TEST(DatumVisibleToggle, OneUndoStepPerToggle) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    // Nothing in the part is stored under this new id, so the switch starts from the default,
    // visible.
    const FeatureId datum = FeatureId::new_id();
    TestUi ui;
    const Body body = in_page([&](UiContext& ctx) { datum_visible_toggle(ctx, state.active_session(), datum); });
    ui.frame(body);
    ASSERT_TRUE(ui.access().find_by_label("Visible"));
    EXPECT_EQ(ui.access().find_by_label("Visible")->toggled, std::optional(true)) << "shown while nothing is stored";
    ASSERT_TRUE(ui.request_click("Visible"));
    ui.frame(body);
    EXPECT_FALSE(is_datum_visible(state.active_session().part, datum));
    // Stops the test on a wrong count, because back() on an empty list would be undefined.
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, kToggleDatumVisibilityLabel);
    ui.frame(body);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), 1u)
        << "a frame without a click records nothing";
}

}  // namespace
}  // namespace cad::ui
