// Edit Part in the real program under test mode: a part edited inside its assembly is shown
// where it sits among the other components. In the edited part's own coordinates the spacer and
// the other occurrence of the same block are drawn around it; the occurrence shows the edit
// before it is saved (the rollback bar moved above the block's extrusion empties both); a click
// on another component is refused with the reason and selects nothing. In the assembly itself the
// part commands ask for Edit Part instead of waiting for a pick no click can give; in context the
// ribbon's Assembly tab offers Edit Part to go back, and Sketch takes the face that is clicked.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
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
using EditInContextProgram = test::ProgramTest;
using test::colour_difference;
using test::pixel_at;
using test::window_point;

// Two occurrences of the 120 x 80 x 40 block, "Left" at the origin and "Right" 200 along x,
// and a red 60 x 60 x 20 "Spacer" 150 along y.
fs::path save_assembly(const fs::path& dir) {
    test::saved_block_part(dir);
    test::saved_box_part(dir, "spacer.cadpart", 60, 60, 20);
    AssemblyDoc assembly = new_assembly_document("Row");
    const auto add = [&](const char* name, const char* file, Vec3 at) {
        const ComponentId id = new_component_instance(assembly, name, RelativePath{file});
        find_component(assembly, id)->transform.translation = at;
        return find_component(assembly, id);
    };
    add("Left", "block.cadpart", {0, 0, 0});
    add("Right", "block.cadpart", {200, 0, 0});
    add("Spacer", "spacer.cadpart", {0, 150, 0})->appearance = Appearance{{0.85f, 0.1f, 0.1f}, 0.5f};
    const fs::path path = dir / "row.cadasm";
    EXPECT_TRUE(save_assembly_file(assembly, path));
    return path;
}

TEST_F(EditInContextProgram, TheAssemblyIsDrawnAroundTheEditedPart) {
    const fs::path assembly = save_assembly(dir.path());
    QaRun qa(dir, dir / "block.cadpart");
    ASSERT_TRUE(test::show_assembly(qa, assembly, "isometric"));
    ok(qa, "pick_world", {{"x", 200}, {"y", 0}, {"z", 40}});
    const Json editing = ok(qa, "command", {{"name", "Edit Part"}});
    ASSERT_EQ(status_of(editing), "Editing Right in context of row \u2014 Exit Edit Part to return");
    ASSERT_EQ(settled_state(qa)["mode"], "Part");

    // In Right's own coordinates Left lies 200 to the left and the spacer 200 left and 150 back:
    // points on the blocks' +x faces, which the view shades dark, and on the spacer's top.
    const auto part = window_point(qa, 60, 0, 20);
    const auto left = window_point(qa, -140, 0, 20);
    const auto spacer = window_point(qa, -200, 150, 20);
    const auto shot = [&](const std::string& label) {
        ok(qa, "hover_world", {{"x", -100}, {"y", -300}, {"z", 0}});  // away from every component
        return test::screenshot_image(qa, label);
    };
    const test::PngImage shown = shot("editing");
    const std::array<int, 3> red = pixel_at(shown, spacer);
    EXPECT_GT(red[0], red[1] + 80) << "the spacer in its own colour";

    // The other occurrence is the live edit: rolled back above the extrusion, neither block is
    // drawn any more, while the spacer stays as it was.
    ok(qa, "rollback_bar", {{"index", 0}});
    const test::PngImage rolled = shot("rolled-back");
    EXPECT_GT(colour_difference(pixel_at(shown, part), pixel_at(rolled, part)), 40) << "the edited part";
    EXPECT_GT(colour_difference(pixel_at(shown, left), pixel_at(rolled, left)), 40)
        << "the occurrence shows the unsaved edit";
    EXPECT_LT(colour_difference(pixel_at(shown, spacer), pixel_at(rolled, spacer)), 10);
    ok(qa, "rollback_bar");
    settled_state(qa);

    // A click on the spacer is refused, with what to do instead, also with the part's planes
    // shown through it.
    ok(qa, "command", {{"name", "Reference Planes"}});
    const Json refused = ok(qa, "pick_world", {{"x", -200}, {"y", 150}, {"z", 20}});
    EXPECT_EQ(status_of(refused),
              "Spacer is another component: in-context references are not supported. Use a face, edge or plane of "
              "Right (Exit Edit Part to work on Spacer)");
    EXPECT_TRUE(settled_state(qa)["data"]["selection"]["items"].empty());
    // A right click on the spacer gives the same reason; one on the part's top face makes that
    // face the selection, for the menu it opens.
    ok(qa, "command", {{"name", "Reference Planes"}});
    ok(qa, "pick_world", {{"x", 60}, {"y", 10}, {"z", 20}});
    const Json side = settled_state(qa)["data"]["selection"]["items"];
    ASSERT_EQ(side.size(), 1u) << side.dump();
    const Json right_refused = ok(qa, "pick_world", {{"x", -200}, {"y", 150}, {"z", 20}, {"button", "secondary"}});
    EXPECT_EQ(status_of(right_refused),
              "Spacer is another component: in-context references are not supported. Use a face, edge or plane of "
              "Right (Exit Edit Part to work on Spacer)");
    ok(qa, "pick_world", {{"x", 20}, {"y", 10}, {"z", 40}, {"button", "secondary"}});
    const Json top = settled_state(qa)["data"]["selection"]["items"];
    ASSERT_EQ(top.size(), 1u) << top.dump();
    EXPECT_TRUE(top[0].get<std::string>().starts_with("Face")) << top.dump();
    EXPECT_NE(top, side);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(EditInContextProgram, PartCommandsAskForEditPartAndSketchOnAFaceInContext) {
    const fs::path assembly = save_assembly(dir.path());
    QaRun qa(dir, dir / "block.cadpart");
    ASSERT_TRUE(test::show_assembly(qa, assembly, "isometric"));
    // Each command refuses at once and leaves nothing waiting: the next is refused the same way.
    const std::pair<const char*, const char*> commands[] = {
        {"Sketch", "Sketch"},           {"3D Sketch", "3D Sketch"}, {"Extrude", "Extruded Boss/Base"},
        {"Hole Wizard", "Hole Wizard"}, {"Revolve", "Revolve"},     {"Linear Pattern", "Linear Pattern"},
    };
    for (const auto& [command, title] : commands) {
        const Json refused = ok(qa, "command", {{"name", command}});
        EXPECT_EQ(refused["mode"], "Assembly") << command;
        EXPECT_EQ(status_of(refused), std::string(title) + ": available while editing a part");
    }
    // Edit Part on Left, then Sketch on its top face: the sketch opens on that face.
    ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}});
    ASSERT_EQ(settled_state(qa)["data"]["assembly"]["selected"], Json::array({"Left"}));
    ASSERT_EQ(ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part");
    // The ribbon keeps its Assembly tab while the part is edited there: its Edit Part leads back.
    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Edit Part"}})["mode"], "Assembly");
    ASSERT_EQ(ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part");
    const Json waiting = ok(qa, "command", {{"name", "Sketch"}});
    EXPECT_EQ(status_of(waiting), "Sketch: select a plane or planar face to sketch on");
    const Json entered = ok(qa, "pick_world", {{"x", 10}, {"y", 10}, {"z", 40}});
    EXPECT_EQ(entered["mode"], "SketchEdit") << entered.dump(2);
    EXPECT_EQ(status_of(entered), "Sketch on a face of Extrude1");
    ok(qa, "quit", {{"discard", true}});
}

// What the tab's worker keeps to rebuild the edited part: the same after each cycle of Edit Part, a
// feature that replaces the one the cycle before added (a new feature each time), Exit Edit Part
// and "Save", and nothing once the tab is back in its assembly.
TEST_F(EditInContextProgram, TheWorkerKeepsOnlyTheEditedPartAndLetsItGoOnExit) {
    const fs::path assembly = save_assembly(dir.path());
    QaRun qa(dir, dir / "block.cadpart");
    ASSERT_TRUE(test::show_assembly(qa, assembly, "isometric"));
    ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}});
    const auto worker_shapes = [&] { return settled_state(qa)["data"]["render"]["worker_shapes"].get<std::size_t>(); };
    // The worker's last job may still be under way when the assembly has settled.
    const auto worker_shapes_become_zero = [&] {
        for (int tries = 0; tries < 50; ++tries) {
            if (worker_shapes() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    std::vector<std::size_t> editing;
    std::string added;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part") << "cycle " << cycle;
        settled_state(qa);
        if (!added.empty()) {
            ok(qa, "click", {{"role", "TreeItem"}, {"name", added}});
            ok(qa, "command", {{"name", "Delete"}});
            ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
            settled_state(qa);
        }
        ok(qa, "pick_world", {{"x", 0}, {"y", -40}, {"z", 40}});
        ok(qa, "command", {{"name", "Fillet"}});
        ok(qa, "set_value", {{"name", "Radius"}, {"value", std::to_string(2 + cycle)}});
        ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
        const std::vector<std::string> names = feature_names(settled_state(qa));
        ASSERT_EQ(names.size(), 2u) << "cycle " << cycle;
        added = names.back();
        editing.push_back(worker_shapes());
        EXPECT_GT(editing.back(), 0u) << "cycle " << cycle;
        ok(qa, "click", {{"role", "Button"}, {"name", "Exit Edit Part"}});
        ASSERT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Save"}})["mode"], "Assembly") << "cycle " << cycle;
        EXPECT_TRUE(worker_shapes_become_zero()) << "cycle " << cycle << ": " << worker_shapes();
    }
    EXPECT_EQ(editing[1], editing[0]);
    EXPECT_EQ(editing[2], editing[0]);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
