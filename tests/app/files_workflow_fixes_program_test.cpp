// Files and tabs as a user meets them: the real program in test mode, several part files open in
// tabs, driven only through the test mode's verbs and clicks on the tab strip and the prompts
// (and, for the prompt's layout, the main window of this process with its accessibility table).
// - Closing a tab (clean, or unsaved and answered Don't Save) leaves none of its messages on the
//   status line of the tab shown next; answered Save, the line keeps the save's report.
// - Save on the window's close prompt writes the tabs with unsaved work only: a clean tab's file
//   is left byte for byte as it was.
// - A reference mesh imported from a file is drawn in the view.
// - With more tabs than the window is wide, the tab just opened or switched to is in view, its
//   close button within reach.
// - The close prompt's question, naming many unsaved documents, stays inside the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/png_image.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/shell/close_prompts.h"
#include "ui/state/document_tabs.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FilesWorkflowFixesProgram = test::ProgramTest;

// A block part saved under `file`, named "Block" inside whatever the file is called.
fs::path saved_block(const test::TempDir& dir, const std::string& file) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    const fs::path path = dir / file;
    EXPECT_TRUE(save_part_file(part, path));
    return path;
}

// An unsaved edit in the active tab: Extrude1 suppressed from its tree menu.
void suppress_extrude(QaRun& qa) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
    const Json state = test::settled_state(qa);
    ASSERT_EQ(state["dirty"], true) << state.dump(2);
    ASSERT_EQ(test::status_of(state), "Extrude1 suppressed");
}

bool extrude_suppressed_on_disk(const fs::path& path) {
    auto part = load_part_file(path);
    EXPECT_TRUE(part) << part.error().to_string();
    return part && !part->features.empty() && part->features.front().suppressed;
}

TEST_F(FilesWorkflowFixesProgram, ClosingATabLeavesNoneOfItsMessagesOnTheNextTabsStatusLine) {
    const fs::path a = saved_block(dir, "a.cadpart");
    const fs::path b = saved_block(dir, "b.cadpart");
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", a.string()}});
    const std::string b_before = test::read_all(b);

    struct Case {
        const char* label;
        bool edit;                 // an unsaved edit in b first
        const char* answer;        // the close prompt's button, when it asks
        std::string status_after;  // on the line once a is shown
    };
    const Case cases[] = {
        {"clean", false, nullptr, "Ready"},
        {"unsaved, Don't Save", true, "Don't Save", "Ready"},
        {"unsaved, Save", true, "Save", "Saved " + b.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ok(qa, "open", {{"path", b.string()}});
        ok(qa, "settle", {{"timeout_ms", 20000}});
        if (c.edit) suppress_extrude(qa);
        ok(qa, "click", {{"role", "Button"}, {"name", "Close b"}});
        if (c.answer) ok(qa, "click", {{"role", "Button"}, {"name", c.answer}});
        const Json state = test::settled_state(qa);
        EXPECT_EQ(state["session_count"], 2) << state.dump(2);
        EXPECT_EQ(state["file_path"], a.string());
        EXPECT_EQ(test::status_of(state), c.status_after);
        if (c.answer && std::string(c.answer) == "Don't Save") {
            EXPECT_EQ(test::read_all(b), b_before) << "the changes went with the tab";
        }
    }
    EXPECT_TRUE(extrude_suppressed_on_disk(b)) << "the last close saved b";

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(FilesWorkflowFixesProgram, SaveOnTheWindowsClosePromptLeavesCleanTabsFilesAlone) {
    const fs::path clean = saved_block(dir, "clean.cadpart");
    const fs::path edited = saved_block(dir, "edited.cadpart");
    const std::string clean_before = test::read_all(clean);
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", clean.string()}});
    ok(qa, "open", {{"path", edited.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    suppress_extrude(qa);

    const Json asked = ok(qa, "quit");
    ASSERT_EQ(asked["data"]["closing"], false) << asked.dump(2);
    // Every unsaved tab is saved and the window closes in the frame of the click.
    qa.send("click", {{"role", "Button"}, {"name", "Save"}});
    EXPECT_EQ(qa.finish().exit_code, 0);

    EXPECT_TRUE(extrude_suppressed_on_disk(edited));
    EXPECT_TRUE(test::read_all(clean) == clean_before) << "a tab without changes is not written again";
    EXPECT_FALSE(fs::exists(qa.dir() / "native-ui-qa.cadpart")) << "nor is the clean tab the run started on";
}

TEST_F(FilesWorkflowFixesProgram, AnImportedReferenceMeshIsDrawnInTheView) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const fs::path stl = dir / "block.stl";
    ok(qa, "export", {{"format", "stl"}, {"path", stl.string()}});

    // An empty part; the point where the block's top face will be shows the background.
    ok(qa, "command", {{"name", "New Part"}});
    const Json at = ok(qa, "hover_world", {{"x", 0}, {"y", 0}, {"z", 40}});
    const auto x = static_cast<unsigned>(at["data"]["x"].get<double>());
    const auto y = static_cast<unsigned>(at["data"]["y"].get<double>());
    const auto pixel = [&](const std::string& label) {
        test::settled_state(qa);
        const Json shot = ok(qa, "screenshot", {{"label", label}});
        const auto png = test::read_png_image(qa.dir() / shot["png"].get<std::string>());
        EXPECT_TRUE(png && x < png->width && y < png->height);
        return png && x < png->width && y < png->height ? png->at(x, y) : std::array<int, 3>{};
    };
    const auto empty = pixel("empty");

    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", stl.string()}});
    const Json imported = ok(qa, "command", {{"name", "Import Reference Mesh"}});
    EXPECT_EQ(test::status_of(imported), "Imported reference mesh block");
    const auto shown = pixel("mesh");
    const int difference =
        std::abs(shown[0] - empty[0]) + std::abs(shown[1] - empty[1]) + std::abs(shown[2] - empty[2]);
    EXPECT_GT(difference, 40) << "the block's top face is drawn where the background was";

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(FilesWorkflowFixesProgram, TheActiveTabStaysInViewWhenTheTabsOutgrowTheWindow) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const std::vector<std::string> names{"mounting plate for the left side",
                                         "gearbox housing, second revision",
                                         "shaft with two keyways and a groove",
                                         "bearing cap with four holes",
                                         "cover plate, left hand",
                                         "cover plate, right hand",
                                         "last"};
    for (const std::string& name : names) ok(qa, "open", {{"path", saved_block(dir, name + ".cadpart").string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    // The strip runs past the window's right edge; the last tab opened is the one shown.
    EXPECT_EQ(qa.call("click", {{"role", "Button"}, {"name", "native-ui-qa"}})["ok"], false)
        << "the first tab has scrolled out of view";
    ok(qa, "click", {{"role", "Button"}, {"name", "Close last"}});
    Json s = ok(qa, "sessions")["data"];
    ASSERT_EQ(s["session_count"], names.size()) << s.dump(2);

    // Round to the first tab: it comes back into view and closes from its own button.
    ok(qa, "command", {{"name", "Next Document"}});
    ok(qa, "settle");
    ok(qa, "click", {{"role", "Button"}, {"name", "Close native-ui-qa"}});
    s = ok(qa, "sessions")["data"];
    EXPECT_EQ(s["session_count"], names.size() - 1) << s.dump(2);
    EXPECT_EQ(s["sessions"][0]["name"], names.front());

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

using FilesWorkflowFixesWindow = test::AccessibleMainWindow;

TEST_F(FilesWorkflowFixesWindow, TheClosePromptWrapsAQuestionWiderThanTheWindow) {
    ui::AppState& state = app->state;
    std::vector<std::string> names;
    for (const char* name :
         {"mounting plate for the left side", "gearbox housing, second revision", "shaft with two keyways and a groove",
          "bearing cap with four holes", "cover plate, left hand", "cover plate, right hand", "spacer ring, outer",
          "spacer ring, inner", "locating pin, long", "locating pin, short", "clamp lever with knob"}) {
        ui::push_session_tab(state, new_part_document(name), ui::EditorMode::Part, std::nullopt, std::nullopt);
        ui::change_document_units(state.active_session(), UnitSystem::Inches);
        names.emplace_back(name);
    }
    ASSERT_FALSE(ui::can_close_window(state));
    frames(4);
    const std::vector<std::string> listed = ui::close_prompt_names(state);
    ASSERT_EQ(listed.size(), names.size());
    std::string question = "Save changes to ";
    for (std::size_t i = 0; i < listed.size(); ++i) question += (i ? ", " : "") + listed[i];
    question += " before closing?";
    const ui::AccessNode* text = node(question);
    ASSERT_TRUE(text && text->bounds);
    const float width = ImGui::GetMainViewport()->Size.x;
    EXPECT_GE(text->bounds->left, 0.0);
    EXPECT_LE(text->bounds->right, width) << "the question's end is inside the window";
    EXPECT_TRUE(node("Cancel")) << "and the prompt still answers";
}

}  // namespace
}  // namespace cad
