// Picking a configuration end to end: the real program in test mode on a saved filleted block,
// driven only through the test mode's verbs and read back from its state reports and the file it
// saves. Fillet1 suppressed in the base configuration stays suppressed when "Default" is picked
// again in the Configuration combo, and so does a suppression in a named configuration picked
// again. The Configurations list ends with its own "+ New configuration" button, which opens the
// name row under the list. A depth edited while "Short" is active stays Short's own, "All
// configurations" gives every configuration the value, and both hold after a save and reopen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/configurations.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ConfigurationPickProgram = test::ProgramTest;

// The block with a 10 mm round on one top edge ("Fillet1") and a 10 mm hole ("Hole1").
fs::path saved_filleted_block(const fs::path& dir) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part);
    test::add_fillet_and_hole(part, extrude, 40, 10, {0, 0}, 10);
    const fs::path path = dir / "filleted.cadpart";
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

TEST_F(ConfigurationPickProgram, PickingTheActiveConfigurationAgainKeepsItsSuppressions) {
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

TEST_F(ConfigurationPickProgram, TheListsOwnNewConfigurationButtonAddsOne) {
    START_PROGRAM(qa, dir, saved_filleted_block(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ok(qa, "click", {{"role", "Tab"}, {"name", "Configurations"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "+ New configuration"}});
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Long"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    const Document saved = test::saved_part(qa);
    EXPECT_TRUE(saved.configurations.contains("Long"));
    EXPECT_EQ(saved.active_config, std::optional<std::string>("Long")) << "a new configuration starts active";
    ok(qa, "quit", {{"discard", true}});
}

// The block's Extrude1 (40 deep) given a depth on its edit page, to this or every configuration.
Json edit_depth(QaRun& qa, double depth, const std::string& scope) {
    ok(qa, "click", {{"role", "Tab"}, {"name", "Tree"}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "click", {{"role", "RadioButton"}, {"name", scope}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", depth}});
    return ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
}

// The block's volume in each of Default, Long and Short.
std::vector<double> volumes_by_configuration(QaRun& qa) {
    std::vector<double> out;
    for (const char* name : {"Default", "Long", "Short"}) {
        pick_configuration(qa, name);
        out.push_back(test::volume(test::settled_state(qa)));
    }
    return out;
}

TEST_F(ConfigurationPickProgram, ADepthEditedInOneConfigurationLeavesTheOthers) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    ASSERT_TRUE(new_configuration(part, "Long"));
    ASSERT_TRUE(new_configuration(part, "Short"));
    ASSERT_TRUE(apply_configuration(part, "Short"));
    const fs::path path = dir / "configured.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ok(qa, "open", {{"path", path.string()}});
    test::settled_state(qa);

    constexpr double kFace = 120.0 * 80.0;
    Json accepted = edit_depth(qa, 30, "This configuration");
    EXPECT_EQ(test::status_of(accepted), "Feature edit accepted in Short") << accepted.dump(2);
    EXPECT_EQ(volumes_by_configuration(qa), (std::vector<double>{kFace * 40, kFace * 40, kFace * 30}));

    // Opened again, Short still builds its own depth; then Long's 50 is given to every one.
    ok(qa, "save", {});
    ok(qa, "close_session", {{"discard", true}});
    ok(qa, "open", {{"path", path.string()}});
    EXPECT_EQ(volumes_by_configuration(qa), (std::vector<double>{kFace * 40, kFace * 40, kFace * 30}));
    pick_configuration(qa, "Long");
    accepted = edit_depth(qa, 50, "All configurations");
    EXPECT_EQ(test::status_of(accepted), "Feature edit accepted in all configurations") << accepted.dump(2);
    EXPECT_EQ(volumes_by_configuration(qa), (std::vector<double>{kFace * 50, kFace * 50, kFace * 50}));
    ok(qa, "save", {});
    auto saved = load_part_file(path);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(std::get<ExtrudeBoss>(saved->features[0].def).distance, 50);
    EXPECT_TRUE(saved->configurations.at("Short").overrides.empty()) << "Short's own depth went";

    // A value no configuration can vary, changed in Short, reaches every configuration, and the
    // status says so rather than claiming the edit stayed in Short.
    pick_configuration(qa, "Short");
    ok(qa, "click", {{"role", "Tab"}, {"name", "Tree"}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "click", {{"role", "RadioButton"}, {"name", "This configuration"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Reverse direction"}});
    accepted = ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_EQ(test::status_of(accepted),
              "Feature edit accepted in Short; the values no configuration varies apply to all configurations")
        << accepted.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
