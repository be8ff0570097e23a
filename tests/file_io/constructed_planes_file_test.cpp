// Parts whose planes are built from the model (through three vertices, at an angle about an edge,
// midway between two planes, parallel through a vertex) and an axis where two planes meet: they
// rebuild on the real kernel, survive a save and reopen, and planes nested deeper than the file
// holds are refused by name before anything is written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/reference_geometry.h"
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

// The sketch and plane are taken by value and moved into the node, so callers hand over their
// copies. The fresh id is the only link back to the sketch: features store it, not the sketch
// itself.
SketchId add_sketch(Document& doc, PlaneRef plane, sketch::Sketch s) {
    const SketchId id = SketchId::new_id();
    doc.sketches.emplace(
        id, SketchNode{.name = "Sketch", .sketch = std::move(s), .plane = std::move(plane), .visible = true});
    return id;
}

SketchId rectangle(Document& doc, PlaneRef plane, Vec2 a, Vec2 b) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, a, b);
    return add_sketch(doc, std::move(plane), std::move(s));
}

// Compares the origin and both in-plane axes, component by component. A plane that covers the same
// points but is turned, flipped or has its origin elsewhere therefore fails.
void expect_plane_near(const Plane& actual, const Plane& expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual.origin[i], expected.origin[i], 1e-9) << what;
        EXPECT_NEAR(actual.x_axis[i], expected.x_axis[i], 1e-9) << what;
        EXPECT_NEAR(actual.y_axis[i], expected.y_axis[i], 1e-9) << what;
    }
}

// The document starts empty for each test, and the feature ids get their meaning only in
// build_part. Both lookup helpers read the topology of `block`, so they work only after that
// feature has been inserted and rebuilt.
class ConstructedPlanesFile : public ::testing::Test {
protected:
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    Document doc = new_part_document("Part1");
    FeatureId block;
    FeatureId three_point, angled, mid, parallel, axis, boss;

    // Finds the vertex by its position, so the test does not depend on how the kernel numbers
    // vertices. The index found is recorded as index_at_creation. `r` must come from a rebuild in
    // which the block produced a topology, since it is dereferenced unchecked.
    GeometryRef vertex_at(const Rebuilt& r, const Vec3& p) {
        const TopologyDescription& t = *r.state.outcomes.at(block).topology;
        for (std::uint32_t i = 0; i < t.vertices.size(); ++i) {
            if (norm(t.vertices[i] - p) < 1e-9) {
                return GeometryRef{
                    .owning_feature = block,
                    .kind = TopoKind::Vertex,
                    .hint = TopoHint{.point = p, .direction = std::nullopt, .measure = 0, .index_at_creation = i}};
            }
        }
        // ADD_FAILURE is used because the fatal ASSERT macros do not compile in a function that
        // returns a value. The test is marked as failed and the caller gets an empty reference.
        ADD_FAILURE() << "no vertex at " << p[0] << " " << p[1] << " " << p[2];
        return {};
    }
    // An edge is identified by its midpoint, which no two edges of the block share. For example,
    // {20, 20, 10} picks the edge from (0, 20, 10) to (40, 20, 10), whose length 40 becomes the
    // hint's measure.
    GeometryRef edge_at(const Rebuilt& r, const Vec3& midpoint) {
        const TopologyDescription& t = *r.state.outcomes.at(block).topology;
        for (std::uint32_t i = 0; i < t.edges.size(); ++i) {
            if (norm(t.edges[i].midpoint - midpoint) < 1e-9) {
                return GeometryRef{.owning_feature = block,
                                   .kind = TopoKind::Edge,
                                   .hint = TopoHint{.point = midpoint,
                                                    .direction = std::nullopt,
                                                    .measure = t.edges[i].length,
                                                    .index_at_creation = i}};
            }
        }
        ADD_FAILURE() << "no edge at " << midpoint[0] << " " << midpoint[1] << " " << midpoint[2];
        return {};
    }

    // A 40 x 20 x 10 block, the four planes and the axis built on it, and a boss sketched on the
    // three-point plane.
    void build_part() {
        block = insert_feature_node(
            doc, "Block", ExtrudeBoss{.sketch = rectangle(doc, top_plane(), {0, 0}, {40, 20}), .distance = 10});
        // The block is rebuilt alone first, because the references below need the vertex and edge
        // indices of its real topology.
        const Rebuilt first = rebuild(doc, *kernel);
        ASSERT_TRUE(first.report.errors.empty());
        // The first point becomes the origin, the second gives the x direction and the third the
        // side on which y lies. From (0, 0, 10) to (40, 20, 10) x is along (2, 1, 0). The offset
        // (0, 20, 0) to the third point, less its part (8, 4, 0) along x, leaves (-8, 16, 0), so y
        // is along (-1, 2, 0) and the normal points up, out of the block.
        const PlaneRef slanted = plane_ref::ThreePoint{point_ref::Vertex{vertex_at(first, {0, 0, 10})},
                                                       point_ref::Vertex{vertex_at(first, {40, 20, 10})},
                                                       point_ref::Vertex{vertex_at(first, {0, 20, 10})}};
        three_point = insert_feature_node(doc, "Plane1", ReferencePlane{.plane = slanted});
        angled = insert_feature_node(
            doc, "Plane2",
            ReferencePlane{.plane = plane_ref::AtAngle{.base = Box<PlaneRef>(top_plane()),
                                                       .axis = line_ref::Edge{edge_at(first, {20, 20, 10})},
                                                       .angle_deg = 30}});
        // Halfway between z = 0 and the offset plane at z = 10, so the result is expected at z =
        // 5.
        mid = insert_feature_node(
            doc, "Plane3",
            ReferencePlane{.plane = plane_ref::MidPlane{.first = Box<PlaneRef>(top_plane()),
                                                        .second = Box<PlaneRef>(plane_ref::Offset{
                                                            .base = Box<PlaneRef>(top_plane()), .distance = 10})}});
        parallel = insert_feature_node(doc, "Plane4",
                                       ReferencePlane{.plane = plane_ref::ParallelAtPoint{
                                                          .base = Box<PlaneRef>(plane_ref::Reference{RefPlane::YZ}),
                                                          .point = point_ref::Vertex{vertex_at(first, {40, 20, 10})}}});
        // Refers to two earlier features by id, so both planes have to be inserted before the
        // axis. The boss below depends on the three-point plane in the same way.
        axis = insert_feature_node(
            doc, "Axis1",
            ReferenceAxis{.source = axis_source::TwoPlanes{plane_ref::Datum{three_point}, plane_ref::Datum{parallel}}});
        // A 10 x 10 square on the three-point plane (the top face, turned along the diagonal), 5 high.
        boss = insert_feature_node(
            doc, "Boss1",
            ExtrudeBoss{.sketch = rectangle(doc, plane_ref::Datum{three_point}, {5, 2}, {15, 12}), .distance = 5});
    }
};

TEST_F(ConstructedPlanesFile, ConstructedPlanesAndATwoPlaneAxisRebuildAndReopen) {
    build_part();
    // A second rebuild is needed because the one inside build_part ran while the document held
    // only the block.
    const Rebuilt built = rebuild(doc, *kernel);
    for (const auto& e : built.report.errors) ADD_FAILURE() << e.message;
    const auto& o = built.state.outcomes;
    // Fatal checks, because the optionals are dereferenced without further tests below.
    ASSERT_TRUE(o.at(three_point).plane && o.at(angled).plane && o.at(mid).plane && o.at(parallel).plane);
    ASSERT_TRUE(o.at(axis).axis);

    expect_plane_near(*o.at(three_point).plane,
                      Plane{{0, 0, 10}, normalized(Vec3{2, 1, 0}), normalized(Vec3{-1, 2, 0})},
                      "through (0,0,10), (40,20,10), (0,20,10)");
    EXPECT_NEAR(o.at(mid).plane->origin[2], 5, 1e-12);
    EXPECT_NEAR(o.at(parallel).plane->origin[0], 40, 1e-12);
    // 30 degrees about the block's back top edge (along x at y = 20, z = 10).
    EXPECT_NEAR(o.at(angled).plane->normal()[2], std::cos(30 * std::numbers::pi / 180), 1e-12);
    // The plane turns about an edge that lies at y = 20, so its origin must stay on that line.
    // Only y is checked here.
    EXPECT_NEAR(o.at(angled).plane->origin[1], 20, 1e-9);
    // The top and x = 40 meet along the block's right top edge.
    const ReferenceAxisValue line = *o.at(axis).axis;
    // The origin's y is left unchecked, since any point along the line would describe the same
    // axis. The direction is compared exactly, sign included.
    EXPECT_NEAR(line.origin[0], 40, 1e-9);
    EXPECT_NEAR(line.origin[2], 10, 1e-9);
    EXPECT_EQ(line.direction, (Vec3{0, 1, 0}));

    // The block gives 8000 and the boss 500. The boss's sketch corner (5, 12) lands at about x =
    // -0.89, y = 12.97, just outside the block, but the boss spans z from 10 to 15 and shares no
    // volume with the block, so the two simply add up to 8500.
    const double volume = total_volume(*kernel, built.state);
    EXPECT_NEAR(volume, 40 * 20 * 10 + 10 * 10 * 5, 1e-6) << "the boss stands on the top, partly overhanging";

    test::TempDir dir;
    const auto path = dir.path() / "constructed.cadpart";
    ASSERT_TRUE(save_part_file(doc, path));
    auto reopened = load_part_file(path);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    // The reopened document is rebuilt from what the file held, so agreement shows that the
    // references themselves survived the save.
    const Rebuilt again = rebuild(*reopened, *kernel);
    EXPECT_TRUE(again.report.errors.empty());
    for (const FeatureId& id : {three_point, angled, mid, parallel}) {
        ASSERT_TRUE(again.state.outcomes.at(id).plane);
        expect_plane_near(*again.state.outcomes.at(id).plane, *o.at(id).plane, find_feature(doc, id)->name);
    }
    // Compared without a tolerance, unlike the planes: the reopened part has to give exactly the
    // same axis.
    EXPECT_EQ(again.state.outcomes.at(axis).axis, o.at(axis).axis);
    EXPECT_NEAR(total_volume(*kernel, again.state), volume, 1e-6);
}

// A chain of offsets down to `leaf`, `levels` deep.
PlaneRef offsets(std::size_t levels, PlaneRef leaf) {
    // Builds from the inside out: each pass moves the plane so far into the base of a new offset,
    // which leaves `leaf` innermost. With zero levels the leaf comes back unchanged.
    PlaneRef plane = std::move(leaf);
    for (std::size_t i = 0; i < levels; ++i)
        plane = plane_ref::Offset{.base = Box<PlaneRef>(std::move(plane)), .distance = 1};
    return plane;
}

TEST(PlaneNestingInFiles, APlaneAtTheLimitRoundTripsWhereverItSitsAndOneDeeperIsRefusedByName) {
    // The owning feature is never inserted in a document. That does not matter here, because the
    // test saves and loads but never rebuilds. All hint members are filled, the optional direction
    // too, so that the leaf is written in full.
    const GeometryRef vertex{
        .owning_feature = FeatureId::new_id(),
        .kind = TopoKind::Vertex,
        .hint = TopoHint{.point = {1, 2, 3}, .direction = Vec3{0, 0, 1}, .measure = 4, .index_at_creation = 5}};
    // The deepest leaf the file writes: a three-point plane on vertices.
    const PlaneRef leaf =
        plane_ref::ThreePoint{point_ref::Vertex{vertex}, point_ref::Vertex{vertex}, point_ref::Vertex{vertex}};
    const PlaneRef deepest = offsets(kPlaneRefFileLevel, leaf);
    // Confirms that the leaf itself adds nothing to the depth, so `levels` offsets give exactly
    // that depth and the limit is really met.
    ASSERT_EQ(plane_ref_depth(deepest), kPlaneRefFileLevel);

    // The deepest places a plane sits in the file: a two-plane axis's source, a split line's mode
    // and a sketch's plane.
    Document doc = new_part_document("Part1");
    insert_feature_node(doc, "Axis1", ReferenceAxis{.source = axis_source::TwoPlanes{deepest, deepest}});
    insert_feature_node(doc, "Split1", SplitLine{.mode = split_line_mode::Intersection{.plane = deepest}});
    add_sketch(doc, deepest, sketch::new_sketch());
    test::TempDir dir;
    const auto path = dir.path() / "deep.cadpart";
    auto saved = save_part_file(doc, path);
    ASSERT_TRUE(saved) << saved.error().to_string();
    auto loaded = load_part_file(path);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    ASSERT_EQ(loaded->features.size(), doc.features.size());
    // Definitions are compared by position, which relies on the size check above to keep the index
    // in range and on the file keeping the history's order.
    for (std::size_t i = 0; i < doc.features.size(); ++i) EXPECT_EQ(loaded->features[i].def, doc.features[i].def);
    EXPECT_EQ(loaded->sketches.begin()->second.plane, deepest);

    // One level more is refused before anything is written, naming the plane's owner.
    Document deeper = new_part_document("Part1");
    // One offset above the limit, 57 against 56. Inserting the feature raises no complaint; the
    // refusal comes from saving.
    insert_feature_node(deeper, "Plane7", ReferencePlane{.plane = offsets(kPlaneRefFileLevel + 1, leaf)});
    const auto other = dir.path() / "deeper.cadpart";
    auto refused = save_part_file(deeper, other);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "a plane reference of feature 'Plane7' is nested deeper than 56 levels");
    // A refused save must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace cad
