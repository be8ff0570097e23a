// The Revolve pages in a real toolkit frame:
// - Direction 2 keeps the two angles within a full turn when it is switched on;
// - Mid-Plane hides Reverse Direction and Angle 2 and disables Direction 2 (with the reason),
//   and switching to it clears Direction 2 for good; a Revolved Cut has no Merge result;
// - the Profile row notes a sketch without a closed contour; the Sketches: list offers the other
//   closed sketches and a click makes one the profile;
// - the Axis box asks the graphics area for edges; the axis row marks the command's own choice
//   as pre-selected; the Axes: list order; a click in it sets the axis; clearing the Profile box
//   drops a pre-selected axis, not a chosen one;
// - the angle takes typed text and a number sent by the test mode;
// - the direction section of an existing Revolve writes only what changed;
// - the profile plane page: the closed sketches no feature uses, and a plane choice that
//   replaces the selection and starts the profile sketch.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/command_page_drawing.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_commit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_revolve.h"
#include "ui/part/profile_commands.h"
#include "ui/part/revolve_pages.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {
namespace {

namespace choice = revolve_axis_choice;

// Drives the Revolve pages frame by frame through the accessibility tree: a test builds sketches
// in the active part, opens the command, draws a page, sends clicks or values by label and then
// checks both the command state and the nodes drawn. The tests share one application state and one
// toolkit context per fixture. A request takes effect only when a later frame is drawn, so each
// interaction is a draw, a request and another draw. Some tests write the command state directly
// to reach a starting point without going through the page.
class RevolvePage : public ::testing::Test {
protected:
    RevolvePage() { install_fonts(ui.ctx()); }

    // Adds a rectangle from (5, 0) to (15, 10), which lies wholly on one side of the sketch Y axis
    // and so can turn about it. The optional centerline runs along that axis, and its id is kept
    // in the fixture, where a later call with a centerline overwrites it.
    SketchId closed_sketch(std::string name, bool with_centerline = false) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {5, 0}, {15, 10});
        if (with_centerline)
            centerline = sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {0, 10}}, true, false});
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    }
    // A single line from (0, 0) to (5, 5) encloses nothing, so this sketch has no closed contour
    // to offer as a profile.
    SketchId open_sketch(std::string name) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {5, 5}}, false, false});
        return add_sketch(state.active_session().part,
                          SketchNode{std::move(name), std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    }
    RevolvePm& open(const SketchId& profile, bool cut = false) {
        EXPECT_TRUE(open_revolve_for_sketch(PartContext{state}, profile, cut)) << state.status_text;
        return *open_revolve_state(part_live_tab(state.active_session().wings));
    }
    // Looks the state up afresh on every call, so checks made after a frame read what the command
    // holds now and not a reference taken before the page ran.
    RevolvePm& pm() { return *open_revolve_state(part_live_tab(state.active_session().wings)); }

    // Draws exactly one frame. The window has a fixed place and is 1000 pixels high to give the
    // rows room, and it saves no settings, so one run cannot affect the layout of the next.
    void draw(const std::function<void(UiContext&, AppState&)>& page = cad::test::revolve_page) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 1000));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
            page(ctx, state);
            ImGui::End();
        });
    }
    void click(std::string_view label,
               const std::function<void(UiContext&, AppState&)>& page = cad::test::revolve_page) {
        // The first frame puts the label into the tree so that the request can find it; the second
        // frame is the one that handles the click.
        draw(page);
        ASSERT_TRUE(ui.request_click(label)) << label;
        draw(page);
    }
    // Opens the drop-down and picks the entry.
    void choose(std::string_view combo, std::string_view entry,
                const std::function<void(UiContext&, AppState&)>& page = cad::test::revolve_page) {
        click(combo, page);
        // The entries exist only once the list is open, so the entry is requested after the frame
        // in which the click on the combo was handled.
        ASSERT_TRUE(ui.request_click(entry)) << entry;
        draw(page);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // The labels drawn after `from` and before `to`, in order.
    std::vector<std::string> labels_between(std::string_view from, std::string_view to) {
        // The end label is tested first and neither end is included. If the start label is
        // missing, or the end label comes before it, the result is empty; if the end label is
        // missing, the list runs to the last node.
        std::vector<std::string> out;
        bool inside = false;
        for (const AccessNode& n : ui.access().nodes()) {
            if (n.label == to) break;
            if (inside) out.push_back(n.label);
            if (n.label == from) inside = true;
        }
        return out;
    }

    // Declared before the state that is built from it: members are constructed in this order and
    // destroyed in reverse, so the directory outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    SketchEntityId centerline;
};

TEST_F(RevolvePage, DirectionTwoKeepsBothAnglesWithinAFullTurn) {
    const SketchId profile = closed_sketch("Sketch1");
    struct Case {
        double angle, angle_2, expected;
    };
    // The first angle gives way to the second: 300 + 90 exceeds 360, so it becomes 360 - 90 = 270.
    // With 400 the remainder would be -40, so the angle stops at 1. 200 + 90 = 290 already fits
    // and stays as it was.
    for (const Case c : {Case{300, 90, 270}, Case{300, 400, 1}, Case{200, 90, 200}}) {
        RevolvePm& p = open(profile);
        p.angle = c.angle;
        p.angle_2 = c.angle_2;
        click("Direction 2");
        EXPECT_TRUE(pm().direction_2);
        EXPECT_DOUBLE_EQ(pm().angle, c.expected) << c.angle << " and " << c.angle_2;
        EXPECT_NE(node("Angle 2"), nullptr) << "Blind with Direction 2 shows the second angle";
        // Closes the command so that the next case opens a new one with Direction 2 off again;
        // otherwise the click would switch it off.
        cancel_property_manager(PartContext{state});
    }
}

// The angle takes a value given as text and one sent as a number, as the test mode sends it.
TEST_F(RevolvePage, TheAngleTakesValuesGivenAsTextOrNumber) {
    open(closed_sketch("Sketch1"));
    draw();
    ASSERT_TRUE(ui.request_set_value("Angle", "180"));
    draw();
    EXPECT_DOUBLE_EQ(pm().angle, 180);
    const AccessNode* field = nullptr;
    // The role is checked as well as the label, so that the number goes to the text field and not
    // to another node labelled Angle.
    for (const AccessNode& n : ui.access().nodes())
        if (n.label == "Angle" && n.role == AccessRole::TextInput) field = &n;
    ASSERT_NE(field, nullptr);
    // Bypasses the text helper and queues a double for the node's id, which covers the numeric
    // form of the request.
    ui.access().push_request({.target = field->id, .action = AccessAction::SetValue, .data = 90.5});
    draw();
    draw();
    EXPECT_DOUBLE_EQ(pm().angle, 90.5);
    // This sketch has no centerline, so no axis was pre-selected and one is set here for the
    // revolve to be built.
    pm().axis = choice::SketchAxis{true};
    const auto built = finish_revolve(pm(), pm_pick_context(state.active_session()));
    ASSERT_TRUE(built) << built.error();
    // The page holds degrees while the built feature holds radians: 90.5 degrees is about 1.5795.
    EXPECT_NEAR(built->angle, 90.5 * std::numbers::pi / 180, 1e-12);
}

TEST_F(RevolvePage, MidPlaneHidesTheOneSidedRowsAndClearsDirectionTwo) {
    const SketchId profile = closed_sketch("Sketch1");
    RevolvePm& p = open(profile);
    // Both one-sided options are switched on first, so that their rows are there to disappear and
    // Direction 2 has something to clear.
    p.direction_2 = true;
    p.reverse = true;
    draw();
    EXPECT_NE(node("Reverse Direction"), nullptr);
    EXPECT_NE(node("Angle 2"), nullptr);
    EXPECT_NE(node("Merge result"), nullptr);

    choose("End condition", "Mid-Plane");
    EXPECT_EQ(pm().end_condition, 1);
    EXPECT_FALSE(pm().direction_2);
    EXPECT_EQ(node("Reverse Direction"), nullptr);
    EXPECT_EQ(node("Angle 2"), nullptr);
    // Unlike the two hidden rows, Direction 2 stays on the page, because its description is where
    // the user reads why it cannot be used.
    ASSERT_NE(node("Direction 2"), nullptr);
    EXPECT_TRUE(node("Direction 2")->disabled);
    EXPECT_EQ(node("Direction 2")->description, "Mid-Plane already spans both sides of the sketch plane");

    choose("End condition", "Blind");
    EXPECT_EQ(pm().end_condition, 0);
    EXPECT_FALSE(pm().direction_2) << "switching back leaves Direction 2 cleared";
    EXPECT_FALSE(node("Direction 2")->disabled);
    cancel_property_manager(PartContext{state});

    open(profile, true);
    draw();
    EXPECT_EQ(node("Merge result"), nullptr) << "a Revolved Cut never offers it";
}

TEST_F(RevolvePage, TheProfileBoxAndItsSketches) {
    const SketchId first = closed_sketch("Sketch1");
    const SketchId second = closed_sketch("Sketch2");
    open_sketch("Sketch3");
    open(first);
    EXPECT_TRUE(pm().axis_box_active) << "no centerline to pre-select: the axis is asked for next";
    click("Profile");
    EXPECT_FALSE(pm().axis_box_active) << "a click on the title activates the box";
    draw();
    ASSERT_NE(node("Sketch1"), nullptr);
    EXPECT_EQ(node("Sketch1")->description, "") << "a closed profile has no note";
    // Sketch1 is missing because it is the current profile, and Sketch3 because it is open.
    EXPECT_EQ(labels_between("Sketches:", "Axis of Revolution"), std::vector<std::string>{"Sketch2"})
        << "the other closed sketches only";

    click("Sketch2");
    EXPECT_EQ(pm().profile, second);
    EXPECT_TRUE(state.status_text.starts_with("Revolve: profile Sketch2")) << state.status_text;

    // The profile loses its closed contour: the row stays, with the note.
    sketch::Sketch& s = state.active_session().part.sketches.at(second).sketch;
    // Deleting the lines breaks the rectangle's contour while the sketch stays in the part, so the
    // profile still refers to an existing sketch.
    std::erase_if(s.entities, [](const auto& e) { return std::holds_alternative<sketch::Line>(e.second.geo); });
    pm().axis_box_active = false;
    draw();
    ASSERT_NE(node("Sketch2"), nullptr);
    EXPECT_EQ(node("Sketch2")->description, "No closed contour");
}

TEST_F(RevolvePage, TheAxisBoxAndItsList) {
    const SketchId profile = closed_sketch("Sketch1", true);
    sketch::Sketch& s = state.active_session().part.sketches.at(profile).sketch;
    // A second centerline away from the origin, so its label has to give its position, x = 30 mm,
    // and not name a sketch axis.
    const SketchEntityId far = sketch::add_entity(s, sketch::Entity{sketch::Line{{30, 0}, {30, 10}}, true, false});
    const FeatureId axis = insert_feature_node(state.active_session().part, "Axis1", ReferenceAxis{});
    const FeatureId hidden = insert_feature_node(state.active_session().part, "Axis2", ReferenceAxis{});
    find_feature(state.active_session().part, hidden)->suppressed = true;

    open(profile);
    EXPECT_EQ(pm_command_pick_filter(part_live_tab(state.active_session().wings)), std::nullopt)
        << "the Profile box takes sketches: no filter";
    pm().axis_box_active = true;
    EXPECT_EQ(pm_command_pick_filter(part_live_tab(state.active_session().wings)), PickFilter::Edges)
        << "the Axis box asks for edges";
    draw();
    ASSERT_NE(node("Centerline: sketch Y axis (vertical through origin) (pre-selected)"), nullptr);
    const std::vector<std::string> axes = labels_between("Axes:", "Or pick a straight edge in the graphics area.");
    // Nine entries: two centerlines, the four sides of the rectangle, the two sketch axes and the
    // one reference axis that is not suppressed.
    ASSERT_EQ(axes.size(), 9u);
    EXPECT_EQ(axes[0], "Centerline: sketch Y axis (vertical through origin)");
    EXPECT_EQ(axes[1], "Centerline: vertical line at x = 30 mm");
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(axes[i].starts_with("Line: ")) << axes[i];
    EXPECT_TRUE(std::is_sorted(axes.begin() + 2, axes.begin() + 6)) << "the other lines by label";
    EXPECT_EQ(axes[6], "Sketch X axis");
    EXPECT_EQ(axes[7], "Sketch Y axis");
    EXPECT_EQ(axes[8], "Axis1") << "the suppressed axis is left out";

    click("Centerline: vertical line at x = 30 mm");
    // The choice is kept as the sketch id plus the line's id, not as the label shown in the list.
    EXPECT_EQ(pm().axis, RevolveAxisChoice(choice::SketchLine{profile, far}));
    // Clicking an entry makes the axis the user's own, and this flag decides whether clearing the
    // profile further down keeps it.
    EXPECT_FALSE(pm().axis_preselected);
    EXPECT_EQ(state.status_text, "Revolve: axis of revolution Centerline: vertical line at x = 30 mm");
    EXPECT_NE(node("Centerline: vertical line at x = 30 mm"), nullptr) << "no longer marked pre-selected";

    // Clearing the profile keeps the chosen axis.
    click("Remove Sketch1 from Profile");
    EXPECT_FALSE(pm().profile);
    EXPECT_TRUE(pm().axis);
    EXPECT_FALSE(pm().axis_box_active);
    (void)axis;
}

TEST_F(RevolvePage, ClearingTheProfileDropsAPreSelectedAxis) {
    const SketchId profile = closed_sketch("Sketch1", true);
    open(profile);
    // The centerline was chosen by the command itself on opening, which is the condition for it to
    // go along with the profile.
    ASSERT_TRUE(pm().axis_preselected);
    click("Remove Sketch1 from Profile");
    EXPECT_FALSE(pm().profile);
    EXPECT_FALSE(pm().axis);
    draw();
    // With no profile set, Sketch1 is no longer left out as the current one and can be picked
    // again.
    EXPECT_EQ(labels_between("Sketches:", "Axis of Revolution"), std::vector<std::string>{"Sketch1"});
    pm().axis_box_active = true;
    draw();
    EXPECT_EQ(labels_between("Axes:", "Or pick a straight edge in the graphics area.").front(), "Sketch X axis")
        << "without a profile the list starts at the sketch's own axes";
}

TEST_F(RevolvePage, TheDirectionSectionOfAnExistingRevolve) {
    RevolveDirection direction = revolve_direction::OneDirection{};
    bool changed = false;
    // The section is called on the left of the || so that it is drawn in every frame; the other
    // way round, a true flag would skip the call. The flag also keeps a change reported in an
    // earlier frame, as one click draws several.
    const auto section = [&](UiContext& ctx, AppState&) { changed = revolve_angle_section(ctx, direction) || changed; };
    draw(section);
    EXPECT_EQ(node("Angle 2"), nullptr);
    EXPECT_FALSE(changed) << "drawing alone writes nothing";

    click("Direction 2", section);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(std::holds_alternative<revolve_direction::TwoDirections>(direction));
    EXPECT_NEAR(std::get<revolve_direction::TwoDirections>(direction).angle_2, std::numbers::pi / 2, 1e-12)
        << "a second direction starts at 90 degrees";
    EXPECT_NE(node("Angle 2"), nullptr);

    // Reset before each step, since the flag otherwise stays true from the step before and would
    // prove nothing.
    changed = false;
    choose("End condition", "Mid-Plane", section);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(std::holds_alternative<revolve_direction::MidPlane>(direction));
    EXPECT_TRUE(node("Direction 2")->disabled);
    EXPECT_EQ(node("Angle 2"), nullptr);

    changed = false;
    choose("End condition", "Blind", section);
    // Leaving Mid-Plane gives a single direction, not the two directions that were set before it.
    EXPECT_TRUE(std::holds_alternative<revolve_direction::OneDirection>(direction));
}

TEST_F(RevolvePage, TheProfilePlanePage) {
    const SketchId used = closed_sketch("Sketch1");
    ExtrudeBoss boss;
    // The extrusion refers to Sketch1, which makes it a used sketch although its contour is
    // closed.
    boss.sketch = used;
    insert_feature_node(state.active_session().part, "Extrude1", boss);
    open_sketch("Sketch2");
    ASSERT_TRUE(begin_revolve(state, false));
    ASSERT_TRUE(state.active_session().part_mode->panel_edit.profile_step &&
                state.active_session().part_mode->panel_edit.profile_step->waiting_for_pick());
    draw(new_sketch_plane_page);
    EXPECT_NE(node("Select a plane or a planar face to sketch the revolve profile on."), nullptr);
    EXPECT_EQ(node("Or use a closed sketch"), nullptr) << "a used sketch and an open one are never offered";
    EXPECT_EQ(node("Use Sketch2"), nullptr);

    // Added while the page is waiting, so the next frame must pick it up: the list follows the
    // part as it is when drawn.
    const SketchId free = closed_sketch("Sketch3");
    draw(new_sketch_plane_page);
    EXPECT_NE(node("Or use a closed sketch"), nullptr);
    click("Use Sketch3", new_sketch_plane_page);
    ASSERT_NE(open_revolve_state(part_live_tab(state.active_session().wings)), nullptr) << state.status_text;
    EXPECT_EQ(pm().profile, free);
    cancel_property_manager(PartContext{state});

    // Starts the second run, a cut this time, with nothing selected, so no earlier selection can
    // influence how the command begins.
    state.active_session().selection.clear();
    ASSERT_TRUE(begin_revolve(state, true));
    // Puts in a selection that is not a plane, a feature id absent from the part and a used
    // sketch; the plane chosen below has to replace both for the sketch to start.
    state.active_session().selection = {SelectionItem::feature(FeatureId::new_id()), SelectionItem::sketch(used)};
    const std::size_t before = state.active_session().part.sketches.size();
    choose("Standard plane", "Top Plane", new_sketch_plane_page);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << "the profile sketch is started on the plane";
    // Exactly one sketch is added, and the checks that follow find it through the active sketch
    // id, lying on XY, the plane listed as Top Plane.
    ASSERT_EQ(state.active_session().part.sketches.size(), before + 1);
    ASSERT_TRUE(state.active_session().active_sketch);
    EXPECT_EQ(state.active_session().part.sketches.at(*state.active_session().active_sketch).plane,
              PlaneRef(plane_ref::Reference{RefPlane::XY}));
}

}  // namespace
}  // namespace cad::ui
