// The document tab strip:
// - the labels: a shared name gets its parent folder, a label still shared gets the tab's
//   position, other names stay as they are; the parent folder of odd paths;
// - the entries made from the real sessions of an application state, in tab order;
// - the strip in a headless frame: no panel for one document, a 26-point panel for two; a click on
//   a tab switches to it, closing a tab with no changes removes it and the strip with it, and
//   closing one with unsaved changes raises the prompt and keeps the tab.
#include "ui/shell/document_tab_strip.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/test_context.h"
#include "ui/state/document_session.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

TEST(TabLabels, FolderThenPosition) {
    struct Case {
        std::vector<TabNameSource> names;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{{"bracket", "/w/left/bracket.cadpart"}, {"bracket", "/w/right/bracket.cadpart"}},
         {"bracket (left)", "bracket (right)"}},
        {{{"Part1", {}}, {"Part1", {}}}, {"Part1 #1", "Part1 #2"}},
        {{{"bracket", "/x/a/bracket.cadpart"}, {"bracket", "/y/a/bracket.cadpart"}},
         {"bracket (a) #1", "bracket (a) #2"}},
        // Only shared names take a folder; an unsaved twin keeps the bare name.
        {{{"bracket", "/w/left/bracket.cadpart"}, {"plate", "/w/right/plate.cadpart"}}, {"bracket", "plate"}},
        {{{"bracket", "/w/left/bracket.cadpart"}, {"bracket", {}}}, {"bracket (left)", "bracket"}},
        // A file in the root folder names the root itself.
        {{{"b", "/b.cadpart"}, {"b", "/w/b.cadpart"}}, {"b (/)", "b (w)"}},
        // The position counts every tab, the ones between included.
        {{{"Part1", {}}, {"Plate", {}}, {"Part1", {}}}, {"Part1 #1", "Plate", "Part1 #3"}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tab_labels(c.names), c.expected);
}

TEST(TabLabels, ParentFolderName) {
    struct Case {
        fs::path path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/work/left/bracket.cadpart", "left"},   {"relative/dir/bracket.cadpart", "dir"}, {"/bracket.cadpart", "/"},
        {"/work/../bracket.cadpart", "/work/.."}, {"bracket.cadpart", std::nullopt},       {"/", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parent_folder_name(c.path), c.expected) << c.path;
}

class DocumentTabStrip : public ::testing::Test {
protected:
    // Opens a second tab on a saved "bracket" and makes it live.
    void open_second(EditorMode mode = EditorMode::Part) {
        push_session_tab(state, new_part_document("Part2"), mode, std::nullopt,
                         dir.path() / "right" / "bracket.cadpart");
    }
    std::optional<Rect> frame() {
        std::optional<Rect> shown;
        ui.frame([&](UiContext& ctx) {
            PanelLayout layout(Rect{{0, 0}, {1280, 800}});
            layout.take_top(100);
            shown = document_tab_strip(ctx, state, layout);
            remaining = layout.remaining();
        });
        // The tab clicked to or closed changes once the frame's panels are drawn.
        run_tab_commands(state);
        return shown;
    }
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    Rect remaining;
};

TEST_F(DocumentTabStrip, EntriesFollowTheSessions) {
    state.active_session().file_path = dir.path() / "left" / "bracket.cadpart";
    open_second(EditorMode::Sketch);
    const std::vector<DocumentTabEntry> entries = document_tab(state);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "bracket");
    EXPECT_EQ(entries[0].label, "bracket (left)");
    EXPECT_EQ(entries[0].path, dir.path() / "left" / "bracket.cadpart");
    EXPECT_FALSE(entries[0].active);
    EXPECT_EQ(entries[1].label, "bracket (right)");
    EXPECT_EQ(entries[1].index, 1u);
    EXPECT_TRUE(entries[1].active);
    EXPECT_EQ(entries[1].kind, DocumentTabKind::Part) << "a part in sketch mode is still a part";

    assembly_tab_state(state.active_session()).in_context_edit.emplace();
    EXPECT_EQ(document_tab(state)[1].kind, DocumentTabKind::Assembly) << "a part edited in its assembly";
}

TEST_F(DocumentTabStrip, ADrawingTabNamesItsFileWithTheExtension) {
    // The part and the drawing made of it share a stem and a folder; only the drawing's tab
    // carries the extension, so the two tabs read apart without a position suffix.
    state.active_session().file_path = dir.path() / "docs" / "bracket.cadpart";
    open_second(EditorMode::Drawing);
    drawing_mode_state(state.active_session()).drawing_file_path = (dir.path() / "docs" / "bracket.caddraw").string();
    std::vector<DocumentTabEntry> entries = document_tab(state);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "bracket");
    EXPECT_EQ(entries[0].label, "bracket");
    EXPECT_EQ(entries[1].name, "bracket.caddraw");
    EXPECT_EQ(entries[1].label, "bracket.caddraw");
    EXPECT_EQ(entries[1].kind, DocumentTabKind::Drawing);
    EXPECT_EQ(session_tab_title(state.active_session()), "bracket") << "the prompts and lists keep the stem";

    // A drawing never saved has no file of its own to name: it keeps the tab title.
    drawing_mode_state(state.active_session()).drawing_file_path.reset();
    entries = document_tab(state);
    EXPECT_EQ(entries[1].name, session_tab_title(state.active_session()));
}

TEST_F(DocumentTabStrip, ShownFromTheSecondDocumentOn) {
    EXPECT_EQ(frame(), std::nullopt);
    EXPECT_EQ(remaining.min.y, 100.0f) << "one document takes no space";
    EXPECT_EQ(ui.access().find_by_label("Part1"), nullptr);

    open_second();
    const std::optional<Rect> strip = frame();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->min.y, 100.0f);
    EXPECT_EQ(strip->height(), 26.0f);
    EXPECT_EQ(remaining.min.y, 126.0f);
    ASSERT_NE(ui.access().find_by_label("Part1"), nullptr);
    EXPECT_EQ(ui.access().find_by_label("bracket")->selected, true);
}

TEST_F(DocumentTabStrip, SwitchAndCloseThroughTheTabs) {
    open_second();
    frame();
    click("Part1");
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_EQ(state.active_session().part.meta.name, "Part1");

    // The live Part1 has unsaved work: its close raises the prompt and keeps the tab.
    test::edit_part(state);
    click("Close Part1");
    EXPECT_TRUE(state.close_prompt_open);
    EXPECT_EQ(tab_count(state), 2u);
    state.close_prompt_open = false;

    // The saved tab closes at once; with one document left the strip is gone.
    frame();
    click("Close bracket");
    EXPECT_EQ(tab_count(state), 1u);
    EXPECT_EQ(frame(), std::nullopt);
    EXPECT_EQ(ui.access().find_by_label("Part1"), nullptr);
}

}  // namespace
}  // namespace cad::ui
