// A part with a wrap around a cylinder and a dome on its top, written by the program, reopened and
// rebuilt on the real kernel: the same material before and after.

#include <gtest/gtest.h>

#include <numbers>

#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "rebuilt_part.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using test::Rebuilt;
using test::total_volume;

PlaneRef xy() { return plane_ref::Reference{RefPlane::XY}; }

// Stores the sketch on the XY plane under a fresh id. Called inside a feature's initialiser, it
// runs before insert_feature_node, so the sketch is in the document by the time the feature naming
// it goes in.
SketchId add_sketch(Document& doc, sketch::Sketch s) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(id, SketchNode{.name = "Sketch", .sketch = std::move(s), .plane = xy(), .visible = true});
    return id;
}

// Rebuild errors become non-fatal test failures, so the result comes back even after one and the
// volume check still runs.
Rebuilt rebuild_cleanly(Document& doc, GeometryKernel& kernel) {
    Rebuilt out = test::rebuild(doc, kernel);
    for (const auto& e : out.report.errors) ADD_FAILURE() << e.message;
    return out;
}

// Takes the first face in index order that fits, and keeps its centroid, normal, area and index as
// the hint. With no match it records a failure and returns an empty reference.
GeometryRef face_of(const FeatureId& owner, const TopologyDescription& t, SurfaceKind kind, double normal_z) {
    for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
        const FaceInfo& f = t.faces[i];
        // The normal counts for planes only. With normal_z at 0.5, the cylinder's top (normal z of
        // 1) passes and its base (-1) does not.
        if (f.surface == kind && (kind != SurfaceKind::Plane || f.normal[2] > normal_z)) {
            return GeometryRef{
                .owning_feature = owner,
                .kind = TopoKind::Face,
                .hint =
                    TopoHint{.point = f.centroid, .direction = f.normal, .measure = f.area, .index_at_creation = i}};
        }
    }
    ADD_FAILURE() << "no such face";
    return {};
}

TEST(WrapDomeFile, AWrapAndADomeRebuildTheSameAfterReopening) {
    auto kernel = new_occt_kernel();
    Document doc = new_part_document("Part1");
    sketch::Sketch circle = sketch::new_sketch();
    circle.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = sketch::Circle{{0, 0}, 10}});
    const FeatureId cylinder =
        insert_feature_node(doc, "Cylinder", ExtrudeBoss{.sketch = add_sketch(doc, std::move(circle)), .distance = 40});
    const Rebuilt first = rebuild_cleanly(doc, *kernel);
    // Refers into `first`, which must stay alive while the wrap and the dome take their faces from
    // it.
    const TopologyDescription& t = *first.state.outcomes.at(cylinder).topology;

    // One radian of the side, 10 high about mid-height, embossed 2 out; a hemisphere on the top.
    sketch::Sketch label = sketch::new_sketch();
    // Width 10 on a radius of 10 makes the one radian.
    sketch::add_corner_rectangle(label, {0, -5}, {10, 5});
    insert_feature_node(doc, "Wrap1",
                        WrapFeature{.sketch = add_sketch(doc, std::move(label)),
                                    .face = face_of(cylinder, t, SurfaceKind::Cylinder, 0),
                                    .mode = WrapMode::Emboss,
                                    .depth = 2});
    insert_feature_node(doc, "Dome1", Dome{.face = face_of(cylinder, t, SurfaceKind::Plane, 0.5), .height = 10});

    // Cylinder 12566.37, plus wrap sector 0.5 * (12² - 10²) * 1 rad * 10 = 220, plus hemisphere
    // 2094.40: about 14880.77.
    const double expected = std::numbers::pi * 100 * 40 + 0.5 * (144 - 100) * 10 + 2.0 / 3 * std::numbers::pi * 1000;
    const Rebuilt built = rebuild_cleanly(doc, *kernel);
    EXPECT_NEAR(total_volume(*kernel, built.state), expected, 1e-6);

    test::TempDir dir;
    const auto path = dir.path() / "wrapped.cadpart";
    ASSERT_TRUE(save_part_file(doc, path));
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    // The loop below indexes both lists by the first one's size, so the sizes must agree before it
    // runs.
    ASSERT_EQ(reopened->features.size(), doc.features.size());
    for (std::size_t i = 0; i < doc.features.size(); ++i) EXPECT_EQ(reopened->features[i].def, doc.features[i].def);
    // A second kernel holds no shape of the first rebuild, so this solid comes from the reopened
    // document alone.
    auto fresh = new_occt_kernel();
    const Rebuilt again = rebuild_cleanly(*reopened, *fresh);
    EXPECT_NEAR(total_volume(*fresh, again.state), expected, 1e-6);
}

}  // namespace
}  // namespace cad
