/*
 * Checks how a flange finds its place on a sheet: a stored edge reference is resolved against a
 * topology description, and the faces meeting at that edge give the sheet normal and the thickness
 * side. The first test does this on a plate built by the kernel; the others use small descriptions
 * made by hand, which can hold broken or extreme values. References come from edge_hint, which
 * copies its hint out of the description they are meant to be resolved against. Folds already on
 * an edge, the offset to a sheet face, list orders and shifted edge starts have tests of their
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "document/history.h"
#include "features/list_orders.h"
#include "features/sheet_edges.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "sheet_topology.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kNaN;

// The functions under test take the edge reference as a separate argument, so the default
// EdgeFlange is enough. Each call makes a new id, and errors carry that id, so a test comparing
// errors must keep one node.
FeatureNode flange_node() { return FeatureNode{.id = FeatureId::new_id(), .name = "Flange", .def = EdgeFlange{}}; }

using test::edge_between;
using test::plane_face;

// Describes an edge the way a stored pick does: by midpoint, length and index. The edge number is
// not checked and must lie within t.edges.
GeometryRef edge_hint(const FeatureId& owner, const TopologyDescription& t, std::uint32_t edge = 0) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{.point = t.edges[edge].midpoint, .measure = t.edges[edge].length, .index_at_creation = edge}};
}

// The edge of the 100 x 50 x 2 plate where the top face meets the face at y = 0.
TEST(SheetEdges, PlateEdgeFrameOnTheRealKernel) {
    auto kernel = new_occt_kernel();
    Document part;
    const FeatureId base = test::add_base_flange(part, {0, 0}, {100, 50});
    auto rebuilt = test::rebuild(part, *kernel);
    ASSERT_TRUE(rebuilt.report.errors.empty());
    const TopologyDescription& t = *rebuilt.state.outcomes.at(base).topology;
    std::optional<std::uint32_t> edge;
    for (std::uint32_t e = 0; e < t.edges.size(); ++e) {
        const Vec3 m = t.edges[e].midpoint;
        // The midpoint tells the edge apart: the bottom edge of the same side has z = 0, and the
        // opposite top edge has y = 50.
        if (std::abs(m[0] - 50) < 1e-6 && std::abs(m[1]) < 1e-6 && std::abs(m[2] - 2) < 1e-6) edge = e;
    }
    ASSERT_TRUE(edge);
    const FeatureNode node = flange_node();
    auto frame = flange_edge_frame(node, t, edge_hint(base, t, *edge), false);
    ASSERT_TRUE(frame) << frame.error().to_string();
    EXPECT_EQ(frame->edge_index, *edge);
    EXPECT_NEAR(frame->length, 100, 1e-9);
    // The edge may run either way along x, so only the size of the component is fixed. The two
    // normals below are compared with their sign, because they must point out of the plate.
    EXPECT_NEAR(std::abs(frame->direction[0]), 1, 1e-12);
    EXPECT_NEAR(frame->sheet_normal[2], 1, 1e-12);
    EXPECT_NEAR(frame->thickness_side[1], -1, 1e-12);
    const auto broad = largest_planar_face(t, t.edges[*edge]);
    ASSERT_TRUE(broad);
    // 100 x 50 = 5000 shows that the broad face is the top of the plate and not the side face,
    // which has only 100 x 2 = 200.
    EXPECT_NEAR(t.faces[*broad].area, 5000, 1e-6);

    // The hint segment: 20 mm centred on x = 30.
    GeometryRef part_of_edge = edge_hint(base, t, *edge);
    auto whole = match_geometry_ref(node, t, part_of_edge, false);
    ASSERT_TRUE(whole);
    // With true as the last argument the segment comes from the hint: length 20 about x = 30 means
    // x = 20 to 40. The checks use the distance and the mean, so they hold for either direction of
    // the edge.
    part_of_edge.hint.measure = 20;
    part_of_edge.hint.point = {30, 0, 2};
    // Moving the hint keeps it resolving to the same edge (the nearest one).
    auto piece = match_geometry_ref(node, t, part_of_edge, true);
    ASSERT_TRUE(piece) << piece.error().to_string();
    EXPECT_NEAR(norm(piece->end - piece->start), 20, 1e-9);
    EXPECT_NEAR((piece->start[0] + piece->end[0]) / 2, 30, 1e-9);
}

TEST(SheetEdges, FrameRefusals) {
    const Vec3 up{0, 0, 1}, side{0, -1, 0};
    struct Case {
        const char* name;
        TopologyDescription topology;
        const char* message;
    };
    // Each description starts from a sound pair of faces, a broad one facing up and a narrow one
    // facing sideways, and then has one thing spoiled.
    TopologyDescription circular = edge_between({plane_face(up, 10), plane_face(side, 2)});
    circular.edges[0].curve = CurveKind::Circle;
    circular.edges[0].circle = CircleInfo{.center = {5, 0, 0}, .radius = 5};
    TopologyDescription one_vertex = edge_between({plane_face(up, 10), plane_face(side, 2)});
    one_vertex.edges[0].vertices = {0};
    TopologyDescription vertex_past_table = edge_between({plane_face(up, 10), plane_face(side, 2)});
    // An index outside the vertex table must be refused like a missing vertex, not used for a
    // lookup.
    vertex_past_table.edges[0].vertices = {0, 7};
    TopologyDescription curved_faces = edge_between({plane_face(up, 10), plane_face(side, 2)});
    // The normals stay as they were, so the refusal depends on the surface kind alone.
    for (FaceInfo& f : curved_faces.faces) f.surface = SurfaceKind::Cylinder;
    // The edge runs along x and the face of area 10 is the sheet face. A normal of {1, 0, 0} is
    // therefore parallel to the edge, {0, 0, -1} beside an upward sheet face gives no sideways
    // direction, and {0, -1, 0} together with {0, 1, 0} gives two opposite ones.
    const Case cases[] = {
        {"circular", circular, "flange requires a linear edge"},
        {"degenerate", edge_between({plane_face(up, 10), plane_face(side, 2)}, {5e-8, 0, 0}),
         "flange requires a non-degenerate linear edge"},
        {"one vertex", one_vertex, "edge flange linear edge has no two endpoint vertices"},
        {"vertex past the table", vertex_past_table, "edge flange linear edge has no two endpoint vertices"},
        {"no planar face", curved_faces, "flange requires an adjacent planar sheet face"},
        {"zero normal", edge_between({plane_face({0, 0, 0}, 10)}), "flange requires an adjacent planar sheet face"},
        {"normal along the edge", edge_between({plane_face({1, 0, 0}, 10), plane_face(side, 2)}),
         "flange owning face normal is parallel to the edge"},
        {"no thickness face", edge_between({plane_face(up, 10), plane_face({0, 0, -1}, 2)}),
         "flange requires a planar thickness-side face"},
        {"ambiguous", edge_between({plane_face(up, 10), plane_face(side, 2), plane_face({0, 1, 0}, 1)}),
         "flange thickness-side direction is ambiguous"},
    };
    const FeatureNode node = flange_node();
    for (const Case& c : cases) {
        // The reference is made from the case's own description, so it resolves and the refusal
        // comes from the spoiled part.
        auto frame = flange_edge_frame(node, c.topology, edge_hint(node.id, c.topology), false);
        ASSERT_FALSE(frame) << c.name;
        EXPECT_EQ(frame.error(), CadError::feature(node.id, c.message)) << c.name;
    }
    // A face reference is refused before anything is looked up, even in an empty description.
    GeometryRef face = edge_hint(node.id, cases[1].topology);
    face.kind = TopoKind::Face;
    EXPECT_EQ(match_geometry_ref(node, TopologyDescription{}, face, false).error(),
              CadError::feature(node.id, "flange edge reference must be an edge"));
    // The counterpart to the check above: with the right kind, the same empty description is
    // searched and the edge is not found.
    EXPECT_EQ(match_geometry_ref(node, TopologyDescription{}, edge_hint(node.id, cases[1].topology), false).error(),
              CadError::feature(node.id, "flange edge reference no longer matches the model"));
}

TEST(SheetEdges, BroadFaceAmongTheFacesOfAnEdge) {
    const auto face = [](SurfaceKind kind, double area) {
        FaceInfo f;
        f.surface = kind;
        f.area = area;
        f.normal = {0, 0, 1};
        return f;
    };
    TopologyDescription t;
    // Positions in this table are what the cases below refer to: 1 and 2 are planes of equal area,
    // 3 is the largest plane, 0 and 4 are larger but curved, and 5 and 6 differ only in the sign
    // of zero.
    t.faces = {
        face(SurfaceKind::Cylinder, 500.0), face(SurfaceKind::Plane, 10.0), face(SurfaceKind::Plane, 10.0),
        face(SurfaceKind::Plane, 30.0),     face(SurfaceKind::Cone, 99.0),  face(SurfaceKind::Plane, -0.0),
        face(SurfaceKind::Plane, 0.0),
    };
    struct Case {
        std::vector<std::uint32_t> edge_faces;
        std::optional<std::uint32_t> want;
    };
    // The wanted value is an index into the face table, not a position in the edge's list. The
    // pair {6, 5} is the telling one: an ordinary comparison would call the zeros equal and take
    // the last listed, 5, whereas the total order puts +0 above -0 and gives 6.
    const Case cases[] = {
        {{0, 1}, 1},  // planar beats a larger cylinder
        {{1, 2}, 2},  // equal areas: the one listed last
        {{2, 1}, 1},
        {{3, 1, 2}, 3},
        {{1, 99, 3}, 3},  // an index beyond the table is passed over
        {{99, 100}, std::nullopt},
        {{0, 4}, std::nullopt},
        {{}, std::nullopt},
        {{6, 5}, 6},  // -0 orders below +0
        {{5, 6}, 6},
    };
    for (const auto& c : cases) {
        EdgeInfo edge;
        edge.faces = c.edge_faces;
        EXPECT_EQ(largest_planar_face(t, edge), c.want) << c.edge_faces.size();
    }
}

TEST(SheetEdges, BroadFaceAndThicknessSideRules) {
    const Vec3 side{0, -1, 0};
    // Equal areas: the later face of the edge's list is the sheet face.
    const TopologyDescription equal = edge_between({plane_face({0, 0, 1}, 10), plane_face(side, 10)});
    EXPECT_EQ(largest_planar_face(equal, equal.edges[0]), 1u);
    const FeatureNode node = flange_node();
    // With the side face taken as the sheet face the roles swap: its normal becomes the sheet
    // normal, and the upward face supplies the thickness side.
    auto frame = flange_edge_frame(node, equal, edge_hint(node.id, equal), false);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->sheet_normal, side);
    EXPECT_EQ(frame->thickness_side, (Vec3{0, 0, 1}));
    // A NaN area sorts above every number in total order, so that face wins.
    const TopologyDescription odd = edge_between({plane_face({0, 0, 1}, kNaN), plane_face(side, 10)});
    // The winner is listed first here, so it cannot have won by the rule for equal areas.
    EXPECT_EQ(largest_planar_face(odd, odd.edges[0]), 0u);
    // A third face agreeing with the first thickness side is no conflict.
    const TopologyDescription agreeing =
        edge_between({plane_face({0, 0, 1}, 10), plane_face(side, 2), plane_face(normalized({0, -1, 1e-9}), 1)});
    // The third normal is tilted by about 1e-9 towards the sheet normal, so agreement must not
    // hang on exactly equal vectors.
    EXPECT_TRUE(flange_edge_frame(node, agreeing, edge_hint(node.id, agreeing), false));

    // thickness_side_conflict over a face table.
    const std::vector<FaceInfo> faces{plane_face({0, 0, 1}, 1), plane_face({0, -1, 0}, 1), plane_face({0, 1, 0}, 1),
                                      FaceInfo{.normal = {0, 1, 0}, .surface = SurfaceKind::Cylinder}};
    // The vector q points the same way as face 1 and against face 2; e is the normal of face 0.
    const Vec3 e{0, 0, 1}, d{1, 0, 0}, q{0, -1, 0};
    struct Case {
        std::vector<std::uint32_t> indices;
        bool conflict;
    };
    // Indices 9 and 10 lie past the table and are skipped. Face 0 is parallel to e and gives no
    // side, face 1 agrees with q, and face 3 opposes q but is a cylinder and does not count. Only
    // face 2, a plane opposing q, makes the conflict.
    const Case cases[] = {{{}, false}, {{9, 10}, false}, {{0}, false}, {{1}, false}, {{3}, false}, {{0, 1, 2}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(thickness_side_conflict(c.indices, faces, e, d, q), c.conflict) << c.indices.size();
}

TEST(SheetEdges, CollectEdgeMatchesStopsAtTheFirstRefusal) {
    const TopologyDescription t = edge_between({plane_face({0, 0, 1}, 10), plane_face({0, -1, 0}, 2)});
    const FeatureNode node = flange_node();
    // An empty list is a success with no matches, not an error.
    EXPECT_TRUE(collect_edge_matches(node, {}, t)->empty());
    GeometryRef good = edge_hint(node.id, t);
    good.hint.measure = 4;  // the matches use the hint segment
    GeometryRef face = good;
    face.kind = TopoKind::Face;
    GeometryRef gone = good;
    gone.kind = TopoKind::Vertex;
    // The same reference twice gives two matches: repeats are kept. Each runs from 5 - 2 = 3 to 5
    // + 2 = 7, since the hint is 4 long and centred on x = 5.
    const std::vector<GeometryRef> two{good, good};
    auto both = collect_edge_matches(node, two, t);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ((*both)[0], (FlangeEdge{.start = {3, 0, 0}, .edge_index = 0, .end = {7, 0, 0}}));
    // The good reference in front does not save the call: one refusal turns the whole result into
    // an error, with no partial list.
    const std::vector<GeometryRef> broken{good, face, gone};
    EXPECT_EQ(collect_edge_matches(node, broken, t).error(),
              CadError::feature(node.id, "flange edge reference must be an edge"));
}

TEST(SheetEdges, EdgeHasFlangeCountsEarlierUnsuppressedFolds) {
    const TopologyDescription t = edge_between({plane_face({0, 0, 1}, 10), plane_face({0, -1, 0}, 2)});
    const FeatureId owner = FeatureId::new_id();
    const GeometryRef edge = edge_hint(owner, t);
    auto node = [&](FeatureDef def, bool suppressed = false) {
        return FeatureNode{.id = FeatureId::new_id(), .name = "f", .def = std::move(def), .suppressed = suppressed};
    };
    // This node refers to the edge too, and the case with nothing around it expects the edge to be
    // free, so a feature must not count itself.
    const FeatureNode me = node(EdgeFlange{.edge = edge});
    struct Case {
        const char* name;
        std::vector<FeatureNode> before;
        std::vector<FeatureNode> after;
        bool taken;
    };
    // All folds here point at the same edge, so the outcome turns on the kind of feature, its
    // suppression and its place before or after the node asked about.
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"earlier flange", {node(EdgeFlange{.edge = edge})}, {}, true},
        {"earlier miter", {node(MiterFlange{.edges = {edge}})}, {}, true},
        {"earlier hem", {node(Hem{.edge = edge})}, {}, true},
        {"earlier jog", {node(Jog{.edge = edge})}, {}, true},
        {"suppressed", {node(EdgeFlange{.edge = edge}, true)}, {}, false},
        {"later", {}, {node(Hem{.edge = edge})}, false},
        {"other kind", {node(SketchedBend{})}, {}, false},
    };
    for (const Case& c : cases) {
        Document part;
        part.features = c.before;
        part.features.push_back(me);
        part.features.insert(part.features.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(edge_has_flange(part, me, t, 0), c.taken) << c.name;
    }
    // A node outside the history looks at every feature.
    Document part;
    part.features = {node(Hem{.edge = edge}, false)};
    EXPECT_TRUE(edge_has_flange(part, me, t, 0));
    // The hem's reference belongs to edge 0, so asking about edge 1 must not find it.
    EXPECT_FALSE(edge_has_flange(part, me, t, 1));
}

TEST(SheetEdges, NearestSheetFaceOffset) {
    const Vec3 n{0, 0, 1};
    struct Case {
        const char* name;
        std::vector<FaceInfo> faces;
        std::optional<double> offset;
    };
    // At offset 1 this face would qualify if it were planar, so its case tests the surface kind
    // only.
    FaceInfo curved = plane_face(n, 1, {0, 0, 1});
    curved.surface = SurfaceKind::Cylinder;
    // Offsets are measured along n from the origin, with 2 as the upper limit. A face 5e-7 behind
    // the plane is still taken, and its offset is returned as it is, not raised to 0; one 2e-6
    // past the limit is not. The normal {0, 0, 3} must not scale the result: the offset is 1.5,
    // not 4.5.
    const Case cases[] = {
        {"on the sketch plane", {plane_face(n, 1, {0, 0, 0}), plane_face(n, 1, {0, 0, 2})}, 0.0},
        {"just behind", {plane_face(n, 1, {5, 5, -5e-7})}, -5e-7},
        {"at T", {plane_face(n, 1, {0, 0, 2})}, 2.0},
        {"facing against n", {plane_face({0, 0, -1}, 1, {0, 0, 1})}, std::nullopt},
        {"beyond T", {plane_face(n, 1, {0, 0, 2 + 2e-6})}, std::nullopt},
        {"curved", {curved}, std::nullopt},
        {"zero normal", {plane_face({0, 0, 0}, 1, {0, 0, 1})}, std::nullopt},
        {"unnormalised normal", {plane_face({0, 0, 3}, 1, {0, 0, 1.5})}, 1.5},
    };
    for (const Case& c : cases) EXPECT_EQ(nearest_sheet_face_offset(c.faces, {0, 0, 0}, n, 2), c.offset) << c.name;
}

TEST(ListOrders, KeysTieBreaksAndTotalOrder) {
    std::vector<FlatSpan> spans{{.start = 2, .end = 3},
                                {.start = 0.0, .end = 1},
                                {.start = -0.0, .end = 5},
                                {.start = 2, .end = 4},
                                {.start = kNaN, .end = 9}};
    sort_flat_spans(spans);
    // The sign bit is checked because -0.0 == 0.0 holds. In total order -0 comes first, so the
    // span ending at 5 precedes the one ending at 1, and NaN goes last.
    EXPECT_TRUE(std::signbit(spans[0].start));
    EXPECT_EQ(spans[0].end, 5);
    EXPECT_EQ(spans[1].end, 1);
    EXPECT_EQ(spans[2].end, 3);  // equal starts keep their order
    EXPECT_EQ(spans[3].end, 4);
    EXPECT_TRUE(std::isnan(spans[4].start));

    std::vector<double> crossings{3.0, -1.0, 2.0, 0.5};
    sort_crossings(crossings);
    EXPECT_EQ(crossings, (std::vector<double>{-1.0, 0.5, 2.0, 3.0}));

    std::vector<FilletEdgeEntry> entries{{4, 1}, {2, 3}, {4, 2}, {1, 5}};
    sort_fillet_edges(entries);
    // The first number decides the order; the two entries with 4 keep the order they had in the
    // input.
    EXPECT_EQ(entries, (std::vector<FilletEdgeEntry>{{1, 5}, {2, 3}, {4, 1}, {4, 2}}));
}

TEST(SheetEdges, ShiftEdgeStartsAgainstTheThicknessSide) {
    const std::vector<FlangeEdgeFrame> frames{
        {.start = {1, 1, 1}, .direction = {1, 0, 0}, .length = 4, .thickness_side = {0, 1, 0}}};
    const auto shifted = shift_edge_starts(frames, 0.5);
    // The start moves by 0.5 against {0, 1, 0}, so y goes from 1 to 0.5 while x and z stay. Only
    // the position shifts; the length is carried over.
    EXPECT_EQ(shifted[0].start, (Vec3{1, 0.5, 1}));
    EXPECT_EQ(shifted[0].length, 4);
}

}  // namespace
}  // namespace cad
