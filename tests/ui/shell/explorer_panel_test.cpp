// The explorer at the right edge of the central area:
// - the rail tabs' state changes (Templates closed -> open -> closed, History switches, Home from
//   another tab shows the full home view again), the edit latch (an unpinned body closes once
//   when an edit starts, a pinned one stays, assembly mode never closes it) and a click outside;
// - its geometry at 1.0 and 2.0 pixels per point and on a 300-point central area, and the tab
//   buttons as drawn in a real frame;
// - the recent folders (each once, missing ones dropped) and the disk lists, built only while
//   the body is open;
// - the pages: "(missing)" rows greyed and ignored, "Untitled", the recent-only view, the empty
//   template list, the History page after three edits and one undo, and a click on an earlier
//   row taking the part back;
// - the actions: a template through New From Template (waiting behind the unsaved-changes prompt,
//   refused in assembly mode), a folder opened by a recording xdg-open first on PATH with the
//   folder as its only argument, and the failure texts.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app_fixture.h"
#include "document/undo.h"
#include "file_io/part_file.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/recent_menu.h"
#include "ui/commands/undo_redo.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/shell/explorer_actions.h"
#include "ui/shell/explorer_panel.h"
#include "ui/shell/home_page.h"
#include "ui/state/document_tabs.h"
#include "ui/state/recent_files.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---- state changes ----------------------------------------------------------------------------

TEST(ExplorerState, TabClicksOpenSwitchAndClose) {
    // The steps share one state, so the table is a single path and a row depends on the rows above
    // it. The whole struct is compared, so a click that also touched pinned, home_view or
    // editing_seen fails the step.
    struct Step {
        std::uint8_t tab;
        ExplorerState after;
    };
    // Fields: open, pinned, home_view, editing_seen, tab.
    const std::vector<Step> steps{
        {1, {1, 0, 0, 0, 1}},  // Templates while closed opens on Templates
        {1, {0, 0, 0, 0, 1}},  // and again closes
        {2, {1, 0, 0, 0, 2}},  // History opens
        {1, {1, 0, 0, 0, 1}},  // Templates switches without closing
        {0, {1, 0, 0, 0, 0}},  // Home switches
        {0, {0, 0, 0, 0, 0}},  // Home again closes
    };
    ExplorerState s;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        explorer_tab_clicked(s, steps[i].tab);
        EXPECT_EQ(s, steps[i].after) << "step " << i;
    }
}

// home_view 1 is the recent-only view, 0 the full one. The reset depends on which tab was current
// before the click, not on whether the body was open: tab 2 open and tab 1 closed both end at
// home_view 0, while tab 0 closed keeps its 1.
TEST(ExplorerState, HomeFromAnotherTabShowsTheFullHomeView) {
    ExplorerState open_elsewhere{.open = 1, .home_view = 1, .tab = 2};
    explorer_tab_clicked(open_elsewhere, 0);
    EXPECT_EQ(open_elsewhere, (ExplorerState{.open = 1, .home_view = 0, .tab = 0}));

    ExplorerState closed_elsewhere{.open = 0, .home_view = 1, .tab = 1};
    explorer_tab_clicked(closed_elsewhere, 0);
    EXPECT_EQ(closed_elsewhere, (ExplorerState{.open = 1, .home_view = 0, .tab = 0}));

    // Reopening Home where it was keeps the recent-only view that was chosen.
    ExplorerState closed_on_home{.open = 0, .home_view = 1, .tab = 0};
    explorer_tab_clicked(closed_on_home, 0);
    EXPECT_EQ(closed_on_home, (ExplorerState{.open = 1, .home_view = 1, .tab = 0}));
}

// The second argument says whether assembly mode is on, the third whether an edit is running. The
// body closes only on the change from no edit to edit, which the latch recognises by the flag it
// keeps in editing_seen.
TEST(ExplorerState, EditLatchClosesAnUnpinnedBodyOnceWhenAnEditStarts) {
    ExplorerState s{.open = 1};
    explorer_edit_latch(s, false, true);  // the edit starts
    EXPECT_EQ(s.open, 0);
    // The next call reports the same edit still running. The latch has already seen it, so a body
    // the user opens again must stay open.
    s.open = 1;  // reopened during the edit
    explorer_edit_latch(s, false, true);
    EXPECT_EQ(s.open, 1);
    // This call with false is what arms the latch again. Without it the following call would count
    // as the same edit and the body would stay open.
    explorer_edit_latch(s, false, false);  // the edit ends
    explorer_edit_latch(s, false, true);   // the next one starts
    EXPECT_EQ(s.open, 0);

    ExplorerState pinned{.open = 1, .pinned = 1};
    explorer_edit_latch(pinned, false, true);
    EXPECT_EQ(pinned.open, 1);

    // Assembly mode not only keeps the body open: editing_seen also stays 0, so an edit reported
    // there is not remembered.
    ExplorerState assembly{.open = 1};
    explorer_edit_latch(assembly, true, true);
    EXPECT_EQ(assembly.open, 1);
    EXPECT_EQ(assembly.editing_seen, 0);
}

TEST(ExplorerState, ClickOutsideClosesUnlessPinned) {
    // The panel spans x 700 to 1000, so 700 still counts as inside and 699 is the first point
    // outside. No position means no click. The closing click comes last because the earlier checks
    // on s need a body that is open.
    const Rect panel{{700, 50}, {1000, 800}};
    ExplorerState s{.open = 1};
    explorer_click_outside(s, panel, Pos2{700, 400});  // on the left edge: inside
    EXPECT_EQ(s.open, 1);
    explorer_click_outside(s, panel, std::nullopt);
    EXPECT_EQ(s.open, 1);
    ExplorerState pinned{.open = 1, .pinned = 1};
    explorer_click_outside(pinned, panel, Pos2{100, 400});
    EXPECT_EQ(pinned.open, 1);
    explorer_click_outside(s, panel, Pos2{699, 400});
    EXPECT_EQ(s.open, 0);
}

// ---- geometry ---------------------------------------------------------------------------------

TEST(ExplorerGeometry, RailBodyAndTabsByPixelsPerPoint) {
    // The expected values follow from a 44-pixel target. Tabs are at least 44 / ppp points high,
    // so 44 at 1.0, 22 at 2.0 and 176 at 0.25. The rail has the same width but not less than 32,
    // unless the area itself is narrower. The body gets the rest up to 330: 300 - 44 = 256. A
    // scale that is not a number counts as 1.0.
    struct Case {
        float width, ppp, rail, body, tab_min;
    };
    for (const Case& c : std::vector<Case>{
             {1000, 1.0f, 44, 330, 44},  // the body never goes beyond 330
             {1000, 2.0f, 32, 330, 22},  // 22 points of rail are raised to 32
             {300, 1.0f, 44, 256, 44},
             {20, 1.0f, 20, 0, 44},  // a narrow area: the rail takes all of it
             {1000, std::nanf(""), 44, 330, 44},
             {1000, 0.0f, 176, 330, 176},  // taken as 0.25
         }) {
        const ExplorerGeometry g = explorer_geometry(c.width, c.ppp);
        EXPECT_FLOAT_EQ(g.rail, c.rail) << c.width << " @" << c.ppp;
        EXPECT_FLOAT_EQ(g.body, c.body) << c.width << " @" << c.ppp;
        EXPECT_FLOAT_EQ(g.tab_min_height, c.tab_min) << c.width << " @" << c.ppp;
    }
    // The body's page is 18 points narrower than the body, and never narrower than 1 point.
    EXPECT_FLOAT_EQ(explorer_body_content_width(330), 312);
    // 10 - 18 would be -8, which is no usable width, so the result is raised to 1.
    EXPECT_FLOAT_EQ(explorer_body_content_width(10), 1);
    // 44 / 3 rounds below 44 pixels: one step up covers them.
    EXPECT_GE(explorer_geometry(1000, 3.0f).tab_min_height * 3.0f, 44.0f);
}

// The area's right edge is x 1300. With the body closed only the 44-point rail counts, so the
// panel starts at 1300 - 44 = 1256. With it open, 330 more points count and the start moves to
// 1300 - 44 - 330 = 926. The left edge belongs to the panel in both cases, and a missing pointer
// is over nothing.
TEST(ExplorerGeometry, PointerOverThePanelAsDrawn) {
    const Rect central{{300, 100}, {1300, 800}};
    EXPECT_TRUE(pointer_over_explorer(central, Pos2{1256, 400}, false, 1.0f));
    EXPECT_FALSE(pointer_over_explorer(central, Pos2{1255, 400}, false, 1.0f));
    EXPECT_TRUE(pointer_over_explorer(central, Pos2{926, 400}, true, 1.0f));
    EXPECT_FALSE(pointer_over_explorer(central, Pos2{925, 400}, true, 1.0f));
    EXPECT_FALSE(pointer_over_explorer(central, Pos2{1290, 801}, true, 1.0f));  // below the area
    EXPECT_FALSE(pointer_over_explorer(central, std::nullopt, true, 1.0f));
}

// ---- the disk lists ---------------------------------------------------------------------------

TEST(ExplorerLists, RecentFoldersOncePerFolderAndOnlyExistingOnes) {
    cad::test::TempDir dir;
    fs::create_directories(dir / "parts");
    fs::create_directories(dir / "other");
    // The five paths give two folders. "parts" occurs twice and is kept at its first place, "gone"
    // was not created, and "bare.cadpart" has no parent folder at all. None of the documents exist
    // on disk, so it is the folder that is tested, not the file in it.
    const std::vector<fs::path> docs{dir / "parts" / "a.cadpart", dir / "gone" / "b.cadpart", "bare.cadpart",
                                     dir / "other" / "c.cadpart", dir / "parts" / "d.cadpart"};
    EXPECT_EQ(recent_folders(docs), (std::vector<fs::path>{dir / "parts", dir / "other"}));
}

TEST(ExplorerLists, BuiltWhenMissingOrWhenTheRecentListChanged) {
    cad::test::TempDir dir;
    // Three kinds of entry follow: a real file, a path with nothing behind it, and a directory
    // that merely has a document's name. Only the first may count as existing.
    const fs::path here = dir.write("here.cadpart", "x");
    ExplorerDiskLists lists;
    fs::create_directories(dir / "folder.cadpart");
    std::vector<fs::path> recent{here, dir / "gone.cadpart", dir / "folder.cadpart"};
    // The return value tells whether the lists were built by this call. The first call builds
    // because nothing was built yet, the same list again gives false, and the shortened list gives
    // true.
    EXPECT_TRUE(refresh_explorer_lists(lists, recent));
    ASSERT_EQ(lists.documents.size(), 3u);
    EXPECT_TRUE(lists.documents[0].exists);
    EXPECT_FALSE(lists.documents[1].exists);
    EXPECT_FALSE(lists.documents[2].exists) << "a folder is no document: the Home page must not offer to open it";
    EXPECT_EQ(lists.documents[0].display, here.string());
    // The three entries lie in the same folder, so one folder is left.
    EXPECT_EQ(lists.folders, std::vector<fs::path>{dir.path()});
    EXPECT_FALSE(refresh_explorer_lists(lists, recent));
    recent.pop_back();
    EXPECT_TRUE(refresh_explorer_lists(lists, recent));
    EXPECT_EQ(lists.documents.size(), 2u);
}

// ---- texts ------------------------------------------------------------------------------------

TEST(HomePageTexts, RowLabelsAndDisplayTexts) {
    // Without the C++ escapes the first text starts with \\?\, the Windows prefix for long paths,
    // which is dropped for display. The UNC form \\?\UNC\srv becomes \\srv, so the share's two
    // leading backslashes come back. The third case has the same characters in the middle of a
    // path, where they are part of a name and must stay.
    EXPECT_EQ(format_recent_entry("\\\\?\\C:\\parts\\a.cadpart"), "C:\\parts\\a.cadpart");
    EXPECT_EQ(format_recent_entry("\\\\?\\UNC\\srv\\share\\b.cadpart"), "\\\\srv\\share\\b.cadpart");
    EXPECT_EQ(format_recent_entry("/home/me/\\\\?\\x.cadpart"), "/home/me/\\\\?\\x.cadpart");
    EXPECT_EQ(format_recent_entry("/home/me/a.cadpart"), "/home/me/a.cadpart");

    struct Case {
        fs::path path;
        bool exists;
        std::string label;
    };
    // "/" and "/p/" end without a file name, and the bytes ff fe are not valid UTF-8, so these
    // rows fall back to "Untitled". The "(missing)" suffix is added after that choice, which is
    // why "Untitled (missing)" can occur.
    for (const Case& c : std::vector<Case>{{"/p/bracket.cadpart", true, "bracket.cadpart"},
                                           {"/p/bracket.cadpart", false, "bracket.cadpart (missing)"},
                                           {"/", true, "Untitled"},
                                           {"/p/", false, "Untitled (missing)"},
                                           {std::string("/p/\xff\xfe.cadpart"), true, "Untitled"}}) {
        EXPECT_EQ(recent_document_row_label({c.path, c.path.string(), c.exists}), c.label) << c.path;
    }
    // Just the last extension is cut off, so "plate.v2.cadpart" keeps its ".v2". A path without a
    // file name gets the fallback text.
    EXPECT_EQ(template_label("/t/plate.v2.cadpart"), "plate.v2");
    EXPECT_EQ(template_label("/t/"), "Template");
}

// ---- the pages in a frame ---------------------------------------------------------------------

class HomePageFrame : public ::testing::Test {
protected:
    // ui is declared further down but is already built here, because members are initialised
    // before the constructor body runs.
    HomePageFrame() { install_fonts(ui.ctx()); }

    // The inputs are built anew from the fixture's fields for every frame, so a test changes a
    // field and calls draw to see the effect. home_view and actions go in as pointers: the page
    // writes its results there, and actions keeps growing over several frames until a test clears
    // it.
    void draw() {
        HomePageInputs in;
        in.page = page;
        in.home_view = &home_view;
        in.palette = &tree_palette(false);
        in.documents = documents;
        in.folders = folders;
        in.templates = templates;
        in.history = history;
        in.drawing_allowed = drawing_allowed;
        in.actions = &actions;
        ui.frame([&](UiContext& ctx) {
            // Dear ImGui applies these two calls to the next window begun, so they must come
            // before Begin. The fixed size keeps the layout the same from test to test.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(330, 780));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
            home_page(ctx, in);
            ImGui::End();
        });
    }
    // Looks through the list left by the last frame. The role is part of the search because a
    // label and a button may carry the same text. The result points into a list that ui owns, so
    // callers read it before they draw another frame.
    const AccessNode* node(AccessRole role, std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // The request is made first and the following draw is the frame that answers it. A failed
    // ASSERT leaves only this helper, not the test, so a label that was not found can cause
    // further failures after it.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        draw();
    }

    TestUi ui{true, {1280, 800}};
    // 0 is Home, 1 Templates and 2 History, the same numbers as the explorer's tabs.
    std::uint8_t page = 0;
    std::uint8_t home_view = 0;
    std::vector<ExplorerRecentDocument> documents;
    std::vector<fs::path> folders;
    std::vector<fs::path> templates;
    std::vector<HistoryListItem> history;
    bool drawing_allowed = false;
    std::vector<HomePageAction> actions;
};

TEST_F(HomePageFrame, FullHomeRowsMissingDocumentsGreyedAndIgnored) {
    // The last field says whether the file exists. It is handed in, so the rows can be tested
    // without any file on disk.
    documents = {{"/p/a.cadpart", "/p/a.cadpart", true}, {"/p/b.cadpart", "/p/b.cadpart", false}};
    folders = {"/p"};
    draw();
    const AccessNode* missing = node(AccessRole::Button, "b.cadpart (missing)");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->disabled);
    // The request does find the greyed row, as the helper demands, yet the click must leave no
    // action behind.
    click("b.cadpart (missing)");
    EXPECT_TRUE(actions.empty());
    click("a.cadpart");
    click("/p");
    // A document is named by its index in documents, here 0, and a folder by its path. The two
    // actions come from two frames, in the order of the clicks.
    EXPECT_EQ(actions, (std::vector<HomePageAction>{OpenRecentDocumentAction{0}, OpenFolderAction{"/p"}}));

    // "Drawing Sheet" is there but adds nothing while no drawing can be made.
    const AccessNode* drawing = node(AccessRole::Button, "Drawing Sheet");
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->disabled);
    actions.clear();
    // The result of the request is left unchecked here. The proof is the comparison below: the
    // list was just cleared, so an action from the disabled button would stand in it before
    // NewPartAction.
    ui.request_click("Drawing Sheet");
    draw();
    click("Part");
    EXPECT_EQ(actions, std::vector<HomePageAction>{NewPartAction{}});
}

TEST_F(HomePageFrame, EmptyListsSayWhatIsMissing) {
    // The lists of the fixture stay empty throughout; between the frames only the page number
    // changes.
    draw();
    EXPECT_NE(node(AccessRole::Label, "No recent documents"), nullptr);
    EXPECT_NE(node(AccessRole::Label, "No recent folders"), nullptr);
    page = 1;
    draw();
    EXPECT_NE(node(AccessRole::Label, "New From Template"), nullptr);
    EXPECT_NE(node(AccessRole::Label, "No part templates"), nullptr);
    EXPECT_NE(
        node(AccessRole::Label, "Save a part as a template (File > Save As Template\u2026) to populate this list."),
        nullptr);
    page = 2;
    draw();
    EXPECT_NE(node(AccessRole::Label, "(no edits yet)"), nullptr);
}

TEST_F(HomePageFrame, RecentViewShowsFullTextsAndIsChosenInTheHeader) {
    draw();
    click("Recent");
    EXPECT_EQ(home_view, 1);
    // The text is looked up right after the click's own draw, with no further frame, so the choice
    // made in the header must already act in that frame.
    EXPECT_NE(node(AccessRole::Label, "No recent files"), nullptr);
    documents = {{"/p/a.cadpart", "/p/a.cadpart", true}};
    draw();
    EXPECT_NE(node(AccessRole::Button, "/p/a.cadpart"), nullptr);
    // The recent-only view uses the full display text as the row's label, so the short file name
    // of the full home view must be gone.
    EXPECT_EQ(node(AccessRole::Button, "a.cadpart"), nullptr);
    click("Home");
    EXPECT_EQ(home_view, 0);
}

// Unlike a document row, a template row hands over its path and not an index. The click on the
// second row shows that each row has its own path.
TEST_F(HomePageFrame, TemplateRowsCarryTheirPaths) {
    page = 1;
    templates = {"/t/bracket.cadpart", "/t/plate.cadpart"};
    draw();
    click("plate");
    EXPECT_EQ(actions, std::vector<HomePageAction>{OpenTemplateAction{"/t/plate.cadpart"}});
}

// ---- the whole panel in the application frame -------------------------------------------------

class ExplorerFrame : public ::testing::Test {
protected:
    // Connects the real panel to the application and gives it the view's rectangle as its area.
    // The frame at the end fills the access list, which is empty until something has been drawn,
    // so a test can look up a button at once.
    ExplorerFrame() {
        install_fonts(ui.ctx());
        app.services.explorer_panel = [](UiContext& ctx, AppState& s, const ViewportResponse& r) {
            explorer_panel(ctx, s, r.rect);
        };
        frame();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    const AccessNode* node(AccessRole role, std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // Clicks with the pointer at the middle of the node, so the click also passes through the
    // frame's hit testing, which matters for the click-outside rule. The clock then moves on and
    // one more frame runs, so that the access list shows what the click changed.
    void click(AccessRole role, std::string_view label) {
        const AccessNode* n = node(role, label);
        ASSERT_TRUE(n && n->bounds) << label;
        const Pos2 at{static_cast<float>((n->bounds->left + n->bounds->right) / 2),
                      static_cast<float>((n->bounds->top + n->bounds->bottom) / 2)};
        ui.click(at, [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
        ui.advance(0.5);
        frame();
    }
    // Every edit writes the same global and adds one undo entry, so the value of "w" tells at
    // which point of the history the part stands.
    void edit(std::string_view label, std::string value) {
        record_undo_and_apply(app.state.active_session().part_history(), label, app.state.active_session().part,
                              [&](Document& d) { d.globals["w"] = value; });
    }
    // The History page's rows, top to bottom.
    std::vector<std::pair<std::string, bool>> history_rows() {
        // Rows are recognised by their label, so the labels passed to edit must start with "edit".
        // They are sorted by their top edge because the order on screen is what counts, not the
        // order in the access list. A row without a selected flag counts as not selected.
        std::vector<const AccessNode*> rows;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::SelectableLabel && n.label.starts_with("edit")) rows.push_back(&n);
        std::ranges::sort(rows, {}, [](const AccessNode* n) { return n->bounds ? n->bounds->top : 0.0; });
        std::vector<std::pair<std::string, bool>> out;
        for (const AccessNode* n : rows) out.emplace_back(n->label, n->selected.value_or(false));
        return out;
    }

    // dir is declared first so that it exists when app is made from it, and is removed only after
    // app has been destroyed.
    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
};

TEST_F(ExplorerFrame, HistoryPageAfterThreeEditsAndOneUndoAndAJumpBack) {
    edit("edit one", "1");
    edit("edit two", "2");
    edit("edit three", "3");
    // Three edits and one undo leave "w" at "2", with two entries to undo and one to redo. The
    // page lists the newest on top, keeps the undone entry in the list and marks "edit two" as the
    // current one.
    cmd_undo(app.state);
    frame();
    click(AccessRole::Button, "History");
    ASSERT_EQ(explorer_state(app.state).open, 1);
    EXPECT_NE(node(AccessRole::Label, "Undo History"), nullptr);
    EXPECT_EQ(history_rows(), (std::vector<std::pair<std::string, bool>>{
                                  {"edit three", false}, {"edit two", true}, {"edit one", false}}));

    // From "edit two" this is one step back: "w" becomes "1", one entry is left to undo and two
    // can be redone.
    click(AccessRole::SelectableLabel, "edit one");
    EXPECT_EQ(app.state.active_session().part.globals.at("w"), "1");
    EXPECT_EQ(app.state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(app.state.active_session().part_history().redo_entries.size(), 2u);
    EXPECT_EQ(explorer_state(app.state).open, 1) << "a click on the body is no click outside";
    EXPECT_EQ(history_rows(), (std::vector<std::pair<std::string, bool>>{
                                  {"edit three", false}, {"edit two", false}, {"edit one", true}}));

    // A row above the current one goes forward: two redo steps take "w" from "1" to "3".
    click(AccessRole::SelectableLabel, "edit three");
    EXPECT_EQ(app.state.active_session().part.globals.at("w"), "3");
}

TEST_F(ExplorerFrame, TabsAsDrawnAndTheDiskListsOnlyWhileOpen) {
    // The file is really written, because its row must come out as "a.cadpart" without
    // "(missing)".
    app.state.recent_files().paths = {dir.write("a.cadpart", "x")};
    frame();
    const AccessNode* history = node(AccessRole::Button, "History");
    ASSERT_TRUE(history && history->bounds);
    EXPECT_DOUBLE_EQ(history->bounds->bottom - history->bounds->top, 44.0);
    EXPECT_DOUBLE_EQ(history->bounds->right - history->bounds->left, 44.0);
    EXPECT_FALSE(shell_app_state(app.state).explorer_lists.built) << "a closed explorer asks the disk nothing";

    click(AccessRole::Button, "Home");
    EXPECT_TRUE(shell_app_state(app.state).explorer_lists.built);
    EXPECT_NE(node(AccessRole::Button, "a.cadpart"), nullptr);
    // Pin twice gives the pane back unpinned.
    click(AccessRole::Button, "Pin");
    EXPECT_EQ(explorer_state(app.state).pinned, 1);
    EXPECT_NE(node(AccessRole::Button, "Pinned"), nullptr);
    // The button's label follows its state, so the second click has to look for "Pinned".
    click(AccessRole::Button, "Pinned");
    EXPECT_EQ(explorer_state(app.state).pinned, 0);
    click(AccessRole::Button, "Close task pane");
    EXPECT_EQ(explorer_state(app.state).open, 0);
    // Closing drops the lists, so the next opening reads the disk again instead of showing old
    // entries.
    EXPECT_FALSE(shell_app_state(app.state).explorer_lists.built);
    // The state keeps its tab number while the body is closed, so the tab number alone cannot
    // decide what is drawn as selected; the body must be open too.
    for (const char* tab : {"Home", "Templates", "History"}) {
        const AccessNode* n = node(AccessRole::Button, tab);
        ASSERT_NE(n, nullptr) << tab;
        EXPECT_FALSE(n->selected.value_or(false)) << tab << " shown selected while closed";
    }
}

TEST_F(ExplorerFrame, TheViewFitsToWhatTheOpenBodyLeavesOfIt) {
    // The view below the shell only asks whether the body is open: the frame's own answer must
    // reach it, or a fit would run under the open body.
    const double closed = app.state.viewport_aspect;
    click(AccessRole::Button, "Home");
    ASSERT_EQ(explorer_state(app.state).open, 1);
    // The margin of 0.1 makes sure that the width taken by the body is seen and not a rounding
    // difference. After closing, the old value must come back exactly.
    EXPECT_LT(app.state.viewport_aspect, closed - 0.1);
    click(AccessRole::Button, "Close task pane");
    EXPECT_DOUBLE_EQ(app.state.viewport_aspect, closed);
}

// Builds its own application because the fixture's ui has a fixed scale. The window is half the
// fixture's size at 2 pixels per point.
TEST(ExplorerFrameScale, TabsAtTwoPixelsPerPoint) {
    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    app.services.explorer_panel = [](UiContext& ctx, AppState& s, const ViewportResponse& r) {
        explorer_panel(ctx, s, r.rect);
    };
    test::RecordingWindow window;
    TestUi ui{true, {720, 450}, 2.0f};
    install_fonts(ui.ctx());
    for (int i = 0; i < 2; ++i) ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    const AccessNode* home = ui.access().find_by_label("Home");
    ASSERT_TRUE(home && home->bounds);
    // The tab is drawn higher than the minimum of 22 points that the geometry gives for this
    // scale. Its width is the rail's, raised from 22 to 32.
    EXPECT_DOUBLE_EQ(home->bounds->bottom - home->bounds->top, 40.0);
    EXPECT_DOUBLE_EQ(home->bounds->right - home->bounds->left, 32.0);
}

TEST_F(ExplorerFrame, AClickOutsideClosesTheBody) {
    click(AccessRole::Button, "Templates");
    ASSERT_EQ(explorer_state(app.state).open, 1);
    // There is no node to aim at in the empty view, so the point is given directly: right of the
    // feature tree and left of the open body. The body must be closed by the click itself, without
    // another frame.
    ui.click({400, 500}, [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    EXPECT_EQ(explorer_state(app.state).open, 0);
}

// ---- the actions ------------------------------------------------------------------------------

class ExplorerActions : public ::testing::Test {
protected:
    // Saves a part with "t" set to "4" as the only template and lets the refresh action find it,
    // so template_files is filled as in the application. "t" marks the template's part, since the
    // edits made elsewhere use "w". EXPECT is used because GoogleTest's ASSERT cannot be used in a
    // constructor.
    ExplorerActions() {
        Document part = new_part_document("Plate");
        part.globals["t"] = "4";
        fs::create_directories(state.templates_dir);
        EXPECT_TRUE(save_part_file(part, state.templates_dir / "plate.cadpart"));
        execute_explorer_actions(state, std::vector<HomePageAction>{RefreshTemplatesAction{}});
    }
    // A recording xdg-open first on PATH: writes its argument count and arguments, then exits
    // with `status`.
    fs::path install_xdg_open(int status) {
        fs::create_directories(dir / "bin");
        const fs::path record = dir / "argv";
        // The first line written is the number of arguments, then each argument follows on its own
        // line. All goes to a ".tmp" file that is renamed at the end, so the record appears
        // complete and a test waiting for it cannot read half of it.
        const fs::path script =
            dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + record.string() +
                                          ".tmp'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.string() +
                                          ".tmp'; done\nmv '" + record.string() + ".tmp' '" + record.string() +
                                          "'\nexit " + std::to_string(status) + "\n");
        // A newly written file is not executable, and without this the start itself would fail.
        fs::permissions(script, fs::perms::owner_all);
        return record;
    }
    // PATH belongs to the whole process, so it is changed only while body runs, and body has to
    // start the program within that time. The system folders stay behind the first entry because
    // the script calls mv.
    void with_path(const fs::path& first, const std::function<void()>& body) {
        // The old value is copied into a string at once, since setenv may invalidate the pointer
        // that getenv returned.
        const std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (first.string() + ":/usr/bin:/bin").c_str(), 1);
        body();
        setenv("PATH", old.c_str(), 1);
    }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
};

TEST_F(ExplorerActions, TemplateMakesANewPartThroughNewFromTemplate) {
    ASSERT_EQ(state.template_files.size(), 1u);
    execute_explorer_actions(state, std::vector<HomePageAction>{OpenTemplateAction{state.template_files[0]}});
    // The action alone does not finish the job: the template is opened when the tab commands run,
    // so the checks come after this call.
    run_tab_commands(state);
    EXPECT_EQ(state.active_session().part.globals.at("t"), "4") << state.status_text;
    EXPECT_EQ(state.status_text, "New part from template " + state.template_files[0].string());
}

TEST_F(ExplorerActions, TemplateOpensBesideUnsavedWorkAndIsRefusedInAssemblyMode) {
    test::edit_part(state);
    execute_explorer_actions(state, std::vector<HomePageAction>{OpenTemplateAction{state.template_files[0]}});
    run_tab_commands(state);
    EXPECT_FALSE(state.parked_command.has_value()) << "nothing to ask: the unsaved part keeps its tab";
    EXPECT_EQ(state.active_session().part.globals.at("t"), "4") << state.status_text;
    // The template's part became the active one in a second tab, so the unsaved part is found at
    // index 0.
    ASSERT_EQ(tab_count(state), 2u);
    switch_to_tab(state, 0);
    EXPECT_EQ(state.active_session().part.globals.at("w"), "10") << "the unsaved work is still there";

    state.active_session().editor_mode = EditorMode::Assembly;
    execute_explorer_actions(state, std::vector<HomePageAction>{OpenTemplateAction{state.template_files[0]}});
    run_tab_commands(state);
    EXPECT_FALSE(state.parked_command.has_value());
    // The part with the unsaved edit is still the active one. Had the template been opened, "t"
    // would be here.
    EXPECT_FALSE(state.active_session().part.globals.contains("t"));
}

TEST_F(ExplorerActions, FolderOpensInXdgOpenAsItsOnlyArgument) {
    const fs::path record = install_xdg_open(0);
    // The space, the semicolon and the $( ) would change the arguments if a shell took the name
    // apart. The record must show a count of 1 and the name unaltered.
    const fs::path folder = dir / "my parts; $(touch pwned)";
    fs::create_directories(folder);
    with_path(dir / "bin",
              [&] { execute_explorer_actions(state, std::vector<HomePageAction>{OpenFolderAction{folder}}); });
    // The program runs on its own after the action has returned, so the test waits for the record,
    // for at most 500 x 10 ms = 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(cad::test::read_all(record), "1\n" + folder.string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // Gives the script time to exit after the rename. An exit with status 0 must leave nothing to
    // report.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(take_open_folder_reports(PartContext{state}));
}

TEST_F(ExplorerActions, FailuresToOpenAFolderAreReported) {
    // This folder is not created, and open_folder does not stop at that: in the second half the
    // script is started for it all the same.
    const fs::path folder = dir / "parts";
    // No xdg-open on PATH: the start itself fails.
    with_path(dir / "empty", [&] { open_folder(PartContext{state}, folder); });
    EXPECT_EQ(state.status_text, "Could not open folder " + folder.string() + ": No such file or directory");

    // It starts but gives up: the end is reported at a later frame.
    install_xdg_open(4);
    // Clears the first failure's text, so that the check at the end sees only what the second
    // attempt wrote.
    state.status_text = "Ready";
    with_path(dir / "bin", [&] { open_folder(PartContext{state}, folder); });
    bool reported = false;
    for (int i = 0; i < 500 && !reported; ++i) {
        // Returns true in the call that wrote a report to the status line. The exit comes at an
        // unknown moment, so the call is repeated as later frames would do, for about 5 seconds at
        // most.
        reported = take_open_folder_reports(PartContext{state});
        if (!reported) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(state.status_text, "Could not open folder " + folder.string() + ": exited with status 4");
}

}  // namespace
}  // namespace cad::ui
