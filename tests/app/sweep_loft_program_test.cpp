// Sweep and Loft end to end: the real program in test mode on a saved part holding a circle on
// Top, an open path standing on Front, and two circles on planes offset from Top, driven only
// through the test mode's verbs:
// - Sweep with nothing selected: the circle picked from the page's "Sketches:" list, the path
//   from its "Paths:" list, OK: "Sweep1" and a solid;
// - Loft: the two offset circles picked in order from "Sketches:", OK: "Loft1" and a second
//   solid;
// - the state report's volume equals a rebuild of the saved file on the real kernel, and both
//   features and the volume read back after saving and opening the file again.
//
// A coil swept along a helix into a plate, holes cut through all after it, saved as the program
// saves it once built: opened, the part holds the plate with its coil under the cut (the hand
// figure, every feature "ok"), and so it does after a tighter helix and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/special_values.h"
#include "support/swept_coil.h"
#include "support/temp_dir.h"
#include "ui/qa/native_qa_report.h"
#include "ui/state/session_results.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SweepLoftProgram = test::ProgramTest;

using cad::test::kPi;
// The circle of radius 5 swept 40 up; the ruled loft from radius 10 at 60 to radius 6 at 90.
constexpr double kSweepVolume = kPi * 25 * 40;
constexpr double kLoftVolume = kPi * 30 / 3 * (100 + 60 + 36);

PlaneRef above_top(double distance) {
    return plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), distance};
}

SketchNode circle_sketch(std::string name, double radius, PlaneRef plane) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, {sketch::Circle{{0, 0}, radius}});
    return SketchNode{std::move(name), std::move(s), std::move(plane), true};
}

fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Tube");
    add_sketch(part, circle_sketch("Sketch1", 5, plane_ref::Reference{RefPlane::XY}));
    // Front's sketch coordinates run along X and Z: the path goes straight up from the origin.
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, {{0, 0}, {0, 40}});
    add_sketch(part, SketchNode{"Sketch2", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    add_sketch(part, circle_sketch("Sketch3", 10, above_top(60)));
    add_sketch(part, circle_sketch("Sketch4", 6, above_top(90)));
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The saved file rebuilt in this process by the real kernel: the total volume of its bodies.
double rebuilt_volume(const fs::path& file, const fs::path& appdata) {
    auto part = load_part_file(file);
    EXPECT_TRUE(part) << part.error().to_string();
    if (!part) return std::nan("");
    auto state = test::rebuilt_state(appdata, std::move(*part));
    EXPECT_TRUE(state);
    if (!state) return std::nan("");
    double total = 0;
    for (const BodyEntry& body : state->active_session().rebuild_result().bodies) {
        const auto v = ui::qa_body_volume(*state->services.kernel, body.shape);
        if (!v) return std::nan("");
        total += *v;
    }
    return total;
}

TEST_F(SweepLoftProgram, SweepAndLoftFromTheirPagesThenSaveAndReopen) {
    const fs::path fixture = save_fixture(dir / "tube.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});

    const Json sweep = ok(qa, "command", {{"name", "Sweep"}});
    EXPECT_EQ(status_of(sweep), "Sweep: select the profile (a sketch with one closed contour)") << sweep.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Sketch1"}});
    const Json path = ok(qa, "click", {{"role", "Button"}, {"name", "Sketch2"}});
    EXPECT_EQ(status_of(path), "Sweep: path Sketch2") << path.dump(2);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), std::vector<std::string>{"Sweep1"}) << state.dump(2);
    EXPECT_NEAR(volume(state), kSweepVolume, kSweepVolume * 1e-3);

    const Json loft = ok(qa, "command", {{"name", "Loft"}});
    EXPECT_EQ(status_of(loft), "Loft: select the profile sketches in loft order") << loft.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Sketch3"}});
    const Json second = ok(qa, "click", {{"role", "Button"}, {"name", "Sketch4"}});
    EXPECT_EQ(status_of(second), "Loft: profile 2 is Sketch4") << second.dump(2);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Sweep1", "Loft1"})) << state.dump(2);
    const double shown = volume(state);
    EXPECT_NEAR(shown, kSweepVolume + kLoftVolume, (kSweepVolume + kLoftVolume) * 1e-3);

    const std::string saved = ok(qa, "save")["file_path"];
    const Document part = test::saved_part(qa);
    ASSERT_EQ(part.features.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Sweep>(part.features[0].def));
    ASSERT_TRUE(std::holds_alternative<Loft>(part.features[1].def));
    EXPECT_TRUE(std::get<Loft>(part.features[1].def).ruled) << "a new loft is ruled";
    EXPECT_NEAR(rebuilt_volume(saved, dir / "rebuild-appdata"), shown, 1e-6 * shown);

    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Sweep1", "Loft1"}));
    EXPECT_NEAR(volume(state), shown, 1e-6 * shown);
    ok(qa, "quit", {{"discard", true}});
}

// The coil part built once on the real kernel, as a save from the window follows a rebuild: the
// file lists the helix's curve among its bodies.
fs::path saved_coil(const fs::path& path) {
    Document part = test::swept_coil_part({});
    auto kernel = new_occt_kernel();
    test::Rebuilt built = test::rebuild(part, *kernel);
    EXPECT_TRUE(built.report.errors.empty());
    release_rebuild_state(*kernel, built.state);
    EXPECT_FALSE(part.curve_bodies.empty());
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

void expect_all_ok(const Json& state) {
    for (const Json& f : state["data"]["features"]) EXPECT_EQ(f["state"], "ok") << f.dump();
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Helix1", "Sweep1", "Cut1", "Fillet1"}));
}

TEST_F(SweepLoftProgram, AnOpenedCoilKeepsItsCoilUnderTheCut) {
    const fs::path fixture = saved_coil(dir / "coil.cadpart");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    expect_all_ok(state);
    const double wide = test::swept_coil_volume({});
    EXPECT_NEAR(volume(state), wide, 1e-4 * wide) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Helix1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "set_value", {{"name", "Pitch"}, {"value", "8"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    expect_all_ok(state);
    const double tight = test::swept_coil_volume({4, 8, 3});
    EXPECT_NEAR(volume(state), tight, 1e-4 * tight) << state.dump(2);

    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    expect_all_ok(state);
    EXPECT_NEAR(volume(state), tight, 1e-4 * tight) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
