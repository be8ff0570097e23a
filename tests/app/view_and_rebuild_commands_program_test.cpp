// Three commands of the registry run in the real program under test mode, each where it acts on
// more than the part in front of it:
// - New Configuration opens the name row of the tree's Configurations tab; the name typed there
//   and Create make the configuration, which the saved part holds as its active one;
// - Zoom to Fit in a drawing: the wheel over the canvas (real X input) zooms the sheet, and the
//   command gives back zoom 1 and no pan with "Sheet fitted to the window";
// - Rebuild in an assembly tab rereads its part files: two blocks clear of each other give "No
//   interferences found"; the part file grown on disk and Rebuild run, the same check finds the
//   overlap;
// - a part opened through a draft mesh settles on the view of its display meshes: Zoom to Fit
//   changes none of its pixels;
// - New Sketch on Selected Face from the face's right-click menu ("Sketch on This Face"): the
//   block's top face picked in the view opens a sketch on that face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "document/document_json.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/temp_dir.h"
#include "x11_client.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ViewAndRebuildCommandsProgram = test::ProgramTest;
using namespace std::chrono_literals;

TEST_F(ViewAndRebuildCommandsProgram, NewConfigurationOpensTheNameRowAndCreateMakesTheConfiguration) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});

    const Json opened = ok(qa, "command", {{"name", "New Configuration"}});
    EXPECT_EQ(test::status_of(opened).find("not available"), std::string::npos) << opened.dump(2);
    ok(qa, "set_value", {{"name", "New configuration name"}, {"value", "Tall"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create"}});

    const Document saved = test::saved_part(qa);
    EXPECT_TRUE(saved.configurations.contains("Tall")) << test::file_text(saved.configurations);
    EXPECT_EQ(saved.active_config, std::optional<std::string>("Tall"));
    ok(qa, "quit", {{"discard", true}});
}

Json canvas_of(QaRun& qa) { return test::settled_state(qa)["data"]["drawing"]["canvas"]; }

TEST_F(ViewAndRebuildCommandsProgram, ZoomToFitGivesTheWholeSheetBackAfterTheWheelZoomedIt) {
    QaRun qa(dir, test::saved_block_part(dir.path()), {{"CAD_QA_REAL_INPUT", "1"}});
    const auto ready = qa.ready();
    ASSERT_TRUE(ready) << "no ready.json; log:\n" << qa.log();
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["mode"], "Drawing") << made.dump(2);
    ASSERT_EQ(canvas_of(qa)["zoom"], 1.0);

    // The wheel turned over the middle of the window, where the sheet is.
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto window =
        x.wait_for_window((*ready)["window_title"].get<std::string>(), (*ready)["pid"].get<pid_t>(), 30s);
    ASSERT_TRUE(window);
    const auto [width, height] = x.size_of(*window);
    x.move_pointer(*window, width / 2, height / 2);
    ok(qa, "settle", {{"timeout_ms", 2000}});
    Json zoomed;
    for (int notch = 0; notch < 20; ++notch) {
        x.button(*window, width / 2, height / 2, 4, true);
        x.button(*window, width / 2, height / 2, 4, false);
        zoomed = canvas_of(qa);
        if (zoomed["zoom"] != 1.0) break;
    }
    ASSERT_GT(zoomed["zoom"].get<double>(), 1.0) << zoomed.dump(2);

    // Out of the canvas before the command, so that no wheel event follows it.
    x.move_pointer(*window, 2, 2);
    EXPECT_EQ(test::status_of(ok(qa, "command", {{"name", "Zoom to Fit"}})), "Sheet fitted to the window");
    const Json fitted = canvas_of(qa);
    EXPECT_EQ(fitted["zoom"], 1.0) << fitted.dump(2);
    EXPECT_EQ(fitted["pan"], Json::array({0.0, 0.0})) << fitted.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ViewAndRebuildCommandsProgram, RebuildInAnAssemblyRereadsAPartFileGrownOnDisk) {
    // The program starts on a part of its own, in another folder, so that no tab holds the
    // assembly's part.
    fs::create_directory(dir / "start");
    const fs::path start = test::saved_block_part(dir / "start");
    fs::create_directory(dir / "asm");
    test::saved_box_part(dir / "asm", "block.cadpart", 120, 80, 40);
    AssemblyDoc assembly = new_assembly_document("Pair");
    new_component_instance(assembly, "Left", RelativePath{"block.cadpart"});
    const ComponentId right = new_component_instance(assembly, "Right", RelativePath{"block.cadpart"});
    find_component(assembly, right)->transform.translation = {130, 0, 0};  // 10 mm apart
    const fs::path pair = dir / "asm" / "pair.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, pair));

    START_PROGRAM(qa, dir, start);
    ok(qa, "open", {{"path", pair.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(ok(qa, "command", {{"name", "Interference Detection"}})["status"], "No interferences found");

    // Grown to 160 wide, each block reaches 20 mm into the other's place.
    test::saved_box_part(dir / "asm", "block.cadpart", 160, 80, 40);
    const Json rebuilt = ok(qa, "command", {{"name", "Rebuild"}});
    EXPECT_EQ(test::status_of(rebuilt).find("not available"), std::string::npos) << rebuilt.dump(2);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(ok(qa, "command", {{"name", "Interference Detection"}})["status"], "1 interference found");
    ok(qa, "quit", {{"discard", true}});
}

// A disc of a hundred holes, slow enough to mesh that opening it shows a draft first; its round
// rim makes the draft's bounds smaller than the display mesh's.
fs::path saved_holed_disc(const fs::path& dir) {
    Document part = new_part_document("Disc");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, {sketch::Circle{{0, 0}, 40}});
    for (int i = 0; i < 100; ++i)
        sketch::add_entity(s, {sketch::Circle{{-22.5 + 5.0 * (i % 10), -22.5 + 5.0 * (i / 10)}, 1.5}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    boss.distance = 6;
    insert_feature_node(part, "Extrude1", std::move(boss));
    const fs::path path = dir / "disc.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The view's pixels of a screenshot.
std::vector<std::uint8_t> view_pixels(QaRun& qa, const std::string& label) {
    const Json rect = test::settled_state(qa)["data"]["viewport"]["rect"];
    const test::PngImage png = test::screenshot_image(qa, label);
    std::vector<std::uint8_t> pixels;
    const auto x0 = static_cast<unsigned>(rect["x"].get<double>()), y0 = static_cast<unsigned>(rect["y"].get<double>());
    const auto x1 = std::min(png.width, x0 + static_cast<unsigned>(rect["width"].get<double>()));
    const auto y1 = std::min(png.height, y0 + static_cast<unsigned>(rect["height"].get<double>()));
    for (unsigned y = y0; y < y1; ++y) {
        for (unsigned x = x0; x < x1; ++x) {
            const auto c = png.at(x, y);
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    }
    return pixels;
}

// A part opened with a draft first settles on the view its display meshes give: Zoom to Fit, which
// frames those meshes, changes no pixel of it.
TEST_F(ViewAndRebuildCommandsProgram, APartOpenedThroughADraftSettlesOnTheViewOfItsDisplayMeshes) {
    START_PROGRAM(qa, dir, saved_holed_disc(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json opened = test::settled_state(qa);
    EXPECT_TRUE(opened["data"]["render"]["model_shown_ns"].is_number()) << opened["data"]["render"].dump(2);
    const std::vector<std::uint8_t> first = view_pixels(qa, "opened");
    ASSERT_FALSE(first.empty());

    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_TRUE(view_pixels(qa, "fitted") == first) << "the view was framed on the draft";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ViewAndRebuildCommandsProgram, SketchOnThisFaceFromTheFaceMenuOpensASketchOnTheFace) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});

    ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}, {"button", "secondary"}});
    const Json sketched = ok(qa, "click", {{"role", "MenuItem"}, {"name", "Sketch on This Face"}});
    const Json state = test::settled_state(qa);
    EXPECT_EQ(state["mode"], "SketchEdit") << sketched.dump(2);
    const Document saved = test::saved_part(qa);
    ASSERT_EQ(saved.sketches.size(), 2u) << "the block's own sketch and the new one";
    bool on_face = false;
    for (const auto& [id, node] : saved.sketches)
        on_face = on_face || std::holds_alternative<plane_ref::Face>(node.plane.as_variant());
    EXPECT_TRUE(on_face) << "the new sketch lies on the picked face";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
