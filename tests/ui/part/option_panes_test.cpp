// The option panes of the Chamfer, Draft and Split Line pages and the property editor's option
// lists, in a real frame:
// - the pull direction's name: an axis once normalised, else its components to three decimals
//   (the zero vector matches no axis); "Reverse direction" negates exactly, so twice restores;
// - the X/Y/Z pull buttons highlight any parallel direction (either sense, and the zero vector
//   for all three) and a click sets the unit axis;
// - the plane buttons store their standard plane index, the chamfer type and split type write
//   their choice, the projection buttons name their sketches;
// - the lists: the legacy flange measure is listed only while current, a click on the current
//   end condition writes and reports nothing, other picks report the change; the closed bend
//   position and offset measure boxes name the entry their list marks.
#include "ui/part/option_panes.h"
#include "ui/part/option_lists.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <vector>

#include "ui/kit/accessibility.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/end_conditions.h"

namespace cad::ui {
namespace {

class OptionPanes : public ::testing::Test {
protected:
    void SetUp() override { install_fonts(ui.ctx()); }
    void frame(const std::function<void(UiContext&)>& body) {
        last = body;
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            body(ctx);
            ImGui::End();
        });
    }
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame(last);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    TestUi ui;
    std::function<void(UiContext&)> last;
};

TEST(PullDirectionName, AxesAndOtherDirections) {
    const std::pair<Vec3, std::string_view> cases[] = {
        {{0, 0, 5}, "+Z"},
        {{-2, 0, 0}, "-X"},
        {{0, -1, 0}, "-Y"},
        {{0.6, 0, 0.8}, "(0.600, 0.000, 0.800)"},
        {{0, 0, 0}, "(0.000, 0.000, 0.000)"},
        {{1, 1e-5, 0}, "(1.000, 0.000, 0.000)"},
        {{1, 1e-8, 0}, "+X"},
    };
    for (const auto& [direction, name] : cases)
        EXPECT_EQ(pull_direction_name(direction), name) << direction[0] << " " << direction[1] << " " << direction[2];
}

TEST_F(OptionPanes, ReverseToggleNegatesExactlyAndNamesThePull) {
    Vec3 direction{0.1, -0.7, 0.3};
    const Vec3 start = direction;
    bool reversed = false, changed = false;
    const auto body = [&](UiContext& ctx) {
        reverse_direction_toggle(ctx, reversed, direction, changed, std::optional<Vec3>(Vec3{0, 0, -3}));
    };
    frame(body);
    EXPECT_TRUE(node("Pull direction -Z"));
    click("Reverse direction");
    EXPECT_TRUE(changed);
    EXPECT_EQ(direction, (Vec3{-0.1, 0.7, -0.3}));
    reversed = true;
    frame(body);
    click("Reverse direction");
    EXPECT_EQ(direction, start) << "negation is exact";

    changed = false;
    frame([&](UiContext& ctx) { reverse_direction_toggle(ctx, false, direction, changed, std::nullopt); });
    for (const AccessNode& n : ui.access().nodes()) EXPECT_FALSE(n.label.starts_with("Pull direction")) << n.label;
}

TEST_F(OptionPanes, AxisButtonsHighlightParallelDirectionsAndSetTheUnitAxis) {
    Vec3 current{0, 0, -1};
    std::optional<Vec3> picked;
    const auto body = [&](UiContext& ctx) { pull_direction_axis_buttons(ctx, current, picked); };
    frame(body);
    EXPECT_EQ(node("Z")->selected, std::optional(true));
    EXPECT_EQ(node("X")->selected, std::optional(false));
    click("Z");
    EXPECT_EQ(picked, std::optional(Vec3{0, 0, 1}));

    current = {0, 0, 0};
    frame(body);
    for (std::string_view axis : {"X", "Y", "Z"}) EXPECT_EQ(node(axis)->selected, std::optional(true)) << axis;
    EXPECT_TRUE(parallel_to_axis({0, 0, -2}, 2));
    EXPECT_FALSE(parallel_to_axis({0, 1e-6, 1}, 2));
}

TEST_F(OptionPanes, ChoiceRowsWriteTheirValues) {
    bool distance_distance = true;
    std::uint8_t neutral = kNoPlanePicked, split_mode = 0, splitting = kNoPlanePicked;
    std::optional<SketchId> picked_sketch;
    const SketchId a = SketchId::new_id(), b = SketchId::new_id();
    const std::vector<SketchCandidate> candidates{{a, "Sketch1"}, {b, "Sketch2"}};
    const auto body = [&](UiContext& ctx) {
        chamfer_type_choice(ctx, distance_distance);
        neutral_plane_buttons(ctx, neutral);
        split_line_type_choice(ctx, split_mode);
        projection_sketch_buttons(ctx, candidates, b, picked_sketch);
    };
    frame(body);
    EXPECT_EQ(node("Distance Distance")->selected, std::optional(true));
    EXPECT_EQ(node("Use Sketch2")->selected, std::optional(true));
    EXPECT_EQ(node("Use Sketch1")->selected, std::optional(false));
    click("Angle Distance");
    EXPECT_FALSE(distance_distance);
    click("Silhouette");
    EXPECT_EQ(split_mode, 2);
    click("Use Sketch1");
    EXPECT_EQ(picked_sketch, std::optional(a));

    // The neutral plane buttons come first: "Front Plane" is theirs, with its hover text.
    const AccessNode* front = node("Front Plane");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->description, "Use Front Plane as the neutral plane");
    click("Front Plane");
    EXPECT_EQ(neutral, 2);

    frame([&](UiContext& ctx) { standard_plane_rows(ctx, std::uint8_t{1}, splitting); });
    EXPECT_EQ(node("Right Plane")->selected, std::optional(true));
    EXPECT_EQ(node("Top Plane")->selected, std::optional(false));
    EXPECT_EQ(splitting, kNoPlanePicked);
    click("Top Plane");
    EXPECT_EQ(splitting, 0);
}

TEST_F(OptionPanes, FlangeLengthReferenceOffersTheLegacyMeasureOnlyWhileCurrent) {
    FlangeLengthReference reference = FlangeLengthReference::StraightWall;
    bool changed = false;
    const auto body = [&](UiContext& ctx) { changed = flange_length_reference_list(ctx, reference) || changed; };
    frame(body);
    EXPECT_TRUE(node("Straight wall (legacy)"));
    EXPECT_EQ(node("Straight wall (legacy)")->selected, std::optional(true));
    click("Tangent Bend");
    EXPECT_TRUE(changed);
    EXPECT_EQ(reference, FlangeLengthReference::TangentBend);
    frame(body);
    EXPECT_FALSE(node("Straight wall (legacy)")) << "cannot be chosen again";
    EXPECT_TRUE(node("Outer Virtual Sharp"));
}

TEST_F(OptionPanes, ListsReportAChangeOnlyWhenTheValueChanges) {
    const std::vector<int> allowed{0, 1};
    int condition = 1;
    JogPosition position = JogPosition::BendCenterline;
    JogOffsetMeasure measure = JogOffsetMeasure::Outside;
    bool end_changed = false, position_changed = false, measure_changed = false;
    const auto body = [&](UiContext& ctx) {
        if (const auto picked = end_condition_choice_list(ctx, allowed, condition)) {
            condition = *picked;
            end_changed = true;
        }
        position_changed = bend_position_list(ctx, position) || position_changed;
        measure_changed = jog_offset_measure_list(ctx, measure) || measure_changed;
    };
    frame(body);
    EXPECT_FALSE(node("Up to Next")) << "not allowed here";
    click("Through All");
    EXPECT_FALSE(end_changed) << "the current condition";
    EXPECT_EQ(condition, 1);
    click("Blind");
    EXPECT_TRUE(end_changed);
    EXPECT_EQ(condition, 0);

    click("Material outside");
    EXPECT_TRUE(position_changed);
    EXPECT_EQ(position, JogPosition::MaterialOutside);
    click("Overall dimension");
    EXPECT_TRUE(measure_changed);
    EXPECT_EQ(measure, JogOffsetMeasure::Overall);
}

// The closed box names the value as the open list does: the entry the list marks is the one
// whose label the box shows, for every position and measure.
TEST_F(OptionPanes, ClosedBoxesNameTheEntryTheListMarks) {
    const auto each_marks_its_name = [&]<class T>(bool (*list)(UiContext&, T&), std::string_view (*name_of)(T),
                                                  std::initializer_list<T> values) {
        for (T value : values) {
            T variable = value;
            frame([&](UiContext& ctx) { list(ctx, variable); });
            const std::string name(name_of(value));
            SCOPED_TRACE(name);
            ASSERT_TRUE(node(name));
            EXPECT_EQ(node(name)->selected, std::optional(true));
        }
    };
    each_marks_its_name(&bend_position_list, &bend_position_name,
                        {JogPosition::BendCenterline, JogPosition::MaterialInside, JogPosition::MaterialOutside,
                         JogPosition::BendOutside});
    each_marks_its_name(&jog_offset_measure_list, &offset_measure_name,
                        {JogOffsetMeasure::Outside, JogOffsetMeasure::Inside, JogOffsetMeasure::Overall});
}

}  // namespace
}  // namespace cad::ui
