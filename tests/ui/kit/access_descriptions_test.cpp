/*
 * Checks the functions that turn widget state into accessible names, roles, values and enabled or
 * selected flags. Most tests pass literal arguments to a describe function and compare fields of
 * the description it returns, so they need no UI frame. The last test follows the whole path:
 * unique tab names are computed, buttons are drawn in a TestUi frame, describe_widget attaches a
 * description to each, and the table is then searched by label.
 */
#include "ui/kit/access_descriptions.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace cad::ui {
namespace {

TEST(AccessDescriptions, TabNamesNumberEveryTabThatSharesItsName) {
    struct Case {
        std::vector<std::string_view> names;
        std::vector<std::string> expected;
    };
    // The number is the tab's one-based position in the whole list, not a count among its
    // namesakes: in Bracket, Plate, Bracket the second Bracket has index 2 and becomes "Bracket
    // #3".
    const Case cases[] = {
        {{}, {}},
        {{"Part1"}, {"Part1"}},
        {{"Bracket", "Plate", "Bracket"}, {"Bracket #1", "Plate", "Bracket #3"}},
        {{"A", "A", "A"}, {"A #1", "A #2", "A #3"}},
        // A name that happens to look like a numbered one is not a duplicate of its base.
        {{"A #3", "A", "B"}, {"A #3", "A", "B"}},
    };
    for (const auto& c : cases) EXPECT_EQ(document_tab_unique_names(c.names), c.expected);

    // The close button is given the name that is already numbered, so tabs sharing a document name
    // still get distinct close buttons.
    const auto close = describe_document_tab_close("Bracket #3");
    EXPECT_EQ(close.name, "Close Bracket #3");
    EXPECT_FALSE(close.selected.has_value()) << "a plain button has no selected state";
    EXPECT_EQ(describe_document_tab("Plate", true).selected, true);
}

// The last argument says that the row already sits at the end the button would move it towards. A
// disabled button keeps its full name.
TEST(AccessDescriptions, ListRowButtonsAreDisabledAtTheEndsOnly) {
    EXPECT_FALSE(describe_list_move_up("Sketch1", "Profiles", true).enabled);
    EXPECT_TRUE(describe_list_move_up("Sketch1", "Profiles", false).enabled);
    EXPECT_FALSE(describe_list_move_down("Sketch1", "Profiles", true).enabled);
    EXPECT_EQ(describe_list_move_up("Sketch1", "Profiles", true).name, "Move Sketch1 up in Profiles");
    EXPECT_EQ(describe_list_move_down("Sketch1", "Profiles", false).name, "Move Sketch1 down in Profiles");
    const auto remove = describe_list_remove("Sketch1", "Profiles");
    EXPECT_EQ(remove.name, "Remove Sketch1 from Profiles");
    EXPECT_TRUE(remove.enabled);
}

TEST(AccessDescriptions, StateDependentNamesAndValues) {
    // The name tells what a click will do, so it changes with the state.
    EXPECT_EQ(describe_visibility_button(true).name, "Hide");
    EXPECT_EQ(describe_visibility_button(false).name, "Show");
    EXPECT_FALSE(describe_add_to_bar_button("Fillet", true).enabled);
    EXPECT_EQ(describe_add_to_bar_button("Fillet", false).name, "Add Fillet");
    EXPECT_EQ(describe_bar_chip("Fillet", true).name, "Fillet on the bar");
    // An empty selection still has a value to report, "0 selected".
    EXPECT_EQ(describe_selection_box("Edges", 0, true).current_value, "0 selected");
    EXPECT_EQ(describe_dimension_label("25.4", true).name, "Dimension 25.4");
    EXPECT_EQ(describe_relation_delete("Parallel3").name, "Delete relation Parallel3");
    EXPECT_EQ(describe_pattern_edit("LPattern1").name, "Edit pattern: LPattern1");

    // "Tangent" comes before "Equal" and the table has 14 kinds.
    EXPECT_EQ(describe_relation_badge(4, false)->name, "Tangent relation badge");
    EXPECT_EQ(describe_relation_badge(5, true)->name, "Equal relation badge");
    EXPECT_EQ(describe_relation_badge(13, true)->name, "Symmetric relation badge");
    // Indexes are zero-based, so 13 is the last valid one; 14 and -1 both give an empty optional
    // and are not clamped.
    EXPECT_FALSE(describe_relation_badge(14, false).has_value());
    EXPECT_FALSE(describe_relation_badge(-1, false).has_value());

    EXPECT_EQ(describe_document_kind_tile(2, false, false)->name, "Drawing");
    // A disabled tile is still described. Only an index past the last tile, such as 3, gives
    // nothing, whatever the flags say.
    EXPECT_FALSE(describe_document_kind_tile(2, false, false)->enabled);
    EXPECT_FALSE(describe_document_kind_tile(3, true, false).has_value());
}

TEST(AccessDescriptions, RolesOfTabsCombosAndAreas) {
    const auto tab = describe_command_manager_tab(kCommandManagerTabs[2], true);
    EXPECT_EQ(tab.role, WidgetKind::RadioButton);
    EXPECT_EQ(tab.name, "Sheet Metal");
    EXPECT_EQ(tab.selected, true);

    const auto step = describe_hole_wizard_step(1, false);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->role, WidgetKind::SelectableLabel);
    EXPECT_EQ(step->name, "Hole Wizard: Positions page");
    EXPECT_EQ(step->selected, false);
    EXPECT_FALSE(describe_hole_wizard_step(2, true).has_value());

    EXPECT_EQ(describe_area_image(kViewportImageName).role, WidgetKind::Image);
    EXPECT_EQ(access_role_of(describe_area_image(kDrawingCanvasName).role), AccessRole::Image);
}

TEST(AccessDescriptions, NamedViewChangeHasPreviousValueOnlyWhenItDiffers) {
    const auto changed = describe_named_view_name_change("Top detail", "View1");
    EXPECT_EQ(changed.role, WidgetKind::TextEdit);
    EXPECT_FALSE(changed.name.has_value()) << "the host's node label names the field";
    EXPECT_EQ(changed.current_value, "Top detail");
    EXPECT_EQ(changed.previous_value, "View1");
    EXPECT_EQ(changed.hint, "");
    // Equal texts leave previous_value empty, so its presence alone shows that the name changed.
    EXPECT_FALSE(describe_named_view_name_change("View1", "View1").previous_value.has_value());
}

TEST(AccessDescriptions, ADirtyTabIsNamedWithoutItsMark) {
    // The visible text carries the unsaved mark; the node is named from the description.
    TestUi ui;
    const std::vector<std::string_view> docs{"Bracket", "Bracket"};
    ui.frame([&](UiContext& ctx) {
        const auto names = document_tab_unique_names(docs);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The ## suffix keeps the two ImGui ids apart while both buttons show the same text,
            // "Bracket *".
            const Response r = button(ctx, fmt::format("{} *##tab{}", docs[i], i));
            // This has to follow the button call, whose response it needs; the described name then
            // stands in the node in place of the visible text.
            describe_widget(ctx, r, [&] { return describe_document_tab(names[i], i == 0); });
        }
    });
    ASSERT_NE(ui.access().find_by_label("Bracket #1"), nullptr);
    ASSERT_NE(ui.access().find_by_label("Bracket #2"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Bracket #1")->selected, true);
    EXPECT_EQ(ui.access().find_by_label("Bracket #2")->selected, false);
    EXPECT_EQ(ui.access().find_by_label("Bracket *"), nullptr);
}

}  // namespace
}  // namespace cad::ui
