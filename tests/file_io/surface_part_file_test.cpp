// A part of surface features written by the program, reopened and rebuilt on the real kernel:
// a split line on a block, an offset face thickened into a slab, a trimmed surface extrusion, a
// revolved ring and a tube knitted shut with two caps, each with its faces and volume.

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

using test::rebuild;
using test::Rebuilt;
using test::total_volume;

PlaneRef top_plane() { return plane_ref::Reference{RefPlane::XY}; }
PlaneRef above(double z) { return plane_ref::Offset{.base = Box<PlaneRef>(top_plane()), .distance = z}; }

// Stores a new sketch in the document and returns its id. Used inside a feature's initialiser, it
// runs before insert_feature_node is entered, so the sketch is in place when the feature that
// names it is added.
SketchId rectangle(Document& doc, PlaneRef plane, Vec2 a, Vec2 b) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, a, b);
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(s), .plane = std::move(plane), .visible = true});
    return id;
}

// The face of the feature's body whose normal is `normal`, as a pick would name it.
GeometryRef face_with_normal(const Rebuilt& built, const FeatureId& owner, const Vec3& normal) {
    // The owner must have been rebuilt with a topology; at() throws for an id that has no outcome.
    const TopologyDescription& t = *built.state.outcomes.at(owner).topology;
    for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
        const FaceInfo& f = t.faces[i];
        // For unit normals the dot product is the cosine of the angle between them, so this
        // accepts only faces pointing almost exactly the same way, and rejects the opposite face
        // at -1. The first match wins.
        if (f.surface == SurfaceKind::Plane && dot(f.normal, normal) > 0.999999) {
            return GeometryRef{
                .owning_feature = owner,
                .kind = TopoKind::Face,
                .hint =
                    TopoHint{.point = f.centroid, .direction = f.normal, .measure = f.area, .index_at_creation = i}};
        }
    }
    // ADD_FAILURE is used because the fatal ASSERT macros cannot return from a function with a
    // result. The test goes on with an empty reference.
    ADD_FAILURE() << "no face with that normal";
    return {};
}

double total_area(const TopologyDescription& t) {
    double area = 0;
    for (const FaceInfo& f : t.faces) area += f.area;
    return area;
}

TEST(SurfacePartFile, SurfaceFeaturesRebuildAfterASaveAndReopen) {
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document doc = new_part_document("Part1");
    const FeatureId block = insert_feature_node(
        doc, "Block", ExtrudeBoss{.sketch = rectangle(doc, top_plane(), {0, 0}, {10, 10}), .distance = 10});
    // Spans z = 20 to 25 and stays a body of its own, since merge_result is off. Its two flat
    // faces are the source of the caps for the tube.
    const FeatureId plate = insert_feature_node(
        doc, "Plate",
        ExtrudeBoss{.sketch = rectangle(doc, above(20), {40, 0}, {50, 10}), .distance = 5, .merge_result = false});
    // Face picks need centroids, normals and areas, which exist only after a rebuild, so the two
    // solids are built before any feature that refers to their faces.
    const Rebuilt first = rebuild(doc, *kernel);
    ASSERT_TRUE(first.report.errors.empty()) << first.report.errors.front().message;

    const FeatureId split = insert_feature_node(doc, "Split Line1",
                                                SplitLine{.body = body_id_of(block),
                                                          .faces = {face_with_normal(first, block, {0, 0, 1})},
                                                          .mode = split_line_mode::Intersection{above(4)}});
    // The block's top at z = 10 moves out along its normal to z = 15, leaving a 10 x 10 sheet for
    // the thicken.
    const FeatureId offset = insert_feature_node(
        doc, "Offset1", OffsetSurface{.face = face_with_normal(first, block, {0, 0, 1}), .distance = 5});
    const FeatureId thicken =
        insert_feature_node(doc, "Thicken1", Thicken{.body = body_id_of(offset), .thickness_mm = 2});
    const FeatureId wall =
        insert_feature_node(doc, "Surface-Extrude1",
                            SurfaceExtrude{.sketch = rectangle(doc, top_plane(), {20, 0}, {30, 20}), .distance = 10});
    // The wall runs from z = 0 to 10, and keeping the positive side of z = 4 leaves a band 6 high.
    const FeatureId trim = insert_feature_node(
        doc, "Trim1", TrimSurface{.body = body_id_of(wall), .plane = above(4), .keep_positive = true});
    const FeatureId ring = insert_feature_node(
        doc, "Surface-Revolve1",
        SurfaceRevolve{.sketch = rectangle(doc, plane_ref::Reference{RefPlane::XZ}, {-7, 0}, {-6, 10}),
                       .axis_origin = {0, 0},
                       .axis_dir = {0, 1},
                       .angle = std::numbers::pi});
    const FeatureId tube =
        insert_feature_node(doc, "Surface-Extrude2",
                            SurfaceExtrude{.sketch = rectangle(doc, top_plane(), {40, 0}, {50, 10}), .distance = 10});
    // The plate's underside is at z = 20 with its normal down, so a distance of 20 puts the sheet
    // at z = 0, the foot of the tube.
    const FeatureId bottom = insert_feature_node(
        doc, "Offset2", OffsetSurface{.face = face_with_normal(first, plate, {0, 0, -1}), .distance = 20});
    // A negative distance goes against the normal: from z = 25 down 15 to z = 10, the tube's upper
    // rim.
    const FeatureId lid = insert_feature_node(
        doc, "Offset3", OffsetSurface{.face = face_with_normal(first, plate, {0, 0, 1}), .distance = -15});
    const FeatureId knit = insert_feature_node(
        doc, "Knit1", Knit{.bodies = {body_id_of(tube), body_id_of(bottom), body_id_of(lid)}, .tolerance_mm = 0.01});

    test::TempDir dir;
    const auto path = dir.path() / "surfaces.cadpart";
    ASSERT_TRUE(save_part_file(doc, path));
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    ASSERT_EQ(reopened->features.size(), doc.features.size());

    // A second kernel, so no shape built before the save can stand in for one that the reopened
    // file fails to rebuild.
    const std::shared_ptr<OcctKernel> fresh = new_occt_kernel();
    const Rebuilt built = rebuild(*reopened, *fresh);
    for (const FeatureError& e : built.report.errors) ADD_FAILURE() << e.message;
    const auto& o = built.state.outcomes;
    // Both helpers dereference the outcome's body and the kernel's answer unchecked, so they are
    // only for features that were rebuilt with a body.
    const auto volume = [&](const FeatureId& id) { return fresh->mass_properties(*o.at(id).body)->volume; };
    const auto solids = [&](const FeatureId& id) { return *fresh->solid_count(*o.at(id).body); };

    // The plane z = 4 crosses the four sides: 4 * 2 + top + bottom = 10.
    EXPECT_EQ(o.at(split).topology->faces.size(), 10u) << "every side face divided in two";
    // Splitting faces adds and removes no material, so the block keeps its 10 * 10 * 10.
    EXPECT_NEAR(volume(split), 1000, 1e-6);

    EXPECT_EQ(solids(thicken), 1u);
    EXPECT_NEAR(volume(thicken), 10 * 10 * 2, 1e-6);
    EXPECT_FALSE(reopened->surface_bodies.contains(body_id_of(offset))) << "the thickened surface is a solid now";

    EXPECT_EQ(o.at(wall).topology->faces.size(), 4u);
    // Walls without a top or bottom enclose nothing, so the body counts no solid.
    EXPECT_EQ(solids(wall), 0u);
    // The 10 x 20 outline has a perimeter of 60.
    EXPECT_NEAR(total_area(*o.at(trim).topology), 60 * 6, 1e-6);

    // Half a turn of the 1 x 10 outline at radii 6 to 7.
    const double pi = std::numbers::pi;
    EXPECT_EQ(o.at(ring).topology->faces.size(), 4u);
    // Outer wall, inner wall, then the two flat half rings, each pi * (49 - 36) / 2. The two open
    // ends have no faces, which is why the ring is not a solid.
    EXPECT_NEAR(total_area(*o.at(ring).topology), pi * 7 * 10 + pi * 6 * 10 + pi * (49 - 36), 1e-6);
    EXPECT_EQ(solids(ring), 0u);

    // One solid shows that the three sheets closed up; the volume is that of the 10 x 10 tube
    // between z = 0 and z = 10.
    EXPECT_EQ(solids(knit), 1u);
    EXPECT_NEAR(volume(knit), 1000, 1e-6);
}

}  // namespace
}  // namespace cad
