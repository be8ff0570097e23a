// An assembly of three saved parts (a plate with four holes, a shaft, a bushing) as a user changes
// it in the real window, driven only through the test mode's verbs:
// - an interference check found the bushing sunk into the plate; dragging it away drops the hit
//   from the state report and its row from the panel;
// - Kind switched to Distance after two picks keeps them; the Distance mate then measured from
//   the plate's top lands the shaft above it, whatever values were typed on the way, and Apply is
//   in reach at 1440 x 900; undone, the mate's solve line goes with it, and redone it comes back;
// - a face of a bushing pattern instance picked for a mate names the seed as the one to pick;
// - Edit Part thickens the plate under the bushing's mate, which then no longer resolves: its row
//   says so, Edit Mate takes the plate's new top face picked in the view, and Apply puts the
//   bushing back on it, also after the assembly is reopened;
// - every assembly panel opened at 1440 x 900 and at 1280 x 720 has its action buttons in reach,
//   a pattern row's included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>

#include "bench_program.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "plate_shaft_bushing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/mate_faces.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
namespace p = test::psb;

Json point(double x, double y, double z) { return test::world_point(x, y, z); }
double at(const Json& state, const std::string& name, int axis) { return test::component_at(state, name, axis); }

// A verb that must succeed, and the status line it leaves.
std::string status(QaRun& qa, const std::string& verb, Json args = Json::object()) {
    return status_of(ok(qa, verb, std::move(args)));
}

void choose_kind(QaRun& qa, const std::string& entry) {
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Kind"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", entry}});
}

// The plate at the origin, the shaft and the bushing on either side of it, placed by clicks in the
// top view of a new assembly, with the view turned to the isometric one.
void insert_three_parts(QaRun& qa, const test::PlateShaftBushing& parts) {
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "command", {{"name", "New Assembly"}});
    ok(qa, "standard_view", {{"name", "top"}});
    const std::pair<fs::path, double> placed[] = {{parts.plate, 0.5}, {parts.shaft, 0.75}, {parts.bushing, 0.3}};
    for (const auto& [file, x] : placed) {
        ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", file.string()}});
        ok(qa, "command", {{"name", "Insert Component"}});
        ok(qa, "click_viewport", {{"x", x}, {"y", 0.5}});
        ok(qa, "settle", {{"timeout_ms", 20000}});
    }
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
}

using Asm3WorkflowFixesProgram = test::BenchProgram;

TEST_F(Asm3WorkflowFixesProgram, ChecksMatesAndPatternPicksFollowTheChanges) {
    QaRun& qa = *run;
    insert_three_parts(qa, parts);
    Json state = settled_state(qa);
    ASSERT_EQ(state["data"]["assembly"]["components"].size(), 3u) << state.dump(2);
    const double bushing_x = at(state, "bushing", 0), shaft_x = at(state, "shaft", 0);
    ASSERT_LT(bushing_x, -p::kPlateHalf - p::kBushingOuterRadius) << "beside the plate";
    ASSERT_GT(shaft_x, p::kPlateHalf + p::kShaftRadius) << "beside the plate";

    // The bushing typed into the plate's middle, 6 mm deep: the check measures the ring's overlap.
    ok(qa, "pick_world", point(bushing_x + 12.5, 0, p::kBushingHeight));
    ok(qa, "set_value", {{"name", "Position X"}, {"value", "0"}});
    EXPECT_EQ(status(qa, "set_value", {{"name", "Position Z"}, {"value", "4"}}), "Moved component")
        << "the status line no longer says what came before the move";
    ok(qa, "click", {{"role", "Button"}, {"name", "Check Interferences"}});
    state = settled_state(qa);
    const Json& checked = state["data"]["assembly"]["interference"];
    ASSERT_EQ(checked["hits"].size(), 1u) << checked.dump(2);
    EXPECT_NEAR(checked["hits"][0]["volume_mm3"].get<double>(), 750 * std::numbers::pi, 1e-3);
    EXPECT_EQ(checked["complete"], true);
    const std::string row = "plate \u2194 bushing: 2356.194 mm\u00b3";
    EXPECT_TRUE(test::qa_shows(qa, "ListBoxOption", row));

    // Dragged away, the bushing touches nothing: the old hit is gone from the report and the panel.
    const Json dragged = ok(qa, "drag_viewport", {{"x", 12.5}, {"y", 0}, {"z", 14}, {"dx", 0}, {"dy", 150}});
    EXPECT_EQ(status_of(dragged), "Component moved") << dragged.dump(2);
    state = settled_state(qa);
    const Json& after = state["data"]["assembly"]["interference"];
    EXPECT_EQ(after["hits"], Json::array()) << after.dump(2);
    EXPECT_EQ(after["complete"], false);
    EXPECT_TRUE(after["status"].is_null());
    EXPECT_FALSE(test::qa_shows(qa, "ListBoxOption", row));
    ok(qa, "set_value", {{"name", "Position Z"}, {"value", "0"}});

    // Mate: the plate's top, then the shaft's; Kind changed to Distance keeps both.
    const auto pick_faces = [&] {
        ok(qa, "pick_world", point(-40, 0, p::kPlateThickness));
        ok(qa, "pick_world", point(shaft_x, 5, p::kShaftLength));
    };
    // A click beside the model clears the selection, whose face Mate would otherwise take first.
    ok(qa, "click_viewport", {{"x", 0.05}, {"y", 0.95}});
    ok(qa, "command", {{"name", "Mate"}});
    pick_faces();
    state = settled_state(qa);
    ASSERT_TRUE(state["data"]["assembly"]["mate_draft"]["b"].is_string()) << state.dump(2);
    choose_kind(qa, "Distance (10 mm)");
    state = settled_state(qa);
    const Json& draft = state["data"]["assembly"]["mate_draft"];
    EXPECT_EQ(draft["kind"], Json({{"distance", 10.0}}));
    EXPECT_TRUE(draft["a"].is_string() && draft["b"].is_string()) << draft.dump(2);
    EXPECT_EQ(status_of(state), "Kind changed to Distance (10 mm) \u2014 click Apply");

    // Typed through values on either side: 20 from the plate's top lands the shaft's top 20
    // above it, and Apply is in reach.
    for (const char* value : {"2", "-5", "20"}) ok(qa, "set_value", {{"name", "Distance (mm)"}, {"value", value}});
    EXPECT_EQ(status(qa, "click", {{"role", "Button"}, {"name", "Apply"}}), "Added mate");
    state = settled_state(qa);
    EXPECT_NEAR(at(state, "shaft", 2) + p::kShaftLength, p::kPlateThickness + 20, 1e-6) << state.dump(2);
    EXPECT_EQ(state["data"]["assembly"]["mates"][0]["kind"], Json({{"distance", 20.0}}));
    EXPECT_EQ(state["data"]["assembly"]["mate_form_open"], false);
    EXPECT_EQ(state["data"]["assembly"]["diagnostics"], "Solved \u2014 11 DOF remain");
    // Undone, the mate takes its solve line with it; redone, the mates are checked again.
    ok(qa, "command", {{"name", "Undo"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["mates"], Json::array());
    EXPECT_EQ(state["data"]["assembly"]["diagnostics"], "No active mates.");
    EXPECT_EQ(state["data"]["assembly"]["panel"]["solve"], Json::array());
    ok(qa, "command", {{"name", "Redo"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["diagnostics"], "Solved \u2014 11 DOF remain");
    EXPECT_NEAR(at(state, "shaft", 2) + p::kShaftLength, p::kPlateThickness + 20, 1e-6);

    // A pattern of the bushing along y; a face of its instance picked for a mate names the seed.
    ok(qa, "pick_world", point(12.5 + at(state, "bushing", 0), at(state, "bushing", 1), p::kBushingHeight));
    ok(qa, "click", {{"role", "Button"}, {"name", "Pattern Component\u2026"}});
    const std::pair<const char*, const char*> fields[] = {
        {"Direction X", "0"}, {"Direction Y", "1"}, {"Spacing (mm)", "40"}, {"Instances (incl. seed)", "2"}};
    for (const auto& [field, value] : fields) ok(qa, "set_value", {{"name", field}, {"value", value}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});
    state = settled_state(qa);
    ASSERT_EQ(state["data"]["assembly"]["panel"]["patterns"].size(), 1u) << state.dump(2);
    ok(qa, "click_viewport", {{"x", 0.05}, {"y", 0.95}});
    ok(qa, "command", {{"name", "Mate"}});
    EXPECT_EQ(status(qa, "pick_world",
                     point(12.5 + at(state, "bushing", 0), at(state, "bushing", 1) + 40, p::kBushingHeight)),
              "Pattern instances can't be mated \u2014 pick the same face on the seed component");
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(Asm3WorkflowFixesProgram, AMateWhoseFaceAPartEditMovedIsRepairedByEditMate) {
    QaRun& qa = *run;
    show_bench(1440, 900);

    // Edit Part on the plate: 10 mm becomes 12, saved on the way back.
    ok(qa, "pick_world", point(-40, 0, p::kPlateThickness));
    EXPECT_EQ(ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "12"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Exit Edit Part"}});
    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Save"}})["mode"], "Assembly");

    // The mate named the face as it was: its row and the solve say it no longer resolves.
    Json state = settled_state(qa);
    const Json& assembly = state["data"]["assembly"];
    EXPECT_NE(assembly["diagnostics"].get<std::string>().find("Skipped: Coincident1 (entity unavailable)"),
              std::string::npos)
        << assembly.dump(2);
    EXPECT_EQ(assembly["panel"]["mates"][0]["title"], "Coincident1 (entity unavailable) \u2014 Coincident");
    EXPECT_NEAR(at(state, "bushing", 2), p::kPlateThickness, 1e-6) << "still where the old top was";

    // Edit Mate; the plate's new top face picked in the view takes the lost side's place.
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit mate: Coincident1"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["mate_draft"]["a"], "plate \u00b7 (unresolved)");
    const std::string picked = status(qa, "pick_world", point(-40, 0, 12));
    EXPECT_TRUE(picked.starts_with("Mate A replaced: plate \u00b7 Plane ")) << picked;
    EXPECT_TRUE(picked.ends_with("; click Apply")) << picked;
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["mate_draft"]["b"], "bushing \u00b7 Plane 1 (bottom)") << "kept";
    EXPECT_EQ(status(qa, "click", {{"role", "Button"}, {"name", "Apply"}}), "Edited mate");
    state = settled_state(qa);
    EXPECT_NEAR(at(state, "bushing", 2), 12, 1e-6) << "back on the plate's top";
    EXPECT_EQ(state["data"]["assembly"]["panel"]["mates"][0]["title"], "Coincident1 \u2014 Coincident");

    // Saved and reopened, the mate holds through a rebuild.
    ok(qa, "save");
    ok(qa, "open", {{"path", bench.string()}});
    ok(qa, "command", {{"name", "Rebuild"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["assembly"]["diagnostics"].get<std::string>().find("Skipped"), std::string::npos)
        << state["data"]["assembly"].dump(2);
    EXPECT_NEAR(at(state, "bushing", 2), 12, 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

// Every panel of the assembly mode opened at the two window sizes, and each of its action buttons
// clicked: a click on a button scrolled or clipped out of view is refused by the test mode.
TEST_F(Asm3WorkflowFixesProgram, EveryAssemblyPanelHasItsActionsInReach) {
    QaRun& qa = *run;
    show_bench(1440, 900);
    const auto press = [&](const std::string& name) {
        const Json answer = qa.call("click", {{"role", "Button"}, {"name", name}});
        EXPECT_EQ(answer["ok"], true) << name << ": " << answer["error"];
        return answer;
    };
    const auto undo = [&] { ok(qa, "command", {{"name", "Undo"}}); };
    const auto clear_selection = [&] { ok(qa, "click_viewport", {{"x", 0.05}, {"y", 0.95}}); };
    for (const auto& [width, height] : {std::pair{1440, 900}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ok(qa, "resize", {{"width", width}, {"height", height}});
        ok(qa, "command", {{"name", "Zoom to Fit"}});
        clear_selection();

        // The mate editor: Cancel as it opens; Apply once two faces are picked; Edit Mate's Apply.
        press("Add Mate\u2026");
        press("Cancel");
        press("Add Mate\u2026");
        ok(qa, "pick_world", point(100, 5, p::kShaftLength));
        ok(qa, "pick_world", point(-40, 0, p::kPlateThickness));
        press("Apply");
        if (settled_state(qa)["data"]["assembly"]["mate_form_open"] == true) press("Cancel");
        else undo();
        press("Edit mate: Coincident1");
        press("Apply");

        // The windows the panel opens.
        ok(qa, "pick_world", point(12.5, 0, p::kPlateThickness + p::kBushingHeight));
        press("Pattern Component\u2026");
        press("Create");
        // The pattern's row buttons, on their own line when the row text leaves no room.
        const std::string pattern = settled_state(qa)["data"]["assembly"]["panel"]["patterns"][0];
        const Json deleted =
            qa.call("click", {{"role", "Button"}, {"name", "Delete"}, {"row", "Edit pattern: " + pattern}});
        EXPECT_EQ(deleted["ok"], true) << deleted["error"];
        press("Yes");
        EXPECT_EQ(settled_state(qa)["data"]["assembly"]["panel"]["patterns"], Json::array());
        press("Pattern Component\u2026");
        press("Cancel");
        press("Toolbox Fastener\u2026");
        press("Insert");
        undo();
        press("Toolbox Fastener\u2026");
        press("Cancel");
        press("Exploded View\u2026");
        ok(qa, "click", {{"role", "CheckBox"}, {"name", "bushing"}});
        press("Add Step");
        press("Done");
        undo();

        // The rows of the panel itself.
        press("New configuration");
        undo();
        press("Check Interferences");
        clear_selection();
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
