// A sheet-metal part end to end in the real program:
// - a saved part folded by every kind (and a second one on an open chain) opens in test mode
//   folded: no rebuild errors, the volume the same file rebuilds to here, one sheet body, and the
//   bend records the rebuild leaves;
// - on a saved plate, Edge Flange run (a click on the sheet's face picks nothing), an edge picked
//   in the view and the page accepted: the flange's volume and bend added; Flat Pattern then
//   shows the sheet the saved file unfolds to here, and keeps Edge Flange off until it is turned
//   off again;
// - Sheet Metal Tables refused in a part without sheet metal, opened in a sheet-metal one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "support/flat_loop_checks.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SheetMetalProgram = test::ProgramTest;

// What the saved file rebuilds to outside the program: its volume and its bend records.
struct Headless {
    double volume = 0;
    std::size_t bends = 0;
};

Headless rebuild_saved(const fs::path& path) {
    auto part = load_part_file(path);
    EXPECT_TRUE(part) << part.error().to_string();
    if (!part) return {};
    auto kernel = new_occt_kernel();
    auto rebuilt = test::rebuild(*part, *kernel);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    return Headless{test::total_volume(*kernel, rebuilt.state), part->bends.size()};
}

void expect_opens_folded(QaRun& qa, const Headless& headless) {
    const Json state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), headless.volume, 1e-6 * headless.volume) << state.dump(2);
    EXPECT_EQ(state["data"]["body_count"], 1);
    EXPECT_EQ(state["data"]["part"]["sheet_bodies"], 1) << state["data"]["part"].dump(2);
    EXPECT_EQ(state["data"]["part"]["bends"].size(), headless.bends);
}

TEST_F(SheetMetalProgram, SavedSheetMetalPartsOpenFolded) {
    fs::create_directories(dir / "parts");
    const fs::path folded = dir / "parts" / "folded.cadpart";
    const fs::path open_chain = dir / "parts" / "open_chain.cadpart";
    {
        Document part = new_part_document("Folded");
        test::add_every_fold(part);
        ASSERT_TRUE(save_part_file(part, folded));
        Document chain = new_part_document("Channel");
        test::add_open_channel(chain);
        ASSERT_TRUE(save_part_file(chain, open_chain));
    }
    const Headless folded_headless = rebuild_saved(folded);
    const Headless chain_headless = rebuild_saved(open_chain);
    ASSERT_GT(folded_headless.bends, 0u);

    START_PROGRAM(qa, dir, folded);
    {
        SCOPED_TRACE("every fold");
        expect_opens_folded(qa, folded_headless);
    }
    ok(qa, "open", {{"path", open_chain.string()}, {"discard", true}});
    {
        SCOPED_TRACE("open chain");
        expect_opens_folded(qa, chain_headless);
    }
    ok(qa, "quit", {{"discard", true}});
}

// The 100 x 60 plate of a Base Flange (sheet 2, bend radius 1, K-factor 0.44), saved as
// parts/plate.cadpart.
fs::path save_plate(const test::TempDir& dir) {
    const fs::path path = dir / "parts" / "plate.cadpart";
    Document part = new_part_document("Plate");
    test::add_base_flange(part, {0, 0}, {100, 60});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The box of the pattern's material in the flat: its outline and the tabs added to it, not
// the cut-outs.
test::Bounds material_bounds(const FlatPattern& pattern) {
    test::Bounds box;
    for (std::size_t i = 0; i < pattern.loops.size(); ++i) {
        if (std::ranges::find(pattern.cutout_loops, i) != pattern.cutout_loops.end()) continue;
        const test::Bounds loop = test::bounds(pattern.loops[i]);
        box = {std::min(box.x0, loop.x0), std::min(box.y0, loop.y0), std::max(box.x1, loop.x1),
               std::max(box.y1, loop.y1)};
    }
    return box;
}

TEST_F(SheetMetalProgram, EdgeFlangePickedInTheViewThenTheFlatPattern) {
    fs::create_directories(dir / "parts");
    START_PROGRAM(qa, dir, save_plate(dir));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), 100.0 * 60 * 2, 1e-6) << state.dump(2);

    // Edge Flange waits for its edge; the front top edge picked in the view opens the page.
    const Json waiting = ok(qa, "command", {{"name", "Edge Flange"}});
    EXPECT_EQ(status_of(waiting), "Edge Flange: select a linear edge on the sheet body") << waiting.dump(2);
    // The middle of the sheet's face is not what it waits for: the view picks edges only, so a
    // click there selects nothing and Edge Flange still waits.
    const Json on_face = ok(qa, "pick_world", {{"x", 50.0}, {"y", 30.0}, {"z", 2.0}});
    EXPECT_EQ(status_of(on_face), "Edge Flange: select a linear edge on the sheet body") << on_face.dump(2);
    EXPECT_TRUE(settled_state(qa)["data"]["selection"]["items"].empty()) << settled_state(qa).dump(2);
    const Json picked = ok(qa, "pick_world", {{"x", 50.0}, {"y", 0.0}, {"z", 2.0}});
    EXPECT_EQ(status_of(picked), "Edge Flange: drag the arrow or set length and angle, then accept") << picked.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Base-Flange1", "EdgeFlange1"})) << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_EQ(state["data"]["body_count"], 1);
    const Json& part = state["data"]["part"];
    EXPECT_EQ(part["sheet_bodies"], 1) << part.dump(2);
    EXPECT_EQ(part["bends"].size(), 1u) << part.dump(2);
    // The page's defaults: 90 degrees, 10 to the outer virtual sharp, material inside. The plate
    // loses thickness + radius = 3 along the edge to a quarter bend of radii 1 and 3 and a wall
    // standing from z = 3 to z = 10.
    const double flange = -3.0 * 2 * 100 + std::numbers::pi / 4 * (3 * 3 - 1 * 1) * 100 + 7.0 * 2 * 100;
    EXPECT_NEAR(volume(state), 12000 + flange, 1e-3) << state.dump(2);
    EXPECT_NEAR(part["bounds_mm"]["max"][2].get<double>(), 10.0, 1e-3) << part.dump(2);

    // What the saved file unfolds to here, outside the program.
    const Document saved = test::saved_part(qa);
    ASSERT_EQ(saved.features.size(), 2u);
    const auto pattern = flat_pattern(saved);
    ASSERT_TRUE(pattern) << pattern.error().to_string();
    ASSERT_EQ(pattern->bend_lines.size(), 1u);
    const test::Bounds flat = material_bounds(*pattern);
    ASSERT_GT(flat.y1 - flat.y0, 60.0) << "the developed flange widens the plate";

    // Flat Pattern on: the display mesh spans that sheet, the thickness deep.
    ok(qa, "command", {{"name", "Flat Pattern"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["part"]["show_flat_pattern"], true) << state["data"]["part"].dump(2);
    EXPECT_EQ(state["data"]["viewport"]["overlays"]["flat_pattern"], true);
    const Json& mesh = state["data"]["part"]["flat_pattern_mesh"];
    ASSERT_TRUE(mesh.is_object()) << state["data"]["part"].dump(2);
    EXPECT_GT(mesh["triangles"].get<std::uint64_t>(), 0u);
    const Json& min = mesh["bounds"]["min"];
    const Json& max = mesh["bounds"]["max"];
    EXPECT_NEAR(min[0].get<double>(), flat.x0, 1e-3) << mesh.dump(2);
    EXPECT_NEAR(min[1].get<double>(), flat.y0, 1e-3) << mesh.dump(2);
    EXPECT_NEAR(max[0].get<double>(), flat.x1, 1e-3) << mesh.dump(2);
    EXPECT_NEAR(max[1].get<double>(), flat.y1, 1e-3) << mesh.dump(2);
    EXPECT_NEAR(min[2].get<double>(), 0.0, 1e-6);
    EXPECT_NEAR(max[2].get<double>(), 2.0, 1e-6);

    // While it is shown, Edge Flange is off and says why; nothing starts.
    const Json refused = qa.call("command", {{"name", "Edge Flange"}});
    EXPECT_EQ(refused["ok"], false) << refused.dump(2);
    EXPECT_EQ(refused["error"],
              "command \"Edge Flange\" is disabled: Turn off Flat Pattern to work on the folded part");
    EXPECT_FALSE(status_of(refused).starts_with("Edge Flange")) << refused.dump(2);
    state = settled_state(qa);
    EXPECT_TRUE(state["data"]["part"]["feature_draft"].is_null());
    EXPECT_EQ(feature_names(state).size(), 2u);

    // Turned off: the mesh is released and Edge Flange runs again.
    ok(qa, "command", {{"name", "Flat Pattern"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["part"]["show_flat_pattern"], false);
    EXPECT_TRUE(state["data"]["part"]["flat_pattern_mesh"].is_null());
    const Json again = ok(qa, "command", {{"name", "Edge Flange"}});
    EXPECT_EQ(status_of(again), "Edge Flange: select a linear edge on the sheet body") << again.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(SheetMetalProgram, SheetMetalTablesOnlyInASheetMetalPart) {
    fs::create_directories(dir / "parts");
    const fs::path plate = save_plate(dir);
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "parts"));
    settled_state(qa);

    const Json refused = qa.call("command", {{"name", "Sheet Metal Tables"}});
    EXPECT_EQ(refused["ok"], false) << refused.dump(2);
    EXPECT_EQ(refused["error"], "command \"Sheet Metal Tables\" is disabled: Available for sheet-metal parts only");
    Json state = settled_state(qa);
    EXPECT_EQ(state["data"]["modal_flags"], Json::array()) << state.dump(2);

    // Sheet parameters without a sheet body: the command is offered and answers why it cannot open.
    fs::path params_only;
    {
        auto part = load_part_file(test::saved_block_part(dir / "parts"));
        ASSERT_TRUE(part) << part.error().to_string();
        part->sheet_params = SheetParams{};
        params_only = dir / "parts" / "params_only.cadpart";
        ASSERT_TRUE(save_part_file(*part, params_only));
    }
    ok(qa, "open", {{"path", params_only.string()}, {"discard", true}});
    settled_state(qa);
    const Json no_body = ok(qa, "command", {{"name", "Sheet Metal Tables"}});
    EXPECT_EQ(status_of(no_body), "A sheet-metal part is required for Sheet Metal Tables") << no_body.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["modal_flags"], Json::array()) << state.dump(2);

    ok(qa, "open", {{"path", plate.string()}, {"discard", true}});
    settled_state(qa);
    ok(qa, "command", {{"name", "Sheet Metal Tables"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["modal_flags"], Json::array({"sheet_metal_tables"})) << state.dump(2);
    const Json& dialogs = state["data"]["open_dialogs"];
    EXPECT_NE(std::ranges::find(dialogs, Json("Sheet Metal Tables")), dialogs.end()) << dialogs.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
