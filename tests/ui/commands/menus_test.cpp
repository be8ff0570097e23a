// The menus and the top bar: the rows of each menu table (File's eighteen rows and its four
// shortcut texts, Edit, Window, View), the folding of the quick groups into "More", the recent
// rows of present, deleted and folder entries, the pending-command rule (a frame's last control
// wins; an unavailable control writes nothing) and, in the real frame headless, menus opened and
// rows chosen through accessibility requests: a dispatched command, the display-mode radios,
// View > Theme > Dark saved to the settings file, the theme's own colours installed at each switch
// of the theme, and the greyed Undo quick button.
#include <gtest/gtest.h>

#include <imgui.h>

#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "document/undo.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/command_menu_items.h"
#include "ui/commands/menus.h"
#include "ui/commands/recent_menu.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/commands/top_bar.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/test_context.h"
#include "ui/kit/theme.h"
#include "ui/kit/theme_visuals.h"
#include "ui/shell/top_menu_panel.h"
#include "ui/state/recent_files.h"

namespace cad::ui {
namespace {

using K = CommandKind;

// A menu row reduced to plain values that own their text. The defaulted comparison lets a test
// check a whole table with one EXPECT_EQ, so a changed label, kind, shortcut or order all show up.
struct RowText {
    MenuRowKind kind;
    std::string label;
    std::optional<std::string> shortcut;
    friend bool operator==(const RowText&, const RowText&) = default;
};

std::vector<RowText> texts(std::span<const MenuRow> rows) {
    std::vector<RowText> out;
    for (const MenuRow& r : rows) {
        std::optional<std::string> shortcut;
        // Shortcuts are looked up for command rows only. Separators and submenus keep an empty
        // optional, which the expected tables write as {}, the same as a command without a
        // shortcut.
        if (r.kind == MenuRowKind::Command) {
            if (auto s = shortcut_text(r.command)) shortcut = std::string(*s);
        }
        out.push_back({r.kind, std::string(r.label), shortcut});
    }
    return out;
}

constexpr auto C = MenuRowKind::Command;
constexpr auto S = MenuRowKind::Submenu;
constexpr auto Sep = MenuRowKind::Separator;

TEST(MenuTables, FileMenuHasEighteenRowsAndFourShortcutTexts) {
    const std::vector<RowText> expected{
        {C, "New Document\u2026", "Ctrl+N"},
        {C, "New Part", {}},
        {C, "New Assembly", {}},
        {Sep, "", {}},
        {C, "Open\u2026", "Ctrl+O"},
        {S, "Open Recent", {}},
        {S, "New From Template", {}},
        {Sep, "", {}},
        {C, "Save", "Ctrl+S"},
        {C, "Save As\u2026", "Ctrl+Shift+S"},
        {C, "Save As Template\u2026", {}},
        {Sep, "", {}},
        {S, "Import", {}},
        {S, "Export", {}},
        {Sep, "", {}},
        {C, "Close", {}},
        {Sep, "", {}},
        {C, "Exit", {}},
    };
    // The comparison covers the full list in order, so adding, removing or moving a row in the
    // File menu means changing this table as well.
    EXPECT_EQ(texts(file_menu_rows()), expected);
}

TEST(MenuTables, EditWindowAndHelpRows) {
    EXPECT_EQ(texts(edit_menu_rows()),
              (std::vector<RowText>{{C, "Undo", "Ctrl+Z"}, {C, "Redo", "Ctrl+Y"}, {Sep, "", {}}, {C, "Delete", {}}}));
    EXPECT_EQ(texts(window_menu_rows()), (std::vector<RowText>{{C, "Options\u2026", {}}}));
    // The palette's own key, not the S that opens the shortcut bar.
    EXPECT_EQ(texts(help_menu_rows()).back(), (RowText{C, "Find a command\u2026", "Ctrl+K"}));
}

TEST(MenuTables, ViewMenuStandardViewsCarryTheirFunctionKeys) {
    std::vector<std::string> keys;
    // Only rows that have a shortcut are collected. The order of the keys is therefore pinned,
    // while a row without a shortcut can be added to the View menu without touching this list.
    for (const RowText& r : texts(view_menu_rows())) {
        if (r.shortcut) keys.push_back(*r.shortcut);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F"}));
    EXPECT_EQ(view_menu_rows().front().label, "Theme");
}

TEST(QuickGroups, FoldingThresholds) {
    const std::array<std::size_t, 3> groups{3, 2, 3};
    struct Case {
        float room;  // beyond the 236 points kept for the search field and the title
        std::size_t shown;
    };
    // The cases stand on both sides of each threshold: three groups still fit at 284 but not at
    // 283, two at 244 but not at 243.5, one at 166 but not at 165.
    for (const Case c : {Case{1000, 3}, Case{284, 3}, Case{283, 2}, Case{244, 2}, Case{243.5f, 1}, Case{166, 1},
                         Case{165, 0}, Case{0, 0}, Case{-236, 0}}) {
        // The kept 236 points are added back here, so a room of 0 means a bar exactly that wide
        // and a room of -236 means a bar of width zero. Both must give no groups.
        EXPECT_EQ(quick_groups_that_fit(groups, 236.0f + c.room), c.shown) << "room " << c.room;
    }
    // With no groups the count stays zero however wide the bar is.
    EXPECT_EQ(quick_groups_that_fit({}, 5000.0f), 0u);
    EXPECT_EQ(quick_command_groups().size(), 3u);
}

TEST(QuickGroups, UnavailableReasons) {
    EXPECT_EQ(quick_unavailable_reason(K::Undo), "Nothing to undo yet");
    EXPECT_EQ(quick_unavailable_reason(K::Redo), "Nothing to redo yet");
    EXPECT_EQ(quick_unavailable_reason(K::Rebuild), "Already rebuilding");
    // Save has no wording of its own and gets the general text, unlike the three commands above.
    EXPECT_EQ(quick_unavailable_reason(K::Save), "Not available right now");
}

TEST(RecentRows, MissingFilesAndFoldersStayListedAsMissing) {
    cad::test::TempDir dir;
    const auto present = dir.path() / "bracket.cadpart";
    const auto deleted = dir.path() / "gone.cadpart";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the rows are made.
    std::ofstream(present) << "{}";
    std::ofstream(deleted) << "{}";
    std::filesystem::remove(deleted);
    // The third path exists but is a folder, so a check for mere existence would wrongly call it
    // present.
    const std::vector<std::filesystem::path> paths{present, deleted, dir.path()};
    const std::vector<RecentMenuRow> rows = recent_menu_rows(paths);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (RecentMenuRow{present.string(), true}));
    EXPECT_EQ(rows[1], (RecentMenuRow{deleted.string() + " (missing \u2014 click to remove)", false}));
    EXPECT_FALSE(rows[2].present) << "a folder is not a document";

    // A link is read through: to a document it is that document, to nothing or to a folder it is
    // missing.
    const auto linked = dir.path() / "linked.cadpart";
    const auto dangling = dir.path() / "dangling.cadpart";
    const auto folder_link = dir.path() / "folder.cadpart";
    std::filesystem::create_symlink(present, linked);
    // A symbolic link can be made to a target that does not exist, which gives the dangling case
    // without removing anything afterwards.
    std::filesystem::create_symlink(deleted, dangling);
    // Links to folders have their own call because some platforms, Windows among them, tell folder
    // links from file links.
    std::filesystem::create_directory_symlink(dir.path(), folder_link);
    const std::vector<std::filesystem::path> links{linked, dangling, folder_link};
    const std::vector<RecentMenuRow> link_rows = recent_menu_rows(links);
    ASSERT_EQ(link_rows.size(), 3u);
    EXPECT_EQ(link_rows[0], (RecentMenuRow{linked.string(), true}));
    EXPECT_FALSE(link_rows[1].present);
    EXPECT_FALSE(link_rows[2].present);
}

TEST(RecentRows, ExtendedLengthPrefixesAreNotShown) {
    EXPECT_EQ(format_recent_entry("\\\\?\\C:\\parts\\a.cadpart"), "C:\\parts\\a.cadpart");
    // Unescaped, the network form \\?\UNC\server\share becomes \\server\share: more than the
    // prefix changes, since the two leading backslashes must be put back. The drive form above
    // only loses its first four characters.
    EXPECT_EQ(format_recent_entry("\\\\?\\UNC\\server\\share\\a.cadpart"), "\\\\server\\share\\a.cadpart");
    EXPECT_EQ(format_recent_entry("/home/u/a.cadpart"), "/home/u/a.cadpart");
}

TEST(RecentRows, MissingFileNamesAreTheLastComponent) {
    // The byte 0xFF never occurs in valid UTF-8, so it must come out as one replacement character.
    // The escape ends at the "n" because that is no hex digit; a name going on with a letter from
    // a to f would be swallowed into it. The root has no last component and is shown whole.
    const std::vector<std::filesystem::path> paths{"/parts/bolt.cadpart", "/parts/\xffnut.cadpart", "/"};
    EXPECT_EQ(missing_file_names(paths), (std::vector<std::string>{"bolt.cadpart", "\uFFFDnut.cadpart", "/"}));
}

TEST(MenuLabels, TemplatesAndStlQualities) {
    // Only the last extension is dropped, so a dot inside the name survives.
    EXPECT_EQ(template_label("/t/flange.v2.cadpart"), "flange.v2");
    EXPECT_EQ(template_label("/t/"), "Template");
    // A stem that is not valid UTF-8 falls back to the general name here, whereas
    // missing_file_names keeps such a name and replaces the bad byte.
    EXPECT_EQ(template_label(std::filesystem::path("/t/\xff\xfe.cadpart")), "Template");
    EXPECT_EQ(template_label("/t/   .cadpart"), "Template") << "a blank stem names nothing";
    EXPECT_EQ(stl_quality_label(0), "Coarse (1.00 mm)");
    EXPECT_EQ(stl_quality_label(1), "Normal (0.10 mm)");
    EXPECT_EQ(stl_quality_label(2), "Fine (0.02 mm)");
}

TEST(MenuStates, SaveAsTemplateFollowsTheModeAndPlanesTheCurrentModel) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    struct Case {
        EditorMode mode;
        bool template_enabled;
    };
    for (const Case c :
         {Case{EditorMode::Part, true}, Case{EditorMode::Sketch, true}, Case{EditorMode::Sketch3d, false},
          Case{EditorMode::Assembly, false}, Case{EditorMode::Drawing, false}}) {
        state.active_session().editor_mode = c.mode;
        // The entry is built again from the state for each mode, so the only thing that differs
        // between the cases is the editor mode.
        const MenuCommandEntry entry = menu_command_entry(state, "Save As Template\u2026", K::SaveAsTemplate);
        EXPECT_EQ(entry.enabled, c.template_enabled) << static_cast<int>(c.mode);
        if (!c.template_enabled) {
            EXPECT_EQ(entry.disabled_hover, "Not available in the current context");
        }
    }

    // The tick follows the assembly's planes in assembly mode and the part document's everywhere
    // else; only the lowest bit of an assembly flag counts.
    state.active_session().part.standard_plane_visibility = {};
    // The first flag is 0 and the assembly check below still expects a tick, so not every plane
    // has to be visible for it.
    state.assembly_plane_visibility = {0, 2, 1};
    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_FALSE(reference_planes_ticked(ConstViewContext{state}));
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_TRUE(reference_planes_ticked(ConstViewContext{state}));
    // The assembly flags are still set at this point, so an unticked result shows that drawing
    // mode does not read them.
    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_FALSE(reference_planes_ticked(ConstViewContext{state}));
}

// Menu rows inside a plain window of a headless frame.
class MenuRows : public ::testing::Test {
protected:
    // The fonts go in before any frame is drawn, since the rows are laid out and measured with
    // them.
    MenuRows() { install_fonts(ui.ctx()); }
    // Draws one frame with the given rows. The tests work in a cycle: a frame puts the rows in the
    // accessibility tree, request_click finds one there by its label, and the next frame answers
    // the click.
    void frame(const std::function<void(UiContext&)>& rows) {
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("menu");
            rows(ctx);
            ImGui::End();
        });
    }
    // Declared before the state that is made from it, so the folder is created first and destroyed
    // last.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
};

TEST_F(MenuRows, TheLastControlOfAFrameWinsAndAGreyedOneWritesNothing) {
    PendingCommand pending;
    auto rows = [&](UiContext& ctx) {
        menu_command_item(ctx, state, "Zoom to Fit", K::ZoomToFit, pending);
        menu_command_item(ctx, state, "Front", command::standard_view(StandardView::Front), pending);
        menu_command_item(ctx, state, "Undo", K::Undo, pending);
    };
    frame(rows);
    const AccessNode* undo = ui.access().find_by_label("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->disabled) << "nothing to undo";
    EXPECT_FALSE(undo->description.empty());

    // Both requests are made before a single frame and are answered in it. Front is drawn after
    // Zoom to Fit, so its write replaces the earlier one.
    ASSERT_TRUE(ui.request_click("Zoom to Fit"));
    ASSERT_TRUE(ui.request_click("Front"));
    frame(rows);
    EXPECT_EQ(pending, command::standard_view(StandardView::Front));

    // The command from the step before must be cleared, or the last check could not tell a row
    // that wrote nothing from a leftover.
    pending.reset();
    // The request itself is accepted for a disabled row; it is the row that leaves the pending
    // command alone when drawn.
    ASSERT_TRUE(ui.request_click("Undo"));
    frame(rows);
    EXPECT_FALSE(pending) << "a greyed row does not write";
}

TEST_F(MenuRows, DisplayModeRadiosWriteOnlyAChange) {
    PendingCommand pending;
    auto rows = [&](UiContext& ctx) { view_menu(ctx, state, pending); };
    frame(rows);
    // The next click relies on this being the starting mode, so the test stops here if the default
    // ever changes.
    ASSERT_EQ(state.active_session().display_mode, DisplayMode::ShadedWithEdges);
    ASSERT_TRUE(ui.request_click("Shaded with Edges"));
    frame(rows);
    EXPECT_FALSE(pending) << "the mode already in force";
    ASSERT_TRUE(ui.request_click("Wireframe"));
    frame(rows);
    EXPECT_EQ(pending, command::display_mode(DisplayMode::Wireframe));

    // The thread display flips at once, without a command or an undo step.
    pending.reset();
    // The starting value is kept and compared, so the test holds whichever way the setting begins.
    const bool threads = state.show_cosmetic_threads;
    ASSERT_TRUE(ui.request_click("Cosmetic Threads"));
    frame(rows);
    EXPECT_NE(state.show_cosmetic_threads, threads);
    EXPECT_FALSE(pending);
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
}

TEST_F(MenuRows, EmptyListsShowOnlyTheirDimmedLabel) {
    PendingCommand pending;
    frame([&](UiContext& ctx) {
        open_recent_menu(ctx, state.theme, {}, pending);
        templates_menu(ctx, state, {}, pending);
    });
    const AccessNode* recent = ui.access().find_by_label("No recent files");
    ASSERT_NE(recent, nullptr);
    // The role tells plain text from a menu row that could be chosen.
    EXPECT_EQ(recent->role, AccessRole::Label);
    EXPECT_NE(ui.access().find_by_label("No part templates"), nullptr);
    EXPECT_FALSE(ui.request_click("No recent files") && pending) << "nothing to click";
}

TEST_F(MenuRows, ARecentRowSendsItsPositionEvenWhenMissing) {
    PendingCommand pending;
    // The rows are handed over ready made, so no file is looked up on disk and the missing state
    // comes from the flag alone.
    const std::vector<RecentMenuRow> rows{{"/a.cadpart", true}, {"/b.cadpart (missing \u2014 click to remove)", false}};
    auto body = [&](UiContext& ctx) { open_recent_menu(ctx, state.theme, rows, pending); };
    frame(body);
    ASSERT_TRUE(ui.request_click(rows[1].label));
    frame(body);
    // The command carries the zero-based position in the list, so the second row sends 1 and not
    // its path.
    EXPECT_EQ(pending, command::open_recent(1));
}

TEST_F(MenuRows, MenuWidthCoversTheWidestLabelAndShortcut) {
    float no_shortcut = 0, with_shortcut = 0, label_only = 0;
    frame([&](UiContext& ctx) {
        // Both lists use the same label and differ only in the command: Exit has no shortcut while
        // Save As has Ctrl+Shift+S. Any difference in width is therefore due to the shortcut.
        const std::array<MenuWidthRow, 1> plain{{{"Save As\u2026", K::Exit}}};
        const std::array<MenuWidthRow, 1> keyed{{{"Save As\u2026", K::SaveAs}}};
        no_shortcut = menu_min_width(ctx, plain);
        with_shortcut = menu_min_width(ctx, keyed);
        const ImGuiStyle& style = ImGui::GetStyle();
        // Takes the spacing, the padding on both sides and a fixed 16 points off the measured
        // width, so that what is left is the text of the label. If menu_min_width changes its
        // margins, this sum has to follow.
        label_only = no_shortcut - style.ItemSpacing.x - 2.0f * style.FramePadding.x - 16.0f;
        // An empty menu has no width at all, not even its margins.
        EXPECT_EQ(menu_min_width(ctx, {}), 0.0f);
    });
    EXPECT_GT(label_only, 20.0f) << "the label's own width";
    EXPECT_GT(with_shortcut, no_shortcut + 24.0f) << "the shortcut text and its gap";
}

// The real frame with the top menu panel installed, headless.
class TopMenuFrame : public ::testing::Test {
protected:
    TopMenuFrame() : ui(true, {1440, 900}) {
        install_fonts(ui.ctx());
        // The panel is reached through the application's services, so these tests run it from
        // within cad_app_update as part of the full frame rather than calling it directly.
        app.services.top_menu_panel = [](UiContext& ctx, AppState& st, PanelLayout& layout) {
            top_menu_panel(ctx, st, layout);
        };
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    // Opens the menus along the path and clicks its last label.
    void choose(std::initializer_list<std::string_view> path) {
        // Draws once before the first request, because a label can only be found after a frame has
        // put it in the tree.
        frame();
        for (std::string_view label : path) {
            // A failed ASSERT returns from this helper only and the calling test goes on, so the
            // label is printed to show where along the path it stopped.
            ASSERT_TRUE(ui.request_click(label)) << label;
            // One frame answers the click and a second draws what it opened, so that the next
            // label of the path can be found.
            frame(2);
        }
    }
    // Gives null when nothing drawn carries the label, which the tests also use to check that
    // something is absent.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui;
};

TEST_F(TopMenuFrame, TitlesAndQuickButtonsStandInTheTopPanel) {
    frame(2);
    for (std::string_view title : kMenuBarTitles) {
        const AccessNode* n = node(title);
        ASSERT_NE(n, nullptr) << title;
        // The titles must end within the top 32 points of the window, that is inside the bar and
        // not in the panels below it.
        EXPECT_LE(n->bounds->bottom, 32.0) << title;
    }
    // Quick buttons are labelled with their hover sentence and not the short command name, so this
    // does not find the Undo row of the Edit menu.
    const AccessNode* undo = node("Undo the last document change");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->disabled);
    EXPECT_EQ(undo->description, "Nothing to undo yet");
    EXPECT_NE(node("Open CAD options"), nullptr) << "1440 points fit every group";
    EXPECT_EQ(node("More"), nullptr);
    EXPECT_NE(node("Part1"), nullptr) << "the document title";

    // Taken before the click, since a command that ran, or was refused with a message, could show
    // itself in the status text.
    const std::string status = app.state.status_text;
    ASSERT_TRUE(ui.request_click("Undo the last document change"));
    frame(2);
    EXPECT_EQ(app.state.status_text, status) << "a greyed quick button does nothing";
}

TEST_F(TopMenuFrame, AChosenRowRunsAfterThePanel) {
    // Each choice goes the whole way from the click through the pending command to the changed
    // state, and the three menus cover a display mode, a window and a help topic.
    choose({"View", "Wireframe"});
    EXPECT_EQ(app.state.active_session().display_mode, DisplayMode::Wireframe);
    choose({"Window", "Options\u2026"});
    EXPECT_TRUE(app.state.options_open);
    choose({"Help", "Sketch and constrain"});
    EXPECT_EQ(app.state.help_topic, HelpTopic::SketchAndConstrain);
}

TEST_F(TopMenuFrame, DarkThemeIsSavedWithTheOtherSettings) {
    choose({"View", "Theme", "Dark"});
    EXPECT_EQ(app.state.theme, ThemeMode::dark);
    EXPECT_TRUE(ui.ctx().dark_mode());
    // The file is read straight after the choice, so the settings must have been written within
    // the frames that choose ran, not when the program closes.
    std::ifstream in(app.state.settings_path);
    std::stringstream text;
    text << in.rdbuf();
    // The match includes the single space after the colon, so a change in how the settings file is
    // laid out would fail here too.
    EXPECT_NE(text.str().find("\"theme\": \"dark\""), std::string::npos) << text.str();
}

TEST_F(TopMenuFrame, ThemeChoicesInstallThatThemesColoursBothWays) {
    // As the program starts in the light theme.
    apply_fonts_and_style(false, ui.ctx());
    const auto toolkit_window_fill = [] {
        const ImVec4 c = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        // The toolkit keeps colours as fractions from 0 to 1. Rounding is needed because 22 / 255
        // times 255 may land just under 22, and a plain cast would then give 21.
        return std::array<int, 3>{static_cast<int>(std::lround(c.x * 255)), static_cast<int>(std::lround(c.y * 255)),
                                  static_cast<int>(std::lround(c.z * 255))};
    };
    // The program starts light here, so dark, light, dark makes every choice a real switch and
    // passes through both directions, including a return to a theme already used.
    for (const bool dark : {true, false, true}) {
        choose({"View", "Theme", dark ? "Dark" : "Light"});
        frame();
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_EQ(ui.ctx().dark_mode(), dark);
        EXPECT_TRUE(ui.ctx().style().visuals == theme_visuals(dark)) << "the style of the theme chosen";
        // Already covered by the comparison above, but checked alone so that a failure shows the
        // two values.
        EXPECT_EQ(ui.ctx().style().visuals.error_fg_color, theme_visuals(dark).error_fg_color);
        // The toolkit draws the panels in the theme's panel fill.
        EXPECT_EQ(toolkit_window_fill(), dark ? (std::array<int, 3>{22, 27, 35}) : (std::array<int, 3>{240, 243, 246}));
    }
}

// A window too narrow for any quick group: "More" follows the menu bar and lists every group
// under its title, and its buttons write the pending command like those of the bar.
TEST(TopMenuPanel, ANarrowBarFoldsEveryGroupIntoMore) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui(true, {560, 700});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        // A new layout is made in every frame, so the panel starts from the whole window each time
        // and not from what an earlier frame left.
        PanelLayout layout(Rect{{0, 0}, {560, 700}});
        top_menu_panel(ctx, state, layout);
    };
    ui.frame(body);
    ASSERT_NE(ui.access().find_by_label("More"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("Open CAD options"), nullptr);
    ASSERT_TRUE(ui.request_click("More"));
    // As in the full frame, the first frame answers the click on "More" and the second has its
    // contents drawn.
    ui.frame(body);
    ui.frame(body);
    // Goes through the real table of groups, so a group or button added later is checked without
    // changing this test.
    for (const QuickCommandGroup& group : quick_command_groups()) {
        EXPECT_NE(ui.access().find_by_label(group.title), nullptr) << group.title;
        for (const QuickCommand& entry : group.entries) {
            EXPECT_NE(ui.access().find_by_label(entry.hover), nullptr) << entry.hover;
        }
    }
    ASSERT_TRUE(ui.request_click("Open CAD options"));
    ui.frame(body);
    // There is no cad_app_update here, so the panel itself must have run the pending command by
    // the end of the same frame.
    EXPECT_TRUE(state.options_open);
}

// The panel runs only what is still available once it is drawn: a recent row is always enabled,
// but a position beyond the state's own recent-files list is not a command that can run.
TEST(TopMenuPanel, AChosenCommandThatCannotRunIsDropped) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui(true, {1440, 900});
    install_fonts(ui.ctx());
    // The file is never created, so its row is a missing one. The list goes to the panel as an
    // argument and is not stored in the state, which is what makes the menu and the state
    // disagree.
    const std::vector<std::filesystem::path> recent{dir.path() / "gone.cadpart"};
    auto body = [&](UiContext& ctx) {
        PanelLayout layout(Rect{{0, 0}, {1440, 900}});
        top_menu_panel(ctx, state, layout, recent);
    };
    ui.frame(body);
    for (std::string_view label : {"File", "Open Recent"}) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        ui.frame(body);
        ui.frame(body);
    }
    // Built the way the menu builds it, formatted path first and then the note, because the row
    // can only be found by its exact label.
    const std::string row = format_recent_entry(recent[0].string()) + " (missing \u2014 click to remove)";
    ASSERT_NE(ui.access().find_by_label(row), nullptr);
    // Position 0 is already out of range for the state's own list. This confirms the setup before
    // the click: without it, an unchanged status below would prove nothing about dropping.
    EXPECT_FALSE(is_command_available(state, command::open_recent(0)));
    const std::string status = state.status_text;
    ASSERT_TRUE(ui.request_click(row));
    ui.frame(body);
    EXPECT_EQ(state.status_text, status) << "dropped without a message";
}

}  // namespace
}  // namespace cad::ui
