// Reference geometry end to end: the real program in test mode opens a saved part whose plane
// runs through three vertices of a block, with a sketch on that plane extruded into a boss. The
// state report's volume is the volume of the same file rebuilt here on the real kernel, and no
// feature reports an error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ReferenceGeometryProgram = test::ProgramTest;

SketchId rectangle(Document& doc, std::string name, PlaneRef plane, Vec2 a, Vec2 b) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, a, b);
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = std::move(name), .sketch = std::move(s), .plane = std::move(plane), .visible = true});
    return id;
}

double rebuilt_volume(Document doc) {
    auto kernel = new_occt_kernel();
    RebuildState state = new_rebuild_state();
    const RebuildReport report = rebuild_part(doc, *kernel, feature_evaluator(), state);
    for (const auto& e : report.errors) ADD_FAILURE() << e.message;
    double volume = 0;
    for (const ShapeHandle& shape : state.body_shapes) volume += kernel->mass_properties(shape)->volume;
    return volume;
}

// A 40 x 20 x 10 block; Plane1 through three of its top corners; on it a 10 x 10 boss 5 high.
fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Block");
    const FeatureId block = insert_feature_node(
        part, "Block",
        ExtrudeBoss{.sketch = rectangle(part, "Sketch1", plane_ref::Reference{RefPlane::XY}, {0, 0}, {40, 20}),
                    .distance = 10});
    auto kernel = new_occt_kernel();
    RebuildState state = new_rebuild_state();
    rebuild_part(part, *kernel, feature_evaluator(), state);
    const TopologyDescription& t = *state.outcomes.at(block).topology;
    const auto corner = [&](const Vec3& p) -> ModelPointRef {
        for (std::uint32_t i = 0; i < t.vertices.size(); ++i) {
            if (norm(t.vertices[i] - p) < 1e-9) {
                return point_ref::Vertex{GeometryRef{
                    .owning_feature = block,
                    .kind = TopoKind::Vertex,
                    .hint = TopoHint{.point = p, .direction = std::nullopt, .measure = 0, .index_at_creation = i}}};
            }
        }
        ADD_FAILURE() << "no corner at " << p[0] << " " << p[1] << " " << p[2];
        return point_ref::ReferencePoint{};
    };
    const FeatureId plane = insert_feature_node(
        part, "Plane1",
        ReferencePlane{.plane = plane_ref::ThreePoint{corner({0, 0, 10}), corner({40, 20, 10}), corner({0, 20, 10})}});
    insert_feature_node(
        part, "Boss1",
        ExtrudeBoss{.sketch = rectangle(part, "Sketch2", plane_ref::Datum{plane}, {5, 2}, {15, 12}), .distance = 5});
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(ReferenceGeometryProgram, APartOnAThreePointPlaneOpensAsItRebuilds) {
    const fs::path fixture = save_fixture(dir / "three_point.cadpart");
    auto loaded = load_part_file(fixture);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    const double expected = rebuilt_volume(std::move(*loaded));
    EXPECT_NEAR(expected, 40 * 20 * 10 + 10 * 10 * 5, 1e-6);

    START_PROGRAM(qa, dir, fixture);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json state = ok(qa, "state");
    const Json& volume = state["data"]["volume"];
    ASSERT_TRUE(volume.is_number()) << state.dump(2);
    EXPECT_NEAR(volume.get<double>(), expected, 1e-3);
    for (const Json& f : state["data"]["features"]) {
        EXPECT_NE(f["state"], "error") << f.dump(2);
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
