// The shortcut-bar customiser's rules: adding (never twice, to a row or a new row), removing
// (an emptied row goes), the four moves with the ones that cannot happen, the command list's
// filter, opening the window on a bar, and the window's controls: the chips are the bar's icons,
// each a 16-point square that picks its command, and each of the four bar buttons takes its own
// pointer clicks.
#include "ui/commands/bar_customiser.h"

#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_registry.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

using K = CommandKind;
constexpr AppCommand A = K::Undo, B = K::Redo, C = K::Save, D = K::Open;

TEST(BarEdit, AddRemoveAndMoveFollowTheirRules) {
    using Dir = MoveDirection;
    struct Case {
        std::string_view name;
        CommandRows before;
        ShortcutBarEdit edit;
        bool changed;
        CommandRows after;
    };
    const Case cases[] = {
        {"add to a new row", {{A}}, AddToNewRow{B}, true, {{A}, {B}}},
        {"add to a row", {{A}, {B}}, AddToRow{0, C}, true, {{A, C}, {B}}},
        {"add past the last row", {{A}}, AddToRow{5, C}, true, {{A}, {C}}},
        {"add to an empty bar", {}, AddToRow{0, C}, true, {{C}}},
        {"never twice", {{A}, {B}}, AddToRow{0, B}, false, {{A}, {B}}},
        {"never twice in a new row", {{A}}, AddToNewRow{A}, false, {{A}}},
        {"remove", {{A, B}}, RemoveFromBar{A}, true, {{B}}},
        {"remove the last of a row", {{A}, {B}}, RemoveFromBar{A}, true, {{B}}},
        {"remove a stranger", {{A}}, RemoveFromBar{D}, false, {{A}}},
        {"earlier", {{A, B}}, MoveOnBar{B, Dir::Earlier}, true, {{B, A}}},
        {"earlier from the front", {{A, B}}, MoveOnBar{A, Dir::Earlier}, false, {{A, B}}},
        {"later", {{A, B}}, MoveOnBar{A, Dir::Later}, true, {{B, A}}},
        {"later from the end", {{A, B}}, MoveOnBar{B, Dir::Later}, false, {{A, B}}},
        {"row above", {{A}, {B, C}}, MoveOnBar{C, Dir::RowAbove}, true, {{A, C}, {B}}},
        {"row above empties its row", {{A}, {B}}, MoveOnBar{B, Dir::RowAbove}, true, {{A, B}}},
        {"row above from row 1", {{A, B}}, MoveOnBar{B, Dir::RowAbove}, false, {{A, B}}},
        {"row below", {{A, B}, {C}}, MoveOnBar{A, Dir::RowBelow}, true, {{B}, {C, A}}},
        {"row below from the last row makes a row", {{A, B}}, MoveOnBar{A, Dir::RowBelow}, true, {{B}, {A}}},
        {"the only command of the last row stays", {{A}, {B}}, MoveOnBar{B, Dir::RowBelow}, false, {{A}, {B}}},
        {"row below empties its row", {{A}, {B}}, MoveOnBar{A, Dir::RowBelow}, true, {{B, A}}},
        {"move a stranger", {{A}}, MoveOnBar{D, Dir::Later}, false, {{A}}},
    };
    for (const Case& c : cases) {
        CommandRows rows = c.before;
        EXPECT_EQ(edit_shortcut_bar(rows, c.edit), c.changed) << c.name;
        EXPECT_EQ(rows, c.after) << c.name;
    }
    EXPECT_EQ(find_command_in_rows(CommandRows{{A}, {B, C}}, C), (std::pair<std::size_t, std::size_t>{1, 1}));
    EXPECT_FALSE(find_command_in_rows(CommandRows{{A}}, D));
}

TEST(BarEdit, FilterIsTrimmedCaseInsensitiveOverTitleAndKeywords) {
    const std::string_view keywords[] = {"boss", "Pull"};
    struct Case {
        std::string_view filter;
        bool matches;
    };
    const Case cases[] = {{"", true},     {" \t ", true}, {"EXTR", true}, {"  trude ", true},
                          {"pull", true}, {"oss", true},  {"cut", false}, {"extrude boss", false}};
    for (const Case& c : cases) EXPECT_EQ(command_matches_filter("Extrude", keywords, c.filter), c.matches) << c.filter;
    EXPECT_TRUE(command_matches_filter("\u00c4nderung", {}, "\u00e4nd")) << "Unicode lower case";
}

TEST(BarCustomiser, OpensOnTheBarWithItsLastRowAsTarget) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    bar_customiser(state).filter = "left over";
    bar_customiser(state).picked = AppCommand(K::Undo);
    open_customize_bar(state, ShortcutBar::Part);
    EXPECT_TRUE(state.bar_customiser_open);
    EXPECT_EQ(bar_customiser(state).bar, 0);
    EXPECT_EQ(bar_customiser(state).target_row, std::optional<std::size_t>(1));
    EXPECT_EQ(bar_customiser(state).filter, "");
    EXPECT_FALSE(bar_customiser(state).picked);
    open_customize_bar(state, ShortcutBar::Assembly);
    EXPECT_FALSE(bar_customiser(state).target_row) << "an empty bar adds to a new row";

    // The Customize command opens the bar of the editing mode.
    state.bar_customiser_open = false;
    state.active_session().editor_mode = EditorMode::Sketch3d;
    execute_app_command(state, K::Customize);
    EXPECT_TRUE(state.bar_customiser_open);
    EXPECT_EQ(bar_customiser(state).bar, static_cast<std::uint8_t>(ShortcutBar::Sketch));
}

// The Customize window open on the Part bar, drawn twice so that its layout has settled.
class CustomizeWindow : public ::testing::Test {
protected:
    CustomizeWindow() {
        open_customize_bar(state, ShortcutBar::Part);
        ui.frame(body);
        ui.frame(body);
    }
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui{true, {1440, 900}};
    std::function<void(UiContext&)> body = [this](UiContext& ctx) { customize_window(ctx, state); };
};

TEST_F(CustomizeWindow, ChipsAreTheBarsIconsAndPickTheirCommand) {
    const AppCommand first = default_shortcut_bar(ShortcutBar::Part).front().front();
    const std::string name = std::string(command_title(first).value_or("Command")) + " on the bar";
    const AccessNode* chip = ui.access().find_by_label(name);
    ASSERT_TRUE(chip && chip->bounds) << name;
    // The 16-point icon and the toolkit's item spacing around it, not the title's width.
    EXPECT_LE(chip->bounds->right - chip->bounds->left, 24.0) << "an icon, not the title";
    ASSERT_TRUE(ui.request_click(name));
    ui.frame(body);
    EXPECT_EQ(bar_customiser(state).picked, first);
}

TEST_F(CustomizeWindow, EachBarButtonIsAsWideAsItsTextAndTakesItsOwnClicks) {
    const AccessNode* part = ui.access().find_by_label("Part shortcut bar");
    const AccessNode* drawing = ui.access().find_by_label("Drawing shortcut bar");
    ASSERT_TRUE(part && part->bounds && drawing && drawing->bounds);
    EXPECT_LT(part->bounds->right, drawing->bounds->left) << "the selected bar's highlight stops at its own text";
    // A pointer click on a later button picks that bar, not the first one under it.
    ui.click({static_cast<float>((drawing->bounds->left + drawing->bounds->right) / 2),
              static_cast<float>((drawing->bounds->top + drawing->bounds->bottom) / 2)},
             body);
    EXPECT_EQ(bar_customiser(state).bar, static_cast<std::uint8_t>(ShortcutBar::Drawing));
}

}  // namespace
}  // namespace cad::ui
