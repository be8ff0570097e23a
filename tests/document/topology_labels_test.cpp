// Labels of picked entities and the geometry taken from picks: a face traced back through the
// history of its body to the feature that made it (by recorded history, by geometry, stopping at
// removals and at entities the later feature made), a result without body, a deleted feature;
// geometric matching with its merged-coplanar-face rule; the plane of a planar face; straight,
// circular and cylindrical axes; resolving a reference. Two merged blocks rebuilt by the real
// kernel are tests/features/topology_labels_rebuild_test.cpp's.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "document/history.h"
#include "document/topology_labels.h"

using namespace cad;

namespace {

FaceInfo face(SurfaceKind kind, Vec3 centroid, double area, Vec3 normal, std::vector<std::uint32_t> edges = {}) {
    FaceInfo f;
    f.surface = kind;
    f.centroid = centroid;
    f.area = area;
    f.normal = normal;
    f.edges = std::move(edges);
    return f;
}

FaceInfo plane_face(Vec3 centroid, double area, Vec3 normal) {
    return face(SurfaceKind::Plane, centroid, area, normal);
}

EdgeInfo line_edge(Vec3 midpoint, double length, std::vector<std::uint32_t> vertices = {}) {
    EdgeInfo e;
    e.curve = CurveKind::Line;
    e.midpoint = midpoint;
    e.length = length;
    e.vertices = std::move(vertices);
    return e;
}

EdgeInfo circle_edge(Vec3 centre, Vec3 axis) {
    EdgeInfo e;
    e.curve = CurveKind::Circle;
    e.circle = CircleInfo{.center = centre, .radius = 2.0, .axis = axis, .full = true};
    return e;
}

FeatureOutcome outcome(TopologyDescription topology, std::optional<BodyId> body = std::nullopt,
                       std::optional<ShapeHistory> history = std::nullopt) {
    FeatureOutcome o;
    o.body = ShapeHandle{1};
    o.topology = std::make_shared<const TopologyDescription>(std::move(topology));
    o.body_id = body;
    o.history = std::move(history);
    return o;
}

// The six faces of a 10 mm cube standing on the origin: bottom, top, -y, +x, +y, -x.
TopologyDescription cube() {
    TopologyDescription t;
    t.faces = {plane_face({5, 5, 0}, 100, {0, 0, -1}), plane_face({5, 5, 10}, 100, {0, 0, 1}),
               plane_face({5, 0, 5}, 100, {0, -1, 0}), plane_face({10, 5, 5}, 100, {1, 0, 0}),
               plane_face({5, 10, 5}, 100, {0, 1, 0}), plane_face({0, 5, 5}, 100, {-1, 0, 0})};
    t.edges = {line_edge({5, 0, 0}, 10), line_edge({10, 5, 0}, 10)};
    t.vertices = {{0, 0, 0}, {10, 0, 0}};
    return t;
}

struct History {
    Document part = new_part_document("Part1");
    FeatureId extrude = insert_feature_node(part, "Extrude1", ExtrudeBoss{});
    FeatureId fillet = insert_feature_node(part, "Fillet1", ExtrudeBoss{});
    BodyId body = BodyId::new_id();
    FeatureOutcomes results;
};

}  // namespace

TEST(TopologyLabels, FacesAreNamedAfterTheFeatureThatMadeThem) {
    History h;
    // The fillet's result: the cube's faces renumbered (extrude face i is fillet face i + 1) and
    // one new rounded face at index 0.
    TopologyDescription rounded = cube();
    rounded.faces.insert(rounded.faces.begin(), face(SurfaceKind::Cylinder, {9, 9, 9}, 15, {1, 1, 0}));
    ShapeHistory history;
    for (std::uint32_t i = 0; i < 6; ++i) history.faces.emplace(i, std::vector<std::uint32_t>{i + 1});
    h.results[h.extrude] = outcome(cube(), h.body);
    h.results[h.fillet] = outcome(rounded, h.body, history);

    const auto label = [&](std::uint32_t index) {
        return topology_item_label(h.part, h.results, "Face", TopoKind::Face, h.fillet, index);
    };
    EXPECT_EQ(label(5), "Face 5 of Extrude1") << "mapped back by the history";
    EXPECT_EQ(label(0), "Face 1 of Fillet1") << "every earlier face is accounted for: the fillet made it";

    // Without the body, the walk does not start.
    h.results[h.fillet].body_id.reset();
    EXPECT_EQ(label(5), "Face 6 of Fillet1");
    // A face the history does not list, with earlier faces unaccounted for: matched by geometry,
    // unless the history records the match as removed.
    h.results[h.fillet].body_id = h.body;
    ShapeHistory edited;  // face 3 unlisted, face 1 removed
    for (std::uint32_t i = 0; i < 6; ++i) {
        if (i != 3) edited.faces.emplace(i, i == 1 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{i + 1});
    }
    h.results[h.fillet].history = edited;
    EXPECT_EQ(label(4), "Face 4 of Extrude1") << "the +x face found by its geometry";
    EXPECT_EQ(label(2), "Face 3 of Fillet1") << "the top face matches a face the history removed";
    // Edges and vertices without history go by geometry; a feature of another body is skipped.
    h.results[h.fillet].history.reset();
    h.results[h.fillet].topology = std::make_shared<const TopologyDescription>([] {
        TopologyDescription t = cube();
        std::swap(t.edges[0], t.edges[1]);
        std::swap(t.vertices[0], t.vertices[1]);
        return t;
    }());
    EXPECT_EQ(edge_item_label(h.part, h.results, h.fillet, 1), "Edge 1 of Extrude1");
    EXPECT_EQ(topology_item_label(h.part, h.results, "Vertex", TopoKind::Vertex, h.fillet, 0), "Vertex 2 of Extrude1");
    h.results[h.extrude].body_id = BodyId::new_id();
    EXPECT_EQ(edge_item_label(h.part, h.results, h.fillet, 1), "Edge 2 of Fillet1");
}

// The label of a pick is asked for every frame, and the walk behind it is kept: it must follow
// a rebuild that replaces a result, a rename, and a history that changed order.
TEST(TopologyLabels, AKeptWalkFollowsNewResultsRenamesAndMoves) {
    History h;
    TopologyDescription rounded = cube();
    rounded.faces.insert(rounded.faces.begin(), face(SurfaceKind::Cylinder, {9, 9, 9}, 15, {1, 1, 0}));
    h.results[h.extrude] = outcome(cube(), h.body);
    h.results[h.fillet] = outcome(rounded, h.body);  // no history: faces go by geometry
    const auto label = [&] { return topology_item_label(h.part, h.results, "Face", TopoKind::Face, h.fillet, 4); };
    EXPECT_EQ(label(), "Face 4 of Extrude1");
    EXPECT_EQ(label(), "Face 4 of Extrude1") << "asked again, the same";

    find_feature(h.part, h.extrude)->name = "Base";
    EXPECT_EQ(label(), "Face 4 of Base") << "a rename needs no rebuild";

    // A rebuild moved the extrude's +x face: its new result no longer holds that geometry.
    TopologyDescription moved = cube();
    moved.faces[3].centroid = {20, 5, 5};
    h.results[h.extrude] = outcome(moved, h.body);
    EXPECT_EQ(label(), "Face 5 of Fillet1");
    h.results[h.extrude] = outcome(cube(), BodyId::new_id());
    EXPECT_EQ(label(), "Face 5 of Fillet1") << "an earlier result of another body is passed over";
    h.results[h.extrude] = outcome(cube(), h.body);
    EXPECT_EQ(label(), "Face 4 of Base");

    // The fillet now comes first: nothing before it to walk back to.
    ASSERT_TRUE(move_feature(h.part, h.fillet, 0));
    EXPECT_EQ(label(), "Face 5 of Fillet1");
}

TEST(TopologyLabels, DeletedFeaturesAndSketches) {
    History h;
    h.results[h.extrude] = outcome(cube(), h.body);
    const FeatureId gone = FeatureId::new_id();
    EXPECT_EQ(topology_item_label(h.part, h.results, "Face", TopoKind::Face, gone, 2), "Face 3 of (deleted feature)");
    EXPECT_EQ(topology_item_label(h.part, {}, "Face", TopoKind::Face, h.extrude, 0), "Face 1 of Extrude1");

    const SketchId sketch = SketchId::new_id();
    h.part.sketches.emplace(sketch, SketchNode{.name = "Sketch7", .sketch = {}, .plane = plane_ref::Reference{}});
    EXPECT_EQ(tree_row_label(h.part, sketch), "Sketch7");
    EXPECT_EQ(tree_row_label(h.part, SketchId::new_id()), "(deleted sketch)");
}

TEST(TopologyLabels, GeometricMatching) {
    const TopologyDescription source = [] {
        TopologyDescription t;
        t.faces = {plane_face({5, 5, 10}, 100, {0, 0, 1}), face(SurfaceKind::Cylinder, {0, 0, 5}, 60, {1, 0, 0})};
        return t;
    }();
    struct Case {
        const char* what;
        std::vector<FaceInfo> target;
        std::uint32_t index;
        std::optional<std::uint32_t> want;
    };
    const Case cases[] = {
        {"exact, within 1e-6 relative",
         {plane_face({1, 1, 1}, 1, {1, 0, 0}), plane_face({5, 5, 10.000001}, 100.00001, {0, 0, 1})},
         0,
         1},
        {"merged with a coplanar neighbour: the nearest larger",
         {plane_face({20, 5, 10}, 300, {0, 0, 2}), plane_face({8, 5, 10}, 200, {0, 0, 1}),
          plane_face({5, 5, 10}, 50, {0, 0, 1})},
         0,
         1},
        {"larger coplanar face facing the other way", {plane_face({8, 5, 10}, 200, {0, 0, -1})}, 0, std::nullopt},
        {"larger parallel face in another plane", {plane_face({8, 5, 11}, 200, {0, 0, 1})}, 0, std::nullopt},
        {"larger only by the tolerance", {plane_face({8, 5, 10}, 100.00005, {0, 0, 1})}, 0, std::nullopt},
        {"a curved face has no merged form", {face(SurfaceKind::Cylinder, {0, 0, 6}, 120, {1, 0, 0})}, 1, std::nullopt},
        {"same place, other kind", {face(SurfaceKind::Cone, {0, 0, 5}, 60, {1, 0, 0})}, 1, std::nullopt},
        {"index beyond the source", {plane_face({5, 5, 10}, 100, {0, 0, 1})}, 7, std::nullopt},
    };
    for (const auto& c : cases) {
        TopologyDescription target;
        target.faces = c.target;
        EXPECT_EQ(match_topology_item(TopoKind::Face, source, c.index, target), c.want) << c.what;
    }
    TopologyDescription edges_from, edges_to;
    edges_from.edges = {line_edge({0, 0, 0}, 5)};
    edges_to.edges = {circle_edge({0, 0, 0}, {0, 0, 1}), line_edge({0, 0, 0}, 6), line_edge({0, 0, 1e-7}, 5)};
    EXPECT_EQ(match_topology_item(TopoKind::Edge, edges_from, 0, edges_to), 2u);
}

TEST(TopologyLabels, FacePlaneAndAxes) {
    History h;
    TopologyDescription t;
    t.vertices = {{0, 5, 0}, {0, -5, 0}, {3, 3, 3}, {3, 3, 3.00000001}, {1, 0, 0}, {0, 1, 0}};
    t.edges = {
        line_edge({0, 0, 0}, 10, {0, 1}),       // along -y
        line_edge({3, 3, 3}, 0, {2, 3}),        // its ends coincide
        line_edge({0.5, 0.5, 0}, 1.4, {4, 5}),  // (-1, 1, 0): x wins the tie
        line_edge({0, 0, 0}, 1, {0, 99}),       // one vertex beyond the list
        circle_edge({0, 0, 0}, {0, 0, 3}),     circle_edge({0, 0, 10}, {0, 0, -1}), circle_edge({0, 0, 0}, {0, 0, 0}),
    };
    t.faces = {
        plane_face({1, 2, 3}, 40, {0, 0, 2}),
        face(SurfaceKind::Cylinder, {0, 0, 5}, 300, {1, 0, 0}, {0, 4, 99, 4, 5}),
        face(SurfaceKind::Cylinder, {0, 0, 5}, 300, {1, 0, 0}, {4, 0}),
        plane_face({1, 2, 3}, 40, {0, 0, 1e-10}),
    };
    h.results[h.extrude] = outcome(t);

    const auto plane = planar_face_plane(h.part, h.results, h.extrude, 0);
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->label, "Face 1 of Extrude1");
    EXPECT_EQ(plane->normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(plane->face.owning_feature, h.extrude);
    EXPECT_EQ(plane->face.hint.point, (Vec3{1, 2, 3}));
    EXPECT_EQ(plane->face.hint.measure, 40.0);
    EXPECT_FALSE(planar_face_plane(h.part, h.results, h.extrude, 1)) << "not planar";
    EXPECT_FALSE(planar_face_plane(h.part, h.results, h.extrude, 3)) << "normal too short";
    EXPECT_FALSE(planar_face_plane(h.part, h.results, h.extrude, 4)) << "out of range";
    EXPECT_FALSE(planar_face_plane(h.part, h.results, h.fillet, 0)) << "no topology";
    // The bare reference asks only for a planar face: a short normal still names the face.
    const auto short_normal = planar_face_ref(h.results, h.extrude, 3);
    ASSERT_TRUE(short_normal);
    EXPECT_EQ(short_normal->hint.index_at_creation, 3u);
    EXPECT_EQ(short_normal->hint.direction, (Vec3{0, 0, 1e-10}));
    EXPECT_FALSE(planar_face_ref(h.results, h.extrude, 1)) << "not planar";
    EXPECT_FALSE(planar_face_ref(h.results, h.extrude, 4)) << "out of range";
    EXPECT_FALSE(planar_face_ref(h.results, h.fillet, 0)) << "no topology";

    const auto along_y = straight_edge_axis(h.results, h.extrude, 0);
    ASSERT_TRUE(along_y);
    EXPECT_EQ(along_y->direction, (Vec3{0, 1, 0}));
    EXPECT_EQ(along_y->point, (Vec3{0, 0, 0}));
    EXPECT_FALSE(straight_edge_axis(h.results, h.extrude, 1));
    const auto tie = straight_edge_axis(h.results, h.extrude, 2);
    ASSERT_TRUE(tie);
    EXPECT_GT(tie->direction[0], 0.0);
    EXPECT_LT(tie->direction[1], 0.0);
    EXPECT_FALSE(straight_edge_axis(h.results, h.extrude, 3));
    EXPECT_FALSE(straight_edge_axis(h.results, h.extrude, 4)) << "a circle is not straight";

    const auto circular = circular_edge_axis(h.results, h.extrude, 4);
    ASSERT_TRUE(circular);
    EXPECT_EQ(circular->direction, (Vec3{0, 0, 1}));
    EXPECT_FALSE(circular_edge_axis(h.results, h.extrude, 6)) << "zero normal";
    EXPECT_FALSE(circular_edge_axis(h.results, h.extrude, 0)) << "no circle";

    const auto cylinder = cylindrical_face_axis(h.results, h.extrude, 1);
    ASSERT_TRUE(cylinder);
    EXPECT_EQ(cylinder->point, (Vec3{0, 0, 5}));
    EXPECT_EQ(cylinder->direction, (Vec3{0, 0, 1}));
    EXPECT_FALSE(cylindrical_face_axis(h.results, h.extrude, 2)) << "one circle only";
    EXPECT_FALSE(cylindrical_face_axis(h.results, h.extrude, 0)) << "planar";
}

TEST(TopologyLabels, ResolvingAReference) {
    History h;
    EXPECT_FALSE(resolve_selection_item(h.results, GeometryRef{h.extrude, TopoKind::Face, {}})) << "empty cache";
    h.results[h.extrude] = outcome(cube());
    const GeometryRef top{h.extrude, TopoKind::Face,
                          TopoHint{.point = {5, 5, 10}, .direction = Vec3{0, 0, 1}, .measure = 100}};
    const auto face = resolve_selection_item(h.results, top);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->point, (Vec3{5, 5, 10}));
    EXPECT_EQ(face->measure, 100.0);
    const auto vertex = resolve_selection_item(
        h.results, GeometryRef{h.extrude, TopoKind::Vertex, TopoHint{.point = {10, 0, 0}, .direction = std::nullopt}});
    ASSERT_TRUE(vertex);
    EXPECT_EQ(vertex->point, (Vec3{10, 0, 0}));
    EXPECT_EQ(vertex->measure, 0.0);
    EXPECT_FALSE(resolve_selection_item(h.results, GeometryRef{h.fillet, TopoKind::Face, top.hint})) << "no entry";
}
