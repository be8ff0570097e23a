// Shortcut texts and the shortcut bars: labels with their shortcut (the palette's own key is
// Ctrl+K, never the S of the bars), the built-in groups, resolving saved titles back into
// commands, storing bars in ui-settings.json and reading them back (also through a restart), a
// failed save, a hand-edited bar of the wrong shape, the keys that open and close the palette
// and the bars, opening the bar of each mode, where a bar popup stands and what its buttons are
// called.
#include "ui/commands/shortcut_bars.h"
#include "ui/sketch/sketch_live_tab_state.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <fstream>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/command_palette_window.h"
#include "ui/commands/command_registry.h"
#include "ui/commands/core/command_tabs.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_tab_state.h"

namespace cad::ui {
namespace {

using K = CommandKind;

TEST(ShortcutText, LabelsCarryTheirShortcutInBrackets) {
    struct Case {
        std::string_view label;
        AppCommand command;
        std::string_view expected;
    };
    // A command without a shortcut keeps its bare label, as Sketch and Wireframe do, with no empty
    // brackets added. Isometric and Front come from the same factory call yet give F7 and F1, so
    // the lookup has to compare the view a command carries and not just its kind.
    const Case cases[] = {
        {"Zoom to Fit", K::ZoomToFit, "Zoom to Fit (F)"},
        {"Isometric", command::standard_view(StandardView::Isometric), "Isometric (F7)"},
        {"Front", command::standard_view(StandardView::Front), "Front (F1)"},
        {"Sketch", K::NewSketchXY, "Sketch"},
        {"Save As", K::SaveAs, "Save As (Ctrl+Shift+S)"},
        {"Previous", K::PreviousDocument, "Previous (Ctrl+Shift+Tab)"},
        // S opens the shortcut bar; the palette is reached with Ctrl+K.
        {"Command Palette", K::OpenCommandPalette, "Command Palette (Ctrl+K)"},
        {"Wireframe", command::display_mode(DisplayMode::Wireframe), "Wireframe"},
    };
    for (const Case& c : cases) EXPECT_EQ(label_with_shortcut(c.label, c.command), c.expected);
}

// Turns rows of commands into rows of titles, so that a failing comparison prints readable names.
// The result holds views, and callers such as part_defaults keep it after the rows are gone, so a
// title must not point into the command it was asked for.
std::vector<std::vector<std::string_view>> titles_of(const CommandRows& rows) {
    std::vector<std::vector<std::string_view>> out;
    for (const auto& row : rows) {
        auto& t = out.emplace_back();
        // A command without a title shows up as "?" and fails the comparison, where skipping it
        // would hide the gap.
        for (const auto& c : row) t.push_back(command_title(c).value_or("?"));
    }
    return out;
}

TEST(ShortcutBars, BuiltInGroupsNameRegistryCommands) {
    using Titles = std::vector<std::vector<std::string_view>>;
    // Vectors compare in order, so moving a command within its group, or into the other group,
    // fails this as surely as removing one.
    EXPECT_EQ(
        titles_of(default_shortcut_bar(ShortcutBar::Part)),
        (Titles{{"Sketch", "Extrude", "Cut", "Revolve", "Revolved Cut", "Sweep", "Loft", "Hole Wizard"},
                {"Fillet", "Chamfer", "Shell", "Draft", "Mirror", "Linear Pattern", "Circular Pattern", "Plane"}}));
    EXPECT_EQ(titles_of(default_shortcut_bar(ShortcutBar::Sketch)),
              (Titles{{"Select", "Line", "Rect", "Center Rectangle", "Circle", "Arc", "Spline"},
                      {"Smart Dimension", "Trim", "Extend Entities", "Offset Entities", "Mirror Entities",
                       "Convert Entities"}}));
    // Several tests below rest on these two bars being empty: their modes open the palette until a
    // test fills the bar.
    EXPECT_TRUE(default_shortcut_bar(ShortcutBar::Assembly).empty());
    EXPECT_TRUE(default_shortcut_bar(ShortcutBar::Drawing).empty());
}

// Repeats are dropped across the whole bar, not just within one group: Extrude in the first group
// also removes the Extrude after Fillet in the second. The built-in rows come back only when
// titles were saved and none of them resolves. A saved bar that holds no titles at all is taken as
// a deliberate choice and stays empty.
TEST(ShortcutBars, SavedTitlesResolveDroppingUnknownRepeatedAndEmpty) {
    using Titles = std::vector<std::vector<std::string_view>>;
    // Taken from the built-in bar instead of spelled out, so the fallback cases keep working when
    // the built-in groups change.
    const auto part_defaults = titles_of(default_shortcut_bar(ShortcutBar::Part));
    struct Case {
        std::string_view name;
        std::optional<ShortcutBarRows> saved;
        Titles expected;
    };
    const Case cases[] = {
        {"nothing saved", std::nullopt, part_defaults},
        {"unknown and repeated dropped",
         ShortcutBarRows{{"Extrude", "No Such Command", "Extrude"}, {"Fillet", "Extrude"}},
         {{"Extrude"}, {"Fillet"}}},
        {"a group left empty is dropped", ShortcutBarRows{{"Gone"}, {"Shell"}}, {{"Shell"}}},
        {"titles are case-sensitive", ShortcutBarRows{{"extrude"}}, part_defaults},
        {"every title stale: built-in", ShortcutBarRows{{"Gone", "Also Gone"}, {}}, part_defaults},
        {"saved empty stays empty", ShortcutBarRows{}, {}},
        {"only empty groups stay empty", ShortcutBarRows{{}, {}}, {}},
    };
    // A saved value of nullopt means never customised, which is different from a saved bar without
    // rows; the cases cover both.
    for (const Case& c : cases)
        EXPECT_EQ(titles_of(resolve_shortcut_bar(ShortcutBar::Part, c.saved)), c.expected) << c.name;
    // Bars without built-in groups have nothing to fall back to.
    EXPECT_TRUE(resolve_shortcut_bar(ShortcutBar::Drawing, ShortcutBarRows{{"Gone"}}).empty());
}

// Gives each test its own application state whose settings file lies under the test's temporary
// folder, so bars stored by one test are not seen by the next.
class BarsOnState : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test::test_app_state(dir); }
    AppState state;
};

TEST_F(BarsOnState, StoredBarsRoundTripThroughTheSettingsFile) {
    const CommandRows custom{{K::BeginExtrude, K::BeginFillet}, {command::standard_view(StandardView::Top)}};
    // Setting rows also writes the settings file at once: the test reads the file below without
    // any separate save call.
    set_shortcut_bar_rows(state, ShortcutBar::Part, custom);
    set_shortcut_bar_rows(state, ShortcutBar::Sketch, default_shortcut_bar(ShortcutBar::Sketch));
    set_shortcut_bar_rows(state, ShortcutBar::Assembly, CommandRows{});
    // A failed save would replace this text with its error message, so the unchanged text shows
    // that the three writes went through.
    EXPECT_EQ(state.status_text, "Ready");

    // Reads the file afresh, so the checks on read cover what was written and not what the state
    // still holds in memory.
    const UiSettings read = load_ui_settings(state.settings_path);
    EXPECT_EQ(read.shortcut_bars.part, (ShortcutBarRows{{"Extrude", "Fillet"}, {"Top"}}));
    EXPECT_FALSE(read.shortcut_bars.sketch) << "the built-in rows are stored as not customised";
    EXPECT_FALSE(read.shortcut_bars.assembly) << "an empty assembly bar is its built-in bar";
    // The state holds titles too, so this takes them back through the lookup and must arrive at
    // the same commands in the same groups.
    EXPECT_EQ(current_shortcut_bar(state.shortcut_bars, ShortcutBar::Part), custom);

    // An empty part bar is a customisation: S then opens the full palette.
    set_shortcut_bar_rows(state, ShortcutBar::Part, CommandRows{});
    // The optional has to hold an empty list here. A missing value would not compare equal, and
    // that difference is what keeps an emptied part bar from turning back into the built-in one.
    EXPECT_EQ(load_ui_settings(state.settings_path).shortcut_bars.part, ShortcutBarRows{});

    // A restart reads the bars back with the rest of the settings.
    set_shortcut_bar_rows(state, ShortcutBar::Drawing, CommandRows{{K::DrawingAddSheet}});
    // Built on the same temporary folder, so it loads the file that the first state has just
    // written.
    AppState restarted = test::test_app_state(dir);
    EXPECT_EQ(restarted.shortcut_bars, state.shortcut_bars);
    open_shortcut_bar(restarted, Pos2{10, 10}, std::nullopt);
    EXPECT_EQ(command_palette(restarted).kind, PaletteKind::Palette);

    // Passing nullopt takes the customisation back: the file then has no value for the part bar,
    // unlike the empty list stored above.
    set_shortcut_bar_rows(state, ShortcutBar::Part, std::nullopt);
    EXPECT_FALSE(load_ui_settings(state.settings_path).shortcut_bars.part);
}

TEST_F(BarsOnState, AFailedSaveKeepsTheRowsAndSaysSo) {
    // The settings folder is a regular file: nothing can be written below it.
    const auto blocker = dir.path() / "blocker";
    // The stream is a temporary that closes at the end of this statement, so the file exists
    // before the save below tries to use it as a folder.
    std::ofstream(blocker) << "x";
    state.settings_path = blocker / "ui-settings.json";
    const CommandRows custom{{K::BeginShell}};
    set_shortcut_bar_rows(state, ShortcutBar::Part, custom);
    EXPECT_TRUE(state.status_text.starts_with("Failed to save UI preferences: ")) << state.status_text;
    // Something must follow the prefix, so that the user is told a reason and not just that the
    // save failed.
    EXPECT_GT(state.status_text.size(), std::string_view("Failed to save UI preferences: ").size());
    // The rows are kept in memory although nothing reached the disk, so the user's bar goes on
    // working for the rest of the session.
    EXPECT_EQ(current_shortcut_bar(state.shortcut_bars, ShortcutBar::Part), custom);
}

TEST_F(BarsOnState, AHandEditedBarOfTheWrongShapeLosesNoOtherSetting) {
    const auto path = dir.path() / "appdata" / "cad" / "ui-settings.json";
    // The loop writes to path while the application reads settings_path. If the two differed, the
    // restarted state would never see the edited text, so the test stops here.
    ASSERT_EQ(path, state.settings_path);
    // Opening an output stream does not create missing folders, and no setting has been saved in
    // this test yet.
    std::filesystem::create_directories(path.parent_path());
    // A bar keeps what it can read; only a value of the wrong outer shape falls back whole.
    const std::pair<std::string_view, std::optional<ShortcutBarRows>> shapes[] = {
        {R"({"part": "Extrude"})", std::nullopt},
        {R"({"part": [["Extrude", 3]]})", ShortcutBarRows{{"Extrude"}}},
        {R"([[["Extrude"]], 1])", ShortcutBarRows{{"Extrude"}}},
        {R"("Extrude")", std::nullopt},
        {R"({"part": [["Extrude"]], "part": [["Fillet"]]})", ShortcutBarRows{{"Fillet"}}},
    };
    // Two shapes are less obvious. In the bare array the position names the bar: the first element
    // becomes the part bar, and the 1 in second place leaves the sketch bar unset. When the key
    // "part" appears twice the later one wins, so Fillet remains and Extrude is gone.
    for (const auto& [bars, part] : shapes) {
        // Settings stand on both sides of the edited bar, so a reader that gave up at the bar
        // would lose default_units even if it kept the ones before it. The stream closes with the
        // statement, before the restart reads the file.
        std::ofstream(path) << R"({"theme": "dark", "confirm_delete": false, "autosave_interval_minutes": 7,)"
                            << R"( "shortcut_bars": )" << bars << R"(, "default_units": "Inches"})";
        AppState restarted = test::test_app_state(dir);
        EXPECT_EQ(restarted.theme, ThemeMode::dark) << bars;
        EXPECT_FALSE(restarted.confirm_delete) << bars;
        EXPECT_EQ(restarted.default_units, UnitSystem::Inches) << bars;
        EXPECT_EQ(restarted.autosave_interval, std::chrono::minutes(7)) << bars;
        // Only the part bar may differ from a fresh value, so a shape that spilled into another
        // bar would fail as well.
        ShortcutBarSettings expected;
        expected.part = part;
        EXPECT_EQ(restarted.shortcut_bars, expected) << bars;
        if (!part) {
            EXPECT_EQ(current_shortcut_bar(restarted.shortcut_bars, ShortcutBar::Part),
                      default_shortcut_bar(ShortcutBar::Part));
        }
    }
}

// The decision is a plain function of the key input and of whether something is open, so it can be
// tested without a window. Captured text swallows S in both states, but Ctrl+K only while nothing
// is open. Held keys swallow both shortcuts and still let Escape close.
TEST(ShortcutKeys, SAndCtrlKOpenAndCloseEscapeCloses) {
    using A = ShortcutKeyAction;
    struct Case {
        std::string_view name;
        ShortcutKeyInput in;
        bool open;
        A expected;
    };
    const Case cases[] = {
        {"Ctrl+K opens the palette", {.ctrl_k = true}, false, A::OpenPalette},
        {"S opens the bar", {.s = true}, false, A::OpenBar},
        {"Ctrl+K closes", {.ctrl_k = true}, true, A::Close},
        {"S closes a bar", {.s = true}, true, A::Close},
        {"a second Ctrl+K closes the palette over its own field",
         {.text_captured = true, .ctrl_k = true},
         true,
         A::Close},
        {"S typed into the palette's field is text", {.text_captured = true, .s = true}, true, A::Nothing},
        {"S typed into a field", {.text_captured = true, .s = true}, false, A::Nothing},
        {"Ctrl+K in a field", {.text_captured = true, .ctrl_k = true}, false, A::Nothing},
        {"Escape closes", {.escape = true}, true, A::Close},
        {"Escape with nothing open", {.escape = true}, false, A::Nothing},
        {"the customiser holds S", {.s = true, .keys_held = true}, false, A::Nothing},
        {"the customiser holds Ctrl+K", {.ctrl_k = true, .keys_held = true}, true, A::Nothing},
        {"but not Escape", {.s = true, .escape = true, .keys_held = true}, true, A::Close},
    };
    for (const Case& c : cases) EXPECT_EQ(shortcut_key_action(c.in, c.open), c.expected) << c.name;
}

// The 3D sketch mode shares the sketch bar. Where the bar is empty the palette opens instead and
// drops the position it was given, hence no anchor in those cases.
TEST_F(BarsOnState, SOpensTheBarOfTheModeOrThePaletteWhenTheBarIsEmpty) {
    struct Case {
        EditorMode mode;
        PaletteKind kind;
        bool anchored;
    };
    const Case cases[] = {
        {EditorMode::Part, PaletteKind::PartBar, true},       {EditorMode::Sketch, PaletteKind::SketchBar, true},
        {EditorMode::Sketch3d, PaletteKind::SketchBar, true}, {EditorMode::Assembly, PaletteKind::Palette, false},
        {EditorMode::Drawing, PaletteKind::Palette, false},
    };
    for (const Case& c : cases) {
        state.active_session().editor_mode = c.mode;
        // Leftovers from an earlier use are planted so that the checks below prove that opening
        // resets them; otherwise they could pass on values that were never touched.
        command_palette(state).query = "left over";
        command_palette(state).highlighted = 4;
        open_shortcut_bar(state, Pos2{300, 200}, 42u);
        const CommandPaletteState& p = command_palette(state);
        EXPECT_TRUE(state.command_palette_open);
        EXPECT_EQ(p.kind, c.kind) << static_cast<int>(c.mode);
        EXPECT_EQ(p.anchor.has_value(), c.anchored);
        EXPECT_EQ(p.query, "");
        EXPECT_EQ(p.highlighted, 0u);
        // Closing hands back the value given when the bar was opened, here 42, and clears the
        // anchor so that the next opening does not inherit a position.
        EXPECT_EQ(close_command_palette(state), std::optional<std::uint32_t>(42u));
        EXPECT_FALSE(command_palette(state).anchor);
    }
    // A drawing bar the user filled opens as a bar.
    state.shortcut_bars.drawing = ShortcutBarRows{{"Note"}};
    state.active_session().editor_mode = EditorMode::Drawing;
    open_shortcut_bar(state, std::nullopt, std::nullopt);
    EXPECT_EQ(command_palette(state).kind, PaletteKind::DrawingBar);
    EXPECT_EQ(popup_window_id(*bar_of_popup_kind(command_palette(state).kind)), "drawing_shortcut_palette");
}

// A screen reader and the test mode know a bar's buttons by their names: each is its command's
// registry title (the sketch bar's Finish Sketch its own), never the bare "Command" that a
// command without a title would get, and the name clicks the command.
TEST_F(BarsOnState, ABarPopupNamesEachButtonByItsCommandsTitle) {
    // The assembly bar needs rows, since an empty one would open the palette and leave no bar to
    // inspect. The rows are used again for the click at the end of the test.
    set_shortcut_bar_rows(state, ShortcutBar::Assembly,
                          CommandRows{{command::standard_view(StandardView::Top), K::BeginExtrude}, {K::Undo}});
    state.shortcut_bars.drawing = ShortcutBarRows{{"Note"}};
    struct Case {
        EditorMode mode;
        ShortcutBar bar;
        // Buttons that the popup adds by itself, between the bar's commands and the bottom row.
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {EditorMode::Part, ShortcutBar::Part, {}},
        {EditorMode::Sketch, ShortcutBar::Sketch, {"Finish Sketch"}},
        {EditorMode::Assembly, ShortcutBar::Assembly, {}},
        {EditorMode::Drawing, ShortcutBar::Drawing, {}},
    };
    TestUi ui(true, {1440, 900});
    const auto frame = [&](UiContext& ctx) { command_palette_controller(ctx, state); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(popup_window_id(c.bar)));
        state.active_session().editor_mode = c.mode;
        open_shortcut_bar(state, Pos2{600, 400}, std::nullopt);
        // Stops the test if the palette opened instead, because the button names below would then
        // describe another popup.
        ASSERT_EQ(bar_of_popup_kind(command_palette(state).kind), c.bar);
        ui.frame(frame);
        std::vector<std::string> expected;
        for (const auto& row : current_shortcut_bar(state.shortcut_bars, c.bar))
            for (const AppCommand& command : row) expected.emplace_back(*command_title(command));
        // Without this a bar with no commands could pass on its bottom row alone.
        ASSERT_FALSE(expected.empty());
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        // The labels end in the single ellipsis character; three dots would not match.
        expected.insert(expected.end(), {"More commands\u2026", "Customize\u2026"});
        std::vector<std::string> named;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::Button) named.push_back(n.label);
        // Compares the complete list in drawing order, so a missing, extra or misplaced button
        // fails along with a wrongly named one.
        EXPECT_EQ(named, expected);
        close_command_palette(state);
    }

    state.active_session().editor_mode = EditorMode::Assembly;
    open_shortcut_bar(state, Pos2{600, 400}, std::nullopt);
    // The bar has to be drawn once before its button can be found by name; the click is then
    // carried out in the frame after the request.
    ui.frame(frame);
    ASSERT_TRUE(ui.request_click("Top"));
    ui.frame(frame);
    EXPECT_FALSE(state.command_palette_open) << "a picked command closes its bar";
    // Stops before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(command_palette(state).recent_commands.empty());
    EXPECT_EQ(command_palette(state).recent_commands.front(), command::standard_view(StandardView::Top));
}

// A bar emptied while open says so in the weak text colour of a hint, not as a
// command's label, and keeps its bottom row.
TEST_F(BarsOnState, AnEmptiedBarSaysSoInWeakTextAndKeepsItsBottomRow) {
    state.active_session().editor_mode = EditorMode::Part;
    open_shortcut_bar(state, Pos2{600, 400}, std::nullopt);
    ASSERT_EQ(bar_of_popup_kind(command_palette(state).kind), ShortcutBar::Part);
    // Emptied while it is open (an empty bar opens the palette instead).
    set_shortcut_bar_rows(state, ShortcutBar::Part, CommandRows{});
    TestUi ui(true, {1440, 900});
    ui.frame([&](UiContext& ctx) { command_palette_controller(ctx, state); });

    std::vector<std::string> named;
    // The hint must not appear among the buttons: it is text, so only the two bottom buttons may
    // be listed.
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::Button) named.push_back(n.label);
    EXPECT_EQ(named, (std::vector<std::string>{"More commands\u2026", "Customize\u2026"}));

    // Reads the popup's own draw list, so text drawn by other windows does not count. The vertices
    // stay available until the window begins again, so no further frame may run before the
    // counting.
    const ImGuiWindow* popup = ImGui::FindWindowByName(std::string(popup_window_id(ShortcutBar::Part)).c_str());
    ASSERT_NE(popup, nullptr);
    // Colours are compared in the packed form that vertices carry, taken from the style after the
    // frame.
    const ImU32 weak = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    const ImU32 plain = ImGui::GetColorU32(ImGuiCol_Text);
    std::size_t weak_vertices = 0, plain_vertices = 0;
    for (const ImDrawVert& v : popup->DrawList->VtxBuffer) {
        weak_vertices += v.col == weak;
        plain_vertices += v.col == plain;
    }
    // "No commands on this bar yet." draws 23 glyphs (spaces draw none) of 4 vertices each.
    EXPECT_GE(weak_vertices, 23u * 4u);
    EXPECT_GT(plain_vertices, 0u) << "the bottom row's buttons keep the plain text";
}

TEST(ShortcutBarPopup, SizedByItsGroupsAndKeptInsideTheWindow) {
    const CommandRows part = default_shortcut_bar(ShortcutBar::Part);
    const Pos2 window{1440, 900};
    struct Case {
        std::optional<Pos2> anchor;
        Rect expected;
    };
    // Eight commands: 8 * 40 + 12 = 332 wide; two groups: 2 * 40 + 54 = 134 high.
    const Case cases[] = {
        {Pos2{700, 400}, Rect::from_min_size({534, 333}, {332, 134})},
        {std::nullopt, Rect::from_min_size({554, 383}, {332, 134})},
        {Pos2{5, 5}, Rect::from_min_size({8, 8}, {332, 134})},
        {Pos2{1439, 899}, Rect::from_min_size({1440 - 8 - 332, 900 - 8 - 134}, {332, 134})},
    };
    // The popup is centred on the anchor: 700 - 332 / 2 = 534 and 400 - 134 / 2 = 333. Without an
    // anchor it is centred in the window: (1440 - 332) / 2 = 554 and (900 - 134) / 2 = 383. Near
    // an edge it is pushed back to leave a margin of 8: 5 - 166 is negative, so the left side
    // becomes 8.
    for (const Case& c : cases) EXPECT_EQ(shortcut_bar_popup_rect(c.anchor, window, part), c.expected);
    // A short bar is at least 292 wide.
    EXPECT_EQ(shortcut_bar_popup_rect(Pos2{700, 400}, window, CommandRows{{K::Undo}}).size(), (Pos2{292, 94}));
}

}  // namespace
}  // namespace cad::ui

namespace cad::ui {
namespace {

TEST(ShortcutBarRows, StoredTitlesBecomeCommandsByExactTitle) {
    using Titles = std::vector<std::vector<std::string_view>>;
    // Covers a row with no known title, a mixed row, an empty row and a good one. Only the second
    // and fourth survive, and the second keeps just Fillet.
    const ShortcutBarRows stored{{"No Such Command", "Also Gone"}, {"Gone", "Fillet", "fillet"}, {}, {"Extrude"}};
    // A row of stale titles disappears; a title in other letter case names nothing.
    EXPECT_EQ(titles_of(rows_from_titles(stored)), (Titles{{"Fillet"}, {"Extrude"}}));
    EXPECT_TRUE(commands_from_titles(std::vector<std::string>{"EXTRUDE", ""}).empty());
    // Unlike a whole bar, a plain row keeps a repeated title.
    EXPECT_EQ(commands_from_titles(std::vector<std::string>{"Fillet", "Fillet"}).size(), 2u);
}

TEST(ShortcutBarRows, CommandGroupsOfTheCustomiserFollowTheGivenTabs) {
    // Evaluate is put first on purpose: the groups must follow the order of this list.
    const std::array tabs{CommandTab::Evaluate, CommandTab::Features};
    const auto groups = tab_command_groups(tabs);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].tab_name, "Evaluate");
    EXPECT_EQ(groups[1].tab_name, "Features");
    std::size_t features = 0;
    // Counted from the registry, so adding a command to the tab needs no change here. A command
    // without a tab compares unequal and is not counted.
    for (const CommandSpec& row : command_registry()) features += row.tab == CommandTab::Features;
    EXPECT_EQ(groups[1].rows.size(), features);
    for (const auto& group : groups) {
        // The tab is read without a check, so each row placed in a group must have one.
        for (const CommandSpec* row : group.rows) EXPECT_EQ(command_tab_name(*row->tab), group.tab_name);
    }
}

TEST(UndoRedoKeys, EachHolderBlocksTheKeys) {
    EXPECT_FALSE(shortcut_keys_blocked(ShortcutBlockers{}));
    // Pointers to members let one loop set each flag by name. The list is kept by hand: a flag
    // added to the struct is tested only once it is entered here.
    bool ShortcutBlockers::*const holders[] = {
        &ShortcutBlockers::widget_focus,
        &ShortcutBlockers::save_changes_prompt,
        &ShortcutBlockers::save_part_changes_window,
        &ShortcutBlockers::new_document_dialog,
        &ShortcutBlockers::tool_window,
        &ShortcutBlockers::modal,
        &ShortcutBlockers::customize_window,
        &ShortcutBlockers::toolkit_wants_text,
    };
    for (auto holder : holders) {
        // A fresh value in each pass leaves exactly one flag set, so no holder can pass thanks to
        // another.
        ShortcutBlockers b;
        b.*holder = true;
        EXPECT_TRUE(shortcut_keys_blocked(b));
    }
}

TEST_F(BarsOnState, UndoKeysAreHeldByTheStateAndByAFocusedTextField) {
    TestUi ui(true);
    std::string text;
    // The window sits at the origin without a title bar, which puts the text field under the click
    // at (20, 10) further down.
    const auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("fields", nullptr, ImGuiWindowFlags_NoTitleBar);
        text_field(ctx, "##field", text);
        ImGui::End();
    };
    ui.frame(body);
    // The baseline: with nothing open and no field focused the keys are free. Each check below
    // raises one cause and lowers it again, so a block can be traced to that cause alone.
    EXPECT_FALSE(shortcut_keys_blocked(ui.ctx(), state, false));
    EXPECT_TRUE(shortcut_keys_blocked(ui.ctx(), state, true)) << "the frame's modal flag";
    state.close_prompt_open = true;
    EXPECT_TRUE(shortcut_keys_blocked(ui.ctx(), state, false)) << "the Save Changes prompt";
    state.close_prompt_open = false;
    open_command_palette(state, std::nullopt);
    EXPECT_TRUE(shortcut_keys_blocked(ui.ctx(), state, false)) << "the palette";
    close_command_palette(state);
    // The tool windows without a focused field hold the keys too.
    const std::pair<const char*, bool*> windows[] = {
        {"New Sketch on Offset Plane", &sketch_live_tab(state).offset_plane_window_open},
        {"Sheet Metal Tables", &part_tab_state(state.active_session()).sheet_metal_tables_open},
        {"Toolbox Fastener", &assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window.open},
    };
    for (const auto& [name, open] : windows) {
        *open = true;
        EXPECT_TRUE(shortcut_keys_blocked(ui.ctx(), state, false)) << name;
        *open = false;
    }
    // Shows that all earlier causes are gone, so the block expected at the end can come only from
    // the focused field.
    EXPECT_FALSE(shortcut_keys_blocked(ui.ctx(), state, false));

    // The click gives the field the focus, and the frame after the key press lets it receive
    // Ctrl+Z before the question is asked again.
    ui.click({20, 10}, body);
    ui.key(Key::Z, Modifiers::with_ctrl());
    ui.frame(body);
    EXPECT_TRUE(shortcut_keys_blocked(ui.ctx(), state, false)) << "Ctrl+Z typed into a field does not undo";
}

}  // namespace
}  // namespace cad::ui
