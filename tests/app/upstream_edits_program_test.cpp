// An upstream edit end to end: the real program in test mode on a saved plate 100 x 60 x 10 with
// four Ø8 holes cut through all from a sketch on its top face and R5 rounds on its four vertical
// edges, its references recorded as picks record them. Extrude1's Distance made 50 through the
// feature's page: the plate keeps its holes and rounds, and the file saved after it rebuilds to
// the same plate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using UpstreamEditsProgram = test::ProgramTest;

constexpr double kPi = std::numbers::pi;
// The plate's volume per millimetre of thickness: the rounds take (25 - 25π/4) off each corner.
constexpr double kPerMm = 6000 - 4 * kPi * 16 - 4 * (25 - kPi * 25 / 4);

fs::path saved_plate(const fs::path& dir) {
    Document part = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {100, 60});
    const SketchId base = SketchId::new_id();
    part.sketches.emplace(
        base, SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
    const FeatureId extrude = insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = base, .distance = 10});

    const PlaneRef top = plane_ref::Face{GeometryRef{
        .owning_feature = extrude,
        .kind = TopoKind::Face,
        .hint = TopoHint{.point = {50, 30, 10}, .direction = Vec3{0, 0, 1}, .measure = 6000, .index_at_creation = 0}}};
    sketch::Sketch circles = new_sketch_for_plane(part, top);
    for (const Vec2& c : {Vec2{10, 10}, Vec2{90, 10}, Vec2{10, 50}, Vec2{90, 50}})
        circles.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{c, 4}});
    const SketchId holes = SketchId::new_id();
    part.sketches.emplace(holes, SketchNode{.name = "Sketch2", .sketch = std::move(circles), .plane = top});
    const FeatureId cut =
        insert_feature_node(part, "Cut-Extrude1", ExtrudeCut{.sketch = holes, .end = extrude_end::ThroughAll{}});

    Fillet rounds{.radius = 5};
    for (const Vec2& corner : {Vec2{0, 0}, Vec2{100, 0}, Vec2{0, 60}, Vec2{100, 60}}) {
        rounds.edges.push_back(
            GeometryRef{.owning_feature = cut,
                        .kind = TopoKind::Edge,
                        .hint = TopoHint{.point = {corner[0], corner[1], 5}, .measure = 10, .index_at_creation = 0}});
    }
    insert_feature_node(part, "Fillet1", std::move(rounds));
    const fs::path path = dir / "plate.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(UpstreamEditsProgram, AThickerPlateKeepsItsHolesAndRounds) {
    const fs::path file = saved_plate(dir.path());
    START_PROGRAM(qa, dir, file);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kPerMm * 10, 1e-3) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "50"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), kPerMm * 50, 1e-2) << state.dump(2);

    // The hints the rebuild moved are the part's own: saved, the file builds the same plate.
    const fs::path saved = ok(qa, "save")["file_path"].get<std::string>();
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
    auto loaded = load_part_file(saved);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    auto kernel = new_occt_kernel();
    test::Rebuilt rebuilt = test::rebuild(*loaded, *kernel);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), kPerMm * 50, 1e-2);
    release_rebuild_state(*kernel, rebuilt.state);
}

}  // namespace
}  // namespace cad
