// Equations and Design Table end to end: the real program in test mode on a saved part holding a
// 120 x 80 rectangle extruded 40 mm, whose width dimension is driven by the equation "w" of a
// global that does not exist yet; driven only through the test mode's verbs and read back from
// its state reports and the file it saves:
// - Tools > Equations… adds the global w = 100: the block rebuilds 100 wide, and the saved file
//   holds the global;
// - on the part with that global, written by the libraries: Tools > Design Table… makes the configuration "Wide" (which
// becomes active), adds the column
//   w (written as 100) and sets its cell to 120: the block rebuilds 120 wide;
// - the base configuration gives back 100, activating "Wide" again 120;
// - the saved file holds the global and the configuration's value;
// - a global that does not evaluate marks only its own row "error"; a part opened into the tab
//   empties the "Add global:" row;
// - a cell that does not read is named in the rebuild's report and beside its row, and a column
//   whose cell is emptied stays in the table;
// - with "Save Changes Before Closing" or "Save drawing changes?" open, commands, menus, fields,
//   the view and saving take nothing and each refusal names the prompt; answered, they work again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using EquationsDesignTableProgram = test::ProgramTest;

constexpr double kDepth = 40, kHeight = 80;

// `with_global`: the global w = 100 that the Equations step adds is there already.
fs::path save_fixture(const fs::path& path, bool with_global = false) {
    Document part = new_part_document("Block");
    if (with_global) part.globals["w"] = "100";
    sketch::Sketch s = sketch::new_sketch();
    const auto lines = sketch::add_corner_rectangle(s, {0, 0}, {120, kHeight});
    using sketch::PointRoleKind;
    const ConstraintId width = sketch::add_constraint(
        s, sketch::Distance{{lines[0], PointRoleKind::Start}, {lines[0], PointRoleKind::End}, 120});
    (void)sketch::add_constraint(
        s, sketch::Distance{{lines[3], PointRoleKind::Start}, {lines[3], PointRoleKind::End}, kHeight});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    part.dimension_equations[sketch][width] = "w";
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = kDepth;
    insert_feature_node(part, "Boss-Extrude1", std::move(boss));
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

bool lists(const Json& names, const std::string& name) {
    for (const Json& n : names)
        if (n == name) return true;
    return false;
}

TEST_F(EquationsDesignTableProgram, TheEquationsWindowAddsTheGlobalTheWidthFollows) {
    const fs::path fixture = save_fixture(dir / "block.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    settled_state(qa);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "New global name"}, {"value", "w"}});
    ok(qa, "set_value", {{"name", "New global expression"}, {"value", "100"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Add"}});
    Json state = settled_state(qa);
    EXPECT_TRUE(test::modal_open(state, "equations")) << state.dump(2);
    EXPECT_NEAR(volume(state), 100 * kHeight * kDepth, 1e-3);
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});
    EXPECT_EQ(saved_part(qa).globals, (std::map<std::string, std::string>{{"w", "100"}}));
}

// The controls a new user met by name only: a global's own row in the Equations window takes a
// whole value and commits it; New Configuration opens the Configurations tab, whose tab, name
// field and Create button are reachable, and the Tree tab takes the panel back; a part opened
// from the Configurations tab shows its Tree tab.
TEST_F(EquationsDesignTableProgram, AGlobalsRowAndTheConfigurationTabsByName) {
    START_PROGRAM(qa, dir, save_fixture(dir / "block.cadpart", true));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(volume(settled_state(qa)), 100 * kHeight * kDepth, 1e-3);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "Expression of w"}, {"value", "110"}});
    EXPECT_NEAR(volume(settled_state(qa)), 110 * kHeight * kDepth, 1e-3) << "the row committed its value";
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});

    ok(qa, "command", {{"name", "New Configuration"}});
    // The tab is found as the tab it is, not as the panel's heading of the same text.
    ok(qa, "click", {{"role", "Tab"}, {"name", "Configurations"}});
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Tall"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    EXPECT_TRUE(test::qa_shows(qa, "TreeItem", "Tall"));
    ok(qa, "click", {{"role", "Tab"}, {"name", "Tree"}});
    EXPECT_TRUE(test::qa_shows(qa, "TreeItem", "Boss-Extrude1")) << "the Tree tab is back";
    ok(qa, "click", {{"role", "Tab"}, {"name", "Configurations"}});
    EXPECT_TRUE(test::qa_shows(qa, "TreeItem", "Tall"));
    EXPECT_TRUE(saved_part(qa).configurations.contains("Tall"));

    // A part opened while the Configurations tab is up comes in on its Tree tab.
    const fs::path other = save_fixture(dir / "other.cadpart", true);
    ok(qa, "open", {{"path", other.string()}});
    EXPECT_TRUE(test::qa_shows(qa, "TreeItem", "Boss-Extrude1")) << "the opened part shows its tree";
    EXPECT_FALSE(test::qa_shows(qa, "Button", "+ New configuration"));
}

// A global that does not evaluate marks its own row alone: the others keep their values.
TEST_F(EquationsDesignTableProgram, AGlobalThatDoesNotEvaluateMarksOnlyItsOwnRow) {
    START_PROGRAM(qa, dir, save_fixture(dir / "block.cadpart", true));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(volume(settled_state(qa)), 100 * kHeight * kDepth, 1e-3);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "New global name"}, {"value", "a"}});
    ok(qa, "set_value", {{"name", "New global expression"}, {"value", "1/0"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Add"}});
    settled_state(qa);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "= 100")) << "w keeps its value";
    EXPECT_TRUE(test::qa_shows(qa, "Label", "error"));
    const Json marks = qa.call("click", {{"role", "Label"}, {"name", "error"}});
    EXPECT_EQ(marks.dump().find("is ambiguous"), std::string::npos) << "only a is marked: " << marks.dump(2);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "division by zero"));
}

// The "Add global:" row's texts belong to the document they were typed for: a part opened into
// the tab starts with both fields empty, so Add has nothing to store.
TEST_F(EquationsDesignTableProgram, APartOpenedIntoTheTabEmptiesTheNewGlobalRow) {
    const fs::path fixture = save_fixture(dir / "block.cadpart", true);
    // The new part's untouched tab is the one the file opens into.
    START_PROGRAM(qa, dir, fs::path());
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    settled_state(qa);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "New global name"}, {"value", "depth"}});
    ok(qa, "set_value", {{"name", "New global expression"}, {"value", "12"}});
    ok(qa, "open", {{"path", fixture.string()}});
    settled_state(qa);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    (void)qa.call("click", {{"role", "Button"}, {"name", "Add"}});
    const Json state = settled_state(qa);
    EXPECT_EQ(state["session_count"], 1) << state.dump(2);
    EXPECT_EQ(saved_part(qa).globals, (std::map<std::string, std::string>{{"w", "100"}}));
}

TEST_F(EquationsDesignTableProgram, AGlobalChangedInASecondConfiguration) {
    const fs::path fixture = save_fixture(dir / "block.cadpart", true);
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), 100 * kHeight * kDepth, 1e-3) << state.dump(2);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Design Table\u2026"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "+ New configuration"}});
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Wide"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Add column:"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "w"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Add"}});
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "120"}});
    state = settled_state(qa);
    EXPECT_TRUE(test::modal_open(state, "design_table")) << state.dump(2);
    EXPECT_NEAR(volume(state), 120 * kHeight * kDepth, 1e-3) << "the new configuration is the active one";
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});

    ok(qa, "command", {{"name", "Switch to Default Configuration"}});
    EXPECT_NEAR(volume(settled_state(qa)), 100 * kHeight * kDepth, 1e-3);
    ok(qa, "click", {{"role", "Tab"}, {"name", "Configurations"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Configuration"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Wide"}});
    EXPECT_NEAR(volume(settled_state(qa)), 120 * kHeight * kDepth, 1e-3);

    const Document saved = saved_part(qa);
    EXPECT_EQ(saved.globals.at("w"), "100");
    ASSERT_TRUE(saved.configurations.contains("Wide"));
    EXPECT_EQ(saved.configurations.at("Wide").global_overrides.at("w"), "120");
}

TEST_F(EquationsDesignTableProgram, AnUnreadableCellIsReportedAndAnEmptiedOneKeepsItsColumn) {
    START_PROGRAM(qa, dir, save_fixture(dir / "block.cadpart", true));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(volume(settled_state(qa)), 100 * 80 * 40, 1e-3);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Design Table\u2026"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "+ New configuration"}});
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Wide"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Add column:"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "w"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Add"}});
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "120"}});
    ASSERT_NEAR(volume(settled_state(qa)), 120 * 80 * 40, 1e-3);

    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "12 0)"}});
    Json state = settled_state(qa);
    const std::string status = test::status_of(state);
    EXPECT_NE(status.find("Rebuild errors \u2014 Equation: design table cell w of configuration Wide: parse error: "),
              std::string::npos)
        << status;
    EXPECT_NEAR(volume(state), 120 * 80 * 40, 1e-3) << "the width keeps its last value";
    EXPECT_TRUE(test::qa_shows(qa, "Label", "w: parse error: unexpected trailing input")) << "beside the row";

    // Emptied, the cell gives back the base value and its column stays.
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", ""}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 100 * 80 * 40, 1e-3) << state.dump(2);
    EXPECT_EQ(saved_part(qa).configurations.at("Wide").global_overrides.count("w"), 0u);
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "110"}});
    EXPECT_NEAR(volume(settled_state(qa)), 110 * 80 * 40, 1e-3) << "the column was still there";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(EquationsDesignTableProgram, AnOpenPromptTakesEveryInputUntilItIsAnswered) {
    START_PROGRAM(qa, dir, save_fixture(dir / "block.cadpart", true));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(volume(settled_state(qa)), 100 * 80 * 40, 1e-3);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "Expression of w"}, {"value", "110"}});
    ASSERT_NEAR(volume(settled_state(qa)), 110 * 80 * 40, 1e-3);

    // What each prompt must refuse: commands, a menu, the view, a file verb, and a field of the
    // window under it when one is there.
    const auto refused_while = [&](const std::string& title, bool field_under) {
        SCOPED_TRACE(title);
        const std::string refusal = "'" + title + "' is open: answer it first";
        std::vector<std::pair<std::string, Json>> tries = {
            {"command", {{"name", "Undo"}}},
            {"command", {{"name", "Rebuild"}}},
            {"click", {{"role", "MenuItem"}, {"name", "Tools"}}},
            {"click_viewport", {{"x", 0.5}, {"y", 0.5}}},
            {"save", Json::object()},
        };
        if (field_under) tries.push_back({"set_value", {{"name", "Expression of w"}, {"value", "90"}}});
        for (const auto& [verb, args] : tries) {
            const Json answer = qa.call(verb, args);
            EXPECT_EQ(answer["ok"], false) << verb << " " << args.dump() << ": " << answer.dump(2);
            EXPECT_NE(answer.dump().find(refusal), std::string::npos) << verb << ": " << answer.dump(2);
        }
        const Json held = settled_state(qa);
        EXPECT_NEAR(volume(held), 110 * 80 * 40, 1e-3) << "the part did not change";
        EXPECT_TRUE(lists(held["data"]["dialogs"], title)) << held.dump(2);
    };

    ok(qa, "quit");
    refused_while("Save Changes Before Closing", true);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});

    ok(qa, "command", {{"name", "New Drawing"}});
    ok(qa, "command", {{"name", "Return to model"}});
    refused_while("Save drawing changes?", false);
    ok(qa, "click", {{"role", "Button"}, {"name", "Discard drawing changes"}});
    Json state = settled_state(qa);
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);

    // Answered, the window takes input again: the width was never changed under a prompt, and
    // Undo gives back the 100 mm one.
    EXPECT_EQ(saved_part(qa).globals.at("w"), "110");
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(volume(settled_state(qa)), 100 * 80 * 40, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
