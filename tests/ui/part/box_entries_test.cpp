// The entries of the selection boxes on bodies built by the real kernel: a pick of each kind made
// an entry with its hints or refused for the box's class, another body, an element not rebuilt;
// two entries of one element and a stale entry; the picked edges grouped per feature; and the
// implied neutral plane as a table.
#include "ui/part/core/box_entries.h"

#include <gtest/gtest.h>

#include <cmath>

#include "features/part_harness.h"

namespace cad {
namespace {

using cad::test::PartHarness;
using K = ModelPick::Kind;

// A pick names its element by the owner's raw bytes and an index into that feature's topology list
// of the given kind. The last field stays 0 here; it selects the standard plane in ReferencePlane
// picks.
ModelPick element(K kind, const FeatureId& owner, std::uint32_t index) {
    return ModelPick{kind, owner.bytes(), {}, index, 0};
}

class BoxEntries : public ::testing::Test {
protected:
    PartHarness h;
    const TopologyDescription& topo(const FeatureId& id) { return h.topology_of(id); }
};

TEST_F(BoxEntries, APickOfTheClassesKindIsMadeAnEntryWithItsHints) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    const TopologyDescription& t = topo(block);
    // Looked up by its normal, so the test does not depend on the order in which the kernel lists
    // the faces.
    const std::uint32_t top = cad::test::face_with_normal(t, {0, 0, 1});

    auto face = box_pick_entry(h.outcomes, BoxClass::Faces, element(K::Face, block, top), {});
    ASSERT_TRUE(face);
    // The entry's hint holds the index together with geometry copied from the topology: centroid,
    // normal and area for a face, midpoint and length for an edge. The 10 x 10 top therefore
    // measures 100.
    const GeometryRef& f = std::get<GeometryRef>(*face);
    EXPECT_EQ(f.owning_feature, block);
    EXPECT_EQ(f.kind, TopoKind::Face);
    EXPECT_EQ(f.hint.index_at_creation, top);
    EXPECT_EQ(f.hint.point, t.faces[top].centroid);
    EXPECT_EQ(f.hint.direction, t.faces[top].normal);
    EXPECT_NEAR(f.hint.measure, 100, 1e-6) << "the top's area";

    // Every edge of a block is straight, so any valid index passes the StraightEdges class.
    auto edge = box_pick_entry(h.outcomes, BoxClass::StraightEdges, element(K::Edge, block, 2), {});
    ASSERT_TRUE(edge);
    EXPECT_EQ(std::get<GeometryRef>(*edge).kind, TopoKind::Edge);
    EXPECT_EQ(std::get<GeometryRef>(*edge).hint.point, t.edges[2].midpoint);
    EXPECT_DOUBLE_EQ(std::get<GeometryRef>(*edge).hint.measure, t.edges[2].length);

    auto vertex = box_pick_entry(h.outcomes, BoxClass::Vertex, element(K::Vertex, block, 3), {});
    ASSERT_TRUE(vertex);
    EXPECT_EQ(std::get<GeometryRef>(*vertex).hint.point, t.vertices[3]);

    // A Plane box makes a face a plane on it, and a standard plane the plane itself.
    auto on_face = box_pick_entry(h.outcomes, BoxClass::Plane, element(K::Face, block, top), {});
    ASSERT_TRUE(on_face);
    // A Plane box answers with a PlaneRef instead of a bare GeometryRef; the picked face, hint
    // included, sits inside its Face alternative.
    const auto* plane = std::get_if<plane_ref::Face>(&std::get<PlaneRef>(*on_face).as_variant());
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->value.hint.index_at_creation, top);
    // A standard plane has no owning feature, so the owner stays empty and the last number, 2, is
    // what selects XZ.
    auto standard = box_pick_entry(h.outcomes, BoxClass::Plane, ModelPick{K::ReferencePlane, {}, {}, 0, 2}, {});
    ASSERT_TRUE(standard);
    EXPECT_EQ(std::get<PlaneRef>(*standard), PlaneRef(plane_ref::Reference{RefPlane::XZ}));
}

TEST_F(BoxEntries, APickIsRefusedForWhatTheClassWantsAndWhereItLies) {
    // A cylinder offers what a block cannot: a curved face and circular edges, which have the
    // right kind for a box but the wrong shape.
    const FeatureId disc = h.add("Disc", [&] {
        ExtrudeBoss e;
        e.sketch = h.circle_sketch(cad::test::xy_plane(), {0, 0}, 5);
        e.distance = 5;
        return e;
    }());
    h.build(disc);
    const TopologyDescription& t = topo(disc);
    const std::uint32_t curved =
        cad::test::first_index(t.faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; });
    const std::uint32_t circle =
        cad::test::first_index(t.edges, [](const EdgeInfo& e) { return e.curve == CurveKind::Circle; });
    // The reasons fall into three groups. A pick of the wrong kind, or a standard plane number
    // that stands for none, gets the box's own prompt. A right kind with index 99 or an unknown
    // feature finds no element. An element that exists but is curved is refused for its shape.
    const struct {
        BoxClass cls;
        ModelPick pick;
        std::string reason;
    } cases[] = {
        {BoxClass::Faces, element(K::Edge, disc, circle), "Select faces in the graphics area"},
        {BoxClass::EdgesOrFaces, element(K::Vertex, disc, 0), "Select edges or faces in the graphics area"},
        {BoxClass::Vertex, element(K::Face, disc, 0), "Select a vertex in the graphics area"},
        {BoxClass::Plane, ModelPick{K::ReferencePlane, {}, {}, 0, 3}, "Select a plane or a planar face"},
        {BoxClass::PlanarFace, ModelPick{K::Other, disc.bytes(), {}, 0, 0},
         "Select a planar face in the graphics area"},
        {BoxClass::Faces, element(K::Face, disc, 99), "that element is not rebuilt yet"},
        {BoxClass::Faces, element(K::Face, FeatureId::new_id(), 0), "that element is not rebuilt yet"},
        {BoxClass::StraightEdges, element(K::Edge, disc, circle), "select a straight edge"},
        {BoxClass::PlanarFace, element(K::Face, disc, curved), "select a planar face"},
        {BoxClass::Plane, element(K::Face, disc, curved), "select a plane or a planar face"},
    };
    for (const auto& c : cases) {
        const auto entry = box_pick_entry(h.outcomes, c.cls, c.pick, {});
        // Stops at the first accepted pick, because a successful entry holds no error to read on
        // the next line.
        ASSERT_FALSE(entry) << c.reason;
        EXPECT_EQ(entry.error(), c.reason);
    }
    // The same circle was refused by StraightEdges above, so the shape test belongs to the box's
    // class and not to the pick.
    EXPECT_TRUE(box_pick_entry(h.outcomes, BoxClass::EdgesOrFaces, element(K::Edge, disc, circle), {}))
        << "a curved edge where any edge will do";
}

TEST_F(BoxEntries, TheFirstListedEntryWithABodyKeepsTheBoxOnIt) {
    const FeatureId a = h.block({0, 0}, {10, 10}, 5, "A");
    const FeatureId b = h.block({5, 0}, {15, 10}, 5, "B");
    h.outcomes[b].body_id = BodyId::new_id();  // B's result is another body of the part
    const GeometryRef on_a = cad::test::edge_ref(a, topo(a), 0);
    GeometryRef unknown = on_a;
    unknown.owning_feature = FeatureId::new_id();  // no outcome, so no body: passed over
    // A ends at x = 10 and B at 15, so an edge with its midpoint beyond 12 can lie only on B's
    // side.
    const ModelPick pick_b = element(
        K::Edge, b, cad::test::first_index(topo(b).edges, [](const EdgeInfo& e) { return e.midpoint[0] > 12; }));

    EXPECT_TRUE(box_pick_entry(h.outcomes, BoxClass::EdgesOrFaces, pick_b, {})) << "an empty box takes any body";
    // The order matters: the first entry has no outcome and is skipped, then on_a supplies A's
    // body, which differs from the pick's. Stopping at the first entry would let the pick through.
    const auto refused = box_pick_entry(h.outcomes, BoxClass::EdgesOrFaces, pick_b, std::vector{unknown, on_a});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "that element is on a different body");
    EXPECT_TRUE(box_pick_entry(h.outcomes, BoxClass::EdgesOrFaces, element(K::Edge, a, 1), std::vector{on_a}));
    EXPECT_TRUE(box_pick_entry(h.outcomes, BoxClass::Vertex, element(K::Vertex, b, 0), std::vector{on_a}))
        << "a single box keeps no body";
    // A missing body counts differently on each side: a listed entry without one is skipped, while
    // a pick without one is refused once a listed entry has set the body.
    h.outcomes[b].body_id.reset();
    EXPECT_FALSE(box_pick_entry(h.outcomes, BoxClass::EdgesOrFaces, pick_b, std::vector{on_a}))
        << "a pick whose body is not recorded is not the listed body's";
}

TEST_F(BoxEntries, SameAndStaleEntries) {
    const FeatureId block = h.block({0, 0}, {10, 10}, 5);
    const GeometryRef face = cad::test::face_ref(block, topo(block), 1);
    GeometryRef nudged = face;
    // The two references now differ field by field, so they can match only by being resolved to
    // the face they mean.
    nudged.hint.point[0] += 1e-7;  // off the hint, but resolving to the same face
    GeometryRef other = cad::test::face_ref(block, topo(block), 2);
    GeometryRef edge = cad::test::edge_ref(block, topo(block), 1);
    // Giving the edge the face's own point leaves the location unable to tell them apart; the kind
    // has to.
    edge.hint.point = face.hint.point;
    EXPECT_TRUE(same_box_entry(h.doc, h.outcomes, face, face));
    EXPECT_TRUE(same_box_entry(h.doc, h.outcomes, face, nudged));
    EXPECT_FALSE(same_box_entry(h.doc, h.outcomes, face, other));
    EXPECT_FALSE(same_box_entry(h.doc, h.outcomes, face, edge)) << "a face is no edge";

    EXPECT_FALSE(box_entry_is_stale(h.doc, h.outcomes, std::nullopt, face));
    // Only the owner changes. The hint still describes a real face of the block, yet the entry is
    // stale, since its owner has no outcome to look in.
    GeometryRef orphan = face;
    orphan.owning_feature = FeatureId::new_id();
    EXPECT_TRUE(box_entry_is_stale(h.doc, h.outcomes, std::nullopt, orphan)) << "no result holds it";
}

TEST(PickedEdges, AreGroupedPerFeatureInPickOrderOnce) {
    const FeatureId a = FeatureId::new_id(), b = FeatureId::new_id();
    // Traced: edge 4 opens A's group, the face is skipped, edge 2 opens B's group, the second edge
    // 4 is dropped, and edge 0 joins A's group although B came between. Edges keep pick order and
    // are not sorted, hence {4, 0}.
    const std::vector<ModelPick> picks{element(K::Edge, a, 4), element(K::Face, a, 1), element(K::Edge, b, 2),
                                       element(K::Edge, a, 4), element(K::Edge, a, 0)};
    const std::vector<PickedEdgeGroup> groups = picked_edge_groups(picks);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].owner, a);
    EXPECT_EQ(groups[0].edges, (std::vector<std::uint32_t>{4, 0})) << "the face left out, the repeat once";
    EXPECT_EQ(groups[1].owner, b);

    // A topology filled in by hand is enough here, as references are made from the edge list
    // alone. Three edges give valid indices 0 to 2.
    TopologyDescription t;
    t.edges.resize(3);
    t.edges[0].midpoint = {1, 2, 3};
    t.edges[0].length = 7;
    const std::vector<GeometryRef> refs = picked_edge_refs(t, groups[0]);
    ASSERT_EQ(refs.size(), 1u) << "edge 4 is beyond the topology";
    EXPECT_EQ(refs[0].hint.point, (Vec3{1, 2, 3}));
    EXPECT_DOUBLE_EQ(refs[0].hint.measure, 7);
    // Skipped edges shift the positions: the group's second edge is the first reference, so its
    // element must be read from the hint's index, not from its place in the list.
    EXPECT_EQ(refs[0].hint.index_at_creation, 0u);
}

TEST(BoxTexts, TheImpliedNeutralPlaneFollowsTheStoredNormal) {
    const auto top = PlaneRef(plane_ref::Reference{RefPlane::XY});
    // An offset plane holds its base as another PlaneRef, so the expected values nest a standard
    // plane inside.
    const auto offset = [](RefPlane base, double d) {
        return PlaneRef(plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{base})), d});
    };
    // A normal along an axis selects the standard plane across it, whichever way it points, and
    // the origin gives the offset. XZ's own normal is -Y, so y = 5 becomes -5, while x = 2 stays 2
    // on YZ even with the normal reversed. A zero normal falls back to XY but keeps the offset of
    // 4; an oblique or NaN normal gives plain XY, ignoring the origin.
    const struct {
        Vec3 normal, origin;
        PlaneRef plane;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 4}, offset(RefPlane::XY, 4)},
        {{0, 0, -3}, {1, 1, 0}, top},
        {{0, 2, 0}, {0, 5, 0}, offset(RefPlane::XZ, -5)},
        {{-1, 0, 0}, {2, 0, 0}, offset(RefPlane::YZ, 2)},
        {{1, 1, 0}, {7, 7, 7}, top},
        {{std::nan(""), 0, 0}, {0, 0, 0}, top},
    };
    // Whole references are compared, so an origin at height 0 must give the bare standard plane;
    // an offset of 0 around it would not be equal.
    for (const auto& c : cases) EXPECT_EQ(plane_ref_from_direction(c.normal, c.origin), c.plane);
}

}  // namespace
}  // namespace cad
