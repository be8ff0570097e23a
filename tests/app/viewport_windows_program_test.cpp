// The 3D view's named-view windows and its component menu, end to end in the real program:
// - the heads-up View Orientation menu's "Save Current View..." opens "Save Current View" with
//   a free name; typing a name and OK stores the view and closes the window;
// - the rename spot of that view's row opens "Rename Named View"; an empty name keeps the window
//   open, a new one and OK renames the view;
// - in an assembly a right click on a component opens its menu: Hide hides that component as
//   one "hide component" step, Isolate selects and isolates the other one, and the Exit Isolate
//   command says that all components show again;
// - in an assembly the named view saved is the assembly's, and History on the explorer's rail
//   lists the assembly's steps: a click on the earlier one takes the assembly back there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ViewportWindowsProgram = test::ProgramTest;

std::vector<std::string> open_windows(const Json& state) {
    std::vector<std::string> out;
    for (const Json& flag : state["data"]["modal_flags"]) out.push_back(flag);
    return out;
}

// A click in the open View Orientation menu, `from_right` points from its right edge, on `row`;
// the menu hangs under the toolbar's second button at the top centre of the view.
void click_orientation_menu(QaRun& qa, int row, double from_right) {
    const Json rect = settled_state(qa)["data"]["viewport"]["rect"];
    const double x = rect["x"], y = rect["y"], w = rect["width"], h = rect["height"];
    const double menu_left = x + w / 2 - 92 + 3 + 30;
    const double menu_top = y + 12 + 3 + 24 + 4;
    const double px = menu_left + 280 - from_right;
    const double py = menu_top + row * 24 + 12;
    ok(qa, "click_viewport", {{"x", (px - x) / w}, {"y", (py - y) / h}});
}

TEST_F(ViewportWindowsProgram, SaveAndRenameANamedViewThroughTheirWindows) {
    const fs::path part = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, part);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);

    ok(qa, "click", {{"role", "Button"}, {"name", "Heads-up View Orientation"}});
    click_orientation_menu(qa, 8, 100);  // "Save Current View..."
    Json state = settled_state(qa);
    EXPECT_EQ(open_windows(state), std::vector<std::string>{"named_view"}) << state.dump(2);
    ok(qa, "set_value", {{"name", "Named view name"}, {"value", "Detail"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "OK"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["named_views"], Json::array({"Detail"})) << state.dump(2);
    EXPECT_TRUE(open_windows(state).empty());

    ok(qa, "click", {{"role", "Button"}, {"name", "Heads-up View Orientation"}});
    click_orientation_menu(qa, 9, 30);  // the rename spot of the Detail row
    EXPECT_EQ(open_windows(settled_state(qa)), std::vector<std::string>{"named_view"});
    ok(qa, "set_value", {{"name", "Named view name"}, {"value", " "}});
    ok(qa, "click", {{"role", "Button"}, {"name", "OK"}});
    state = settled_state(qa);
    EXPECT_EQ(open_windows(state), std::vector<std::string>{"named_view"}) << "an empty name is refused";
    EXPECT_EQ(state["data"]["named_views"], Json::array({"Detail"}));
    ok(qa, "set_value", {{"name", "Named view name"}, {"value", "Closer"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "OK"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["named_views"], Json::array({"Closer"})) << state.dump(2);
    EXPECT_TRUE(open_windows(state).empty());
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ViewportWindowsProgram, ARightClickOnAComponentOpensItsMenu) {
    const fs::path assembly = test::saved_block_pair(dir.path());
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ASSERT_TRUE(test::show_assembly(qa, assembly, "top"));

    ok(qa, "pick_world", {{"x", 100}, {"y", 0}, {"z", 40}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Hide"}});
    Json state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["undo_label"], "hide component") << state.dump(2);

    ok(qa, "pick_world", {{"x", -100}, {"y", 0}, {"z", 40}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Isolate"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["selected"], Json::array({"Block<1>"})) << state.dump(2);
    EXPECT_TRUE(test::status_of(state).starts_with("Isolated 1 component")) << state.dump(2);
    // The Exit Isolate command says that every component shows again.
    ok(qa, "command", {{"name", "Exit Isolate"}});
    state = settled_state(qa);
    EXPECT_EQ(test::status_of(state), "Exit Isolate \u2014 all components shown") << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ViewportWindowsProgram, AnAssemblysNamedViewAndHistoryAreItsOwn) {
    const fs::path assembly = test::saved_block_pair(dir.path());
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ASSERT_TRUE(test::show_assembly(qa, assembly, "top"));

    ok(qa, "click", {{"role", "Button"}, {"name", "Heads-up View Orientation"}});
    click_orientation_menu(qa, 8, 100);  // "Save Current View..."
    ok(qa, "set_value", {{"name", "Named view name"}, {"value", "Both"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "OK"}});
    Json state = settled_state(qa);
    EXPECT_EQ(state["data"]["named_views"], Json::array({"Both"})) << state.dump(2);
    EXPECT_EQ(state["data"]["assembly"]["undo_label"], "save named view 'Both'") << state.dump(2);

    ok(qa, "pick_world", {{"x", 100}, {"y", 0}, {"z", 40}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Hide"}});
    state = settled_state(qa);
    ASSERT_EQ(state["data"]["assembly"]["undo_label"], "hide component") << state.dump(2);
    const auto visible = [](const Json& s) {
        std::vector<bool> out;
        for (const Json& c : s["data"]["assembly"]["components"]) out.push_back(c["visible"].get<bool>());
        return out;
    };
    EXPECT_EQ(visible(state), (std::vector<bool>{true, false})) << state.dump(2);

    ok(qa, "click", {{"role", "Button"}, {"name", "History"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "save named view 'Both'"}});
    state = settled_state(qa);
    EXPECT_EQ(test::status_of(state), "History position changed") << state.dump(2);
    EXPECT_EQ(visible(state), (std::vector<bool>{true, true})) << "the Hide is undone";
    EXPECT_EQ(state["data"]["named_views"], Json::array({"Both"})) << "the view saved before it stays";
    EXPECT_EQ(state["data"]["assembly"]["undo_label"], "save named view 'Both'");

    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "hide component"}});
    EXPECT_EQ(visible(settled_state(qa)), (std::vector<bool>{true, false})) << "and forward again";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
