// The assembly task panel end to end: the real program in test mode opens a saved assembly of
// two copies of a saved block part that overlap by 12345.6789 mm³, with two mates and one explode
// step of 25.4 mm along (0, 0, -2). The state report lists the panel's tree rows and "Mates (2)"
// with one row per mate; in centimetres the interference row reads 12.346 cm³, and in inches the
// exploded view editor lists the step as 1 in along -Z. In a run of its own, the left panel shows
// the mates section, and the kind list of a new mate offers the kinds with their default values.
// In a third, "New state" makes and switches to the next free display state, and refuses a name
// that is taken with the refusal's own words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using AssemblyPanelProgram = test::ProgramTest;

// The block is 120 mm along x with an 80 x 40 section: shifted this far, the two copies share
// 12345.6789 mm³.
constexpr double kOverlapOffset = 120.0 - 12345.6789 / (80.0 * 40.0);

fs::path save_assembly(const fs::path& dir) {
    AssemblyDoc assembly = new_assembly_document("Pair");
    const ComponentId left = new_component_instance(assembly, "Left", RelativePath{"block.cadpart"});
    const ComponentId right = new_component_instance(assembly, "Right", RelativePath{"block.cadpart"});
    find_component(assembly, left)->fixed = true;
    find_component(assembly, right)->transform.translation = {kOverlapOffset, 0, 0};
    for (int i = 1; i <= 2; ++i) {
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = "Parallel" + std::to_string(i);
        mate.kind = mate_kind::Parallel{};
        mate.a = {left, EntityRef{MateEntityKind::Plane, "origin:top"}};
        mate.b = {right, EntityRef{MateEntityKind::Plane, "origin:top"}};
        mate.suppressed = true;  // nothing to solve: the overlap stays as saved
        assembly.mates.push_back(std::move(mate));
    }
    assembly.exploded_view.steps.push_back(ExplodedStep{"Step1", {right}, {0, 0, -2}, 25.4});
    const fs::path path = dir / "Pair.cadasm";
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return qa.call("click", {{"role", role}, {"name", name}});
}

// Whether the window shows the control, asked by clicking it (a label takes no click but is found).
bool shown(QaRun& qa, const std::string& role, const std::string& name) {
    const Json answer = click(qa, role, name);
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    return error.starts_with("the injected click did not register as a click");
}

void switch_units(QaRun& qa, const std::string& from, const std::string& to) {
    ok(qa, "click", {{"role", "Button"}, {"name", "Units: " + from}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "  " + to}});
}

// The program on the saved block, showing the saved pair in a window tall enough for the panel.
void open_pair(QaRun& qa, const fs::path& assembly) {
    ASSERT_TRUE(test::came_up(qa));
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ok(qa, "open", {{"path", assembly.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
}

TEST_F(AssemblyPanelProgram, TheLeftPanelListsTheAssemblyAndItsTextsFollowTheUnits) {
    const fs::path part = test::saved_block_part(dir.path());
    const fs::path assembly = save_assembly(dir.path());

    QaRun qa(dir, part);
    open_pair(qa, assembly);
    if (HasFatalFailure()) return;

    // The snapshot lists what the panel shows.
    const Json state = ok(qa, "state");
    ASSERT_EQ(state["mode"], "Assembly") << state.dump(2);
    const Json& panel = state["data"]["assembly"]["panel"];
    EXPECT_EQ(panel["heading"], "Pair");
    EXPECT_EQ(panel["tree"], Json::array({"Left", "Right"}));
    EXPECT_EQ(panel["mates_title"], "Mates (2)");
    ASSERT_EQ(panel["mates"].size(), 2u) << panel.dump(2);
    EXPECT_EQ(panel["mates"][0]["title"], "Parallel1 — Parallel");
    EXPECT_EQ(panel["mates"][1]["title"], "Parallel2 — Parallel");
    EXPECT_TRUE(panel["mates"][0]["suppressed"].get<bool>());

    // Volumes of interference in the display unit.
    switch_units(qa, "Millimeters", "Centimeters");
    EXPECT_EQ(ok(qa, "command", {{"name", "Interference Detection"}})["status"], "1 interference found");
    EXPECT_TRUE(shown(qa, "ListBoxOption", "Left ↔ Right: 12.346 cm³"));

    // Explode steps in the display unit.
    switch_units(qa, "Centimeters", "Inches");
    ok(qa, "click", {{"role", "Button"}, {"name", "Exploded View…"}});
    bool step_shown = false;
    for (const char* role : {"Label", "ListBoxOption", "ListItem", "TreeItem"})
        step_shown = step_shown || shown(qa, role, "Step1 — 1 in along -Z");
    EXPECT_TRUE(step_shown);

    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyPanelProgram, ANewMatesKindListOffersEachKindWithItsDefaultValue) {
    const fs::path part = test::saved_block_part(dir.path());
    const fs::path assembly = save_assembly(dir.path());
    QaRun qa(dir, part);
    open_pair(qa, assembly);
    if (HasFatalFailure()) return;

    // Each kind with the draft's default value; the section's own button opens the editor, so
    // the left panel draws the section.
    ok(qa, "click", {{"role", "Button"}, {"name", "Add Mate…"}});
    for (const char* kind :
         {"Distance (10 mm)", "Angle (10°)", "Gear (1:1)", "Rack and Pinion (r=10)", "Screw (pitch=10 mm)"}) {
        ok(qa, "click", {{"role", "ComboBox"}, {"name", "Kind"}});
        EXPECT_EQ(click(qa, "ListBoxOption", kind)["ok"], true) << kind;
    }

    ok(qa, "quit", {{"discard", true}});
}

TEST_F(AssemblyPanelProgram, NewStateMakesTheNextFreeDisplayStateAndRefusesATakenName) {
    const fs::path part = test::saved_block_part(dir.path());
    const fs::path assembly = save_assembly(dir.path());
    QaRun qa(dir, part);
    open_pair(qa, assembly);
    if (HasFatalFailure()) return;

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Display States"}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "New state"}})),
              "Added display state Display State 1");
    ok(qa, "set_value", {{"name", "New display state"}, {"value", " Display State 1 "}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "New state"}})),
              "display state 'Display State 1' already exists");
    EXPECT_EQ(ok(qa, "state")["edit_counter"], 2) << "the first New state made and switched; the second nothing";

    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
