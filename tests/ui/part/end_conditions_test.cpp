// The extrude pages' condition choices: which end conditions each kind and direction offers (the
// stored one always listed), the code of every stored condition, and the Start and end-condition
// combo boxes driven through their accessible names: a pick reports its code, the current entry
// reports nothing, "Offset" always starts at 0 mm, and a closed box shows the stored condition
// even where it is not offered.
#include "ui/part/end_conditions.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Turns codes into display names, so the expected lists below can be written as the user reads
// them and a mismatch prints names instead of numbers. The order of the codes is kept, so
// comparing two lists also checks the order of their entries.
std::vector<std::string> names(const std::vector<int>& codes) {
    std::vector<std::string> out;
    for (int c : codes) out.emplace_back(end_condition_name(c));
    return out;
}
using Names = std::vector<std::string>;

TEST(EndConditions, OfferedChoicesPerKindAndDirection) {
    struct Case {
        bool cut;
        int direction;
        // The code of the stored condition. It can add an entry that kind and direction alone
        // would leave out: with code 3, "Up to Next", the first direction of a boss lists all
        // eight names, while with code 0 it lists seven.
        int current;
        Names offered;
    };
    // The names stand in the order of their codes, so a condition added to a shorter list has a
    // definite place: code 2 goes back between "Through All" and "Up To Vertex", not at the end.
    const Names all{"Blind",        "Through All",   "Through All - Both",  "Up to Next",
                    "Up To Vertex", "Up To Surface", "Offset From Surface", "Mid Plane"};
    const Case cases[] = {
        {true, 0, 0, all},
        {false,
         0,
         0,
         {"Blind", "Through All", "Through All - Both", "Up To Vertex", "Up To Surface", "Offset From Surface",
          "Mid Plane"}},
        {false, 1, 0, {"Blind", "Through All", "Up To Vertex", "Up To Surface", "Offset From Surface", "Mid Plane"}},
        {true,
         1,
         0,
         {"Blind", "Through All", "Up to Next", "Up To Vertex", "Up To Surface", "Offset From Surface", "Mid Plane"}},
        // A stored condition that would not be offered is still listed, in its place.
        {false,
         1,
         2,
         {"Blind", "Through All", "Through All - Both", "Up To Vertex", "Up To Surface", "Offset From Surface",
          "Mid Plane"}},
        {false, 0, 3, all},
    };
    // The cases carry no names, so the message prints kind, direction and current code to tell
    // which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(names(extrude_direction_options(c.cut, c.direction, c.current)), c.offered)
            << c.cut << " " << c.direction << " " << c.current;
}

TEST(EndConditions, EveryStoredConditionHasItsCode) {
    const std::pair<ExtrudeEnd, std::string_view> cases[] = {
        {extrude_end::Blind{}, "Blind"},
        {extrude_end::ThroughAllOneWay{}, "Through All"},
        {extrude_end::ThroughAll{}, "Through All - Both"},
        {extrude_end::UpToNext{}, "Up to Next"},
        {extrude_end::UpToVertex{}, "Up To Vertex"},
        {extrude_end::UpToFace{}, "Up To Surface"},
        {extrude_end::OffsetFromSurface{}, "Offset From Surface"},
        {extrude_end::MidPlane{}, "Mid Plane"},
    };
    // Goes from condition to code to name, so two conditions sharing a code, or a code naming the
    // wrong condition, would fail here.
    for (const auto& [end, name] : cases) EXPECT_EQ(end_condition_name(end_condition_code(end)), name);
    // Eight conditions fill the codes 0 to 7, so 8 and -1 are the nearest values outside. Both
    // give an empty name.
    EXPECT_EQ(end_condition_name(8), "");
    EXPECT_EQ(end_condition_name(-1), "");
}

// Opens the combo box named `box` and clicks its entry `entry`, one frame each.
void pick(TestUi& ui, const std::function<void(UiContext&)>& body, std::string_view box, std::string_view entry) {
    // The entries can be found only once the list is open, so the first click needs a frame of its
    // own before the second is requested. A failed ASSERT leaves this helper only; the calling
    // test goes on.
    ASSERT_TRUE(ui.request_click(box)) << box;
    ui.frame(body);
    ASSERT_TRUE(ui.request_click(entry)) << entry;
    ui.frame(body);
}

TEST(EndConditions, StartRowSwitchesAndAlwaysStartsAnOffsetAtZero) {
    TestUi ui;
    ExtrudeStart start = extrude_start::SketchPlane{};
    bool changed = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        // The section stands left of the || so that it is drawn in every frame. With the operands
        // swapped, a `changed` already true would skip the call and the row would vanish from the
        // page. The || also keeps a change reported in either of the two frames of a pick.
        changed = extrude_start_section(ctx, start) || changed;
        ImGui::End();
    };
    // Widgets can be looked up or clicked only after a frame has drawn them.
    ui.frame(body);
    EXPECT_EQ(ui.access().find_by_label("Start")->value, "Sketch Plane");

    pick(ui, body, "Start", "Offset");
    EXPECT_TRUE(changed);
    EXPECT_EQ(start, ExtrudeStart(extrude_start::Offset{0.0}));

    // A value other than 0, so that picking the current entry again would show if it reset the
    // offset.
    start = extrude_start::Offset{12.0};
    changed = false;
    pick(ui, body, "Start", "Offset");
    EXPECT_FALSE(changed) << "the current entry";
    EXPECT_EQ(start, ExtrudeStart(extrude_start::Offset{12.0}));

    pick(ui, body, "Start", "Sketch Plane");
    EXPECT_TRUE(changed);
    EXPECT_EQ(start, ExtrudeStart(extrude_start::SketchPlane{}));
    changed = false;
    pick(ui, body, "Start", "Offset");
    EXPECT_EQ(start, ExtrudeStart(extrude_start::Offset{0.0})) << "the earlier 12 mm is not brought back";
}

TEST(EndConditions, ComboListsTheOfferedCodesAndReportsANewPick) {
    TestUi ui;
    std::vector<int> offered{0, 7};
    int current = 2;
    std::optional<int> picked;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        // `picked` is written only when the combo box reports something, so a pick outlasts later
        // frames until the test resets it. `offered` and `current` are captured by reference, and
        // changing them takes effect in the next frame.
        if (auto p = end_condition_help(ctx, "End condition", "extrude_end_condition",
                                        end_condition_combo_width(ctx, offered), offered, current))
            picked = p;
        ImGui::End();
    };
    ui.frame(body);
    const AccessNode* box = ui.access().find_by_label("End condition");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->value, "Through All - Both") << "the stored condition, though not offered";

    ASSERT_TRUE(ui.request_click("End condition"));
    ui.frame(body);
    EXPECT_TRUE(ui.access().find_by_label("Blind"));
    EXPECT_TRUE(ui.access().find_by_label("Mid Plane"));
    // "Through All - Both" is still the value shown by the box, but the lookup goes by label, so
    // it would be found only as an entry of the list.
    for (std::string_view other : {"Through All", "Through All - Both", "Up To Surface"})
        EXPECT_FALSE(ui.access().find_by_label(other)) << other;
    ASSERT_TRUE(ui.request_click("Mid Plane"));
    ui.frame(body);
    // The code is reported, not the position in the list: "Mid Plane" is the second entry offered,
    // yet the result is 7.
    EXPECT_EQ(picked, std::optional(7));

    current = 7;
    picked.reset();
    pick(ui, body, "End condition", "Mid Plane");
    EXPECT_EQ(picked, std::nullopt) << "the current entry reports nothing";
}

TEST(EndConditions, ComboIsAsWideAsItsWidestOfferedName) {
    TestUi ui;
    // The widths are taken inside a frame because they depend on ImGui's current font and style.
    ui.frame([](UiContext& ctx) {
        const std::vector<int> narrow{0}, wide{0, 6};
        const float blind = end_condition_combo_width(ctx, narrow);
        const float offset = end_condition_combo_width(ctx, wide);
        EXPECT_GT(blind, 12.0f + ImGui::GetFrameHeight());
        EXPECT_GT(offset, blind) << "\"Offset From Surface\" is wider than \"Blind\"";
    });
}

}  // namespace
}  // namespace cad::ui
