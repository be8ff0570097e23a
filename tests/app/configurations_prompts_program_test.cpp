// Configurations, the design table and the prompts that hold the window, end to end: the real
// program in test mode on saved parts, driven only through the test mode's verbs and read back
// from its state reports.
// - Fillet1 suppressed in the base configuration stays suppressed when "Default" is picked again
//   in the Configuration combo, and so does a suppression in a named configuration picked again;
// - a design-table cell that does not read is named in the rebuild's report and beside its row,
//   and a column whose cell is emptied stays in the table;
// - with "Save Changes Before Closing" or "Save drawing changes?" open, commands, menus, fields
//   and the view take nothing and each refusal names the prompt; once answered, they work again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ConfigurationsPromptsProgram = test::ProgramTest;

bool lists(const Json& names, const std::string& name) {
    for (const Json& n : names)
        if (n == name) return true;
    return false;
}

// The block with a 10 mm round on one top edge ("Fillet1") and a 10 mm hole ("Hole1").
fs::path saved_filleted_block(const fs::path& dir) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part);
    test::add_fillet_and_hole(part, extrude, 40, 10, {0, 0}, 10);
    const fs::path path = dir / "filleted.cadpart";
    EXPECT_TRUE(save_part_file(part, path));
    return path;
}

// A 120 x 80 rectangle extruded 40 mm whose width follows the global w = 100.
fs::path saved_driven_block(const fs::path& dir) {
    Document part = new_part_document("Block");
    part.globals["w"] = "100";
    sketch::Sketch s = sketch::new_sketch();
    const auto lines = sketch::add_corner_rectangle(s, {0, 0}, {120, 80});
    using sketch::PointRoleKind;
    const ConstraintId width = sketch::add_constraint(
        s, sketch::Distance{{lines[0], PointRoleKind::Start}, {lines[0], PointRoleKind::End}, 120});
    (void)sketch::add_constraint(s,
                                 sketch::Distance{{lines[3], PointRoleKind::Start}, {lines[3], PointRoleKind::End}, 80});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    part.dimension_equations[sketch][width] = "w";
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 40;
    insert_feature_node(part, "Boss-Extrude1", std::move(boss));
    const fs::path path = dir / "driven.cadpart";
    EXPECT_TRUE(save_part_file(part, path));
    return path;
}

void suppress_from_tree(QaRun& qa, const std::string& feature) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
}

void pick_configuration(QaRun& qa, const std::string& name) {
    ok(qa, "click", {{"role", "Tab"}, {"name", "Configurations"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Configuration"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", name}});
}

TEST_F(ConfigurationsPromptsProgram, PickingTheActiveConfigurationAgainKeepsItsSuppressions) {
    START_PROGRAM(qa, dir, saved_filleted_block(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    const double whole = test::volume(test::settled_state(qa));
    ASSERT_TRUE(std::isfinite(whole));

    suppress_from_tree(qa, "Fillet1");
    const double unfilleted = test::volume(test::settled_state(qa));
    ASSERT_GT(unfilleted, whole + 1) << "the round is gone";
    pick_configuration(qa, "Default");
    EXPECT_NEAR(test::volume(test::settled_state(qa)), unfilleted, 1e-6) << "Fillet1 stays suppressed";
    const Document saved = test::saved_part(qa);
    ASSERT_EQ(saved.features.size(), 3u);
    EXPECT_EQ(saved.features[1].name, "Fillet1");
    EXPECT_TRUE(saved.features[1].suppressed) << "and is saved so";

    // In a named configuration, picked again, the same.
    ok(qa, "command", {{"name", "New Configuration"}});
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Plain"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    ok(qa, "click", {{"role", "Tab"}, {"name", "Tree"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), whole, 1e-6) << "a new configuration suppresses nothing";
    suppress_from_tree(qa, "Hole1");
    const double plain = test::volume(test::settled_state(qa));
    ASSERT_GT(plain, whole + 1);
    pick_configuration(qa, "Plain");
    EXPECT_NEAR(test::volume(test::settled_state(qa)), plain, 1e-6) << "Hole1 stays suppressed in Plain";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ConfigurationsPromptsProgram, AnUnreadableCellIsReportedAndAnEmptiedOneKeepsItsColumn) {
    START_PROGRAM(qa, dir, saved_driven_block(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 100 * 80 * 40, 1e-3);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Design Table\u2026"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "+ New configuration"}});
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Wide"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Add column:"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "w"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Add"}});
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "120"}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 120 * 80 * 40, 1e-3);

    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "12 0)"}});
    Json state = test::settled_state(qa);
    const std::string status = test::status_of(state);
    EXPECT_NE(status.find("Rebuild errors \u2014 Equation: design table cell w of configuration Wide: parse error: "),
              std::string::npos)
        << status;
    EXPECT_NEAR(test::volume(state), 120 * 80 * 40, 1e-3) << "the width keeps its last value";
    EXPECT_TRUE(test::qa_shows(qa, "Label", "w: parse error: unexpected trailing input")) << "beside the row";

    // Emptied, the cell gives back the base value and its column stays.
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", ""}});
    state = test::settled_state(qa);
    EXPECT_NEAR(test::volume(state), 100 * 80 * 40, 1e-3) << state.dump(2);
    EXPECT_EQ(test::saved_part(qa).configurations.at("Wide").global_overrides.count("w"), 0u);
    ok(qa, "set_value", {{"name", "w in Wide"}, {"value", "110"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 110 * 80 * 40, 1e-3) << "the column was still there";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ConfigurationsPromptsProgram, AnOpenPromptTakesEveryInputUntilItIsAnswered) {
    START_PROGRAM(qa, dir, saved_driven_block(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 100 * 80 * 40, 1e-3);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "Expression of w"}, {"value", "110"}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 110 * 80 * 40, 1e-3);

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
        const Json held = test::settled_state(qa);
        EXPECT_NEAR(test::volume(held), 110 * 80 * 40, 1e-3) << "the part did not change";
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
    Json state = test::settled_state(qa);
    EXPECT_EQ(state["mode"], "Part") << state.dump(2);

    // Answered, the window takes input again: the width was never changed under a prompt, and
    // Undo gives back the 100 mm one.
    EXPECT_EQ(test::saved_part(qa).globals.at("w"), "110");
    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 100 * 80 * 40, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
