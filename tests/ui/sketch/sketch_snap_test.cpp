// Snapping while drawing: Ctrl gives the raw point; a snap onto the sketch's own points is never
// replaced by the model; model candidates by class, distance and position (vertices over
// midpoints over nearest points, edges off the plane or cut away by the section view ignored,
// open circular edges offering only their own quadrants); links of the tool's defining points to
// model vertices of bodies built before the sketch is used; and the alignment guides.
#include <gtest/gtest.h>

#include <cmath>

#include "sketch_tool_fixture.h"
#include "ui/sketch/sketch_snap.h"
#include "ui/state/session_results.h"

namespace cad::ui::test {
namespace {

using sketch::PointRoleKind;
using sketch::SnapKind;

// Builds small model topologies by hand, files them as bodies of the last rebuild, and checks
// which point the snapping code picks near them and which relations it offers. The data goes from
// a topology through add_body into the session's rebuild result, where the snapping functions find
// it. Some tests ask for the model candidate alone, others go through the full pick, where the
// sketch's own points, the Ctrl key and the alignment guides also count. The order of features in
// the history matters, because it decides whether a vertex may be linked to the sketch.
TopologyDescription lines_topology(std::vector<Vec3> vertices,
                                   std::vector<std::pair<std::uint32_t, std::uint32_t>> edges) {
    TopologyDescription t;
    t.vertices = std::move(vertices);
    for (auto [a, b] : edges) {
        // The edge's midpoint field is left at its default. The tests still expect middles such as
        // (0, 1) and (37.5, 52), so a line's middle has to come from its two end vertices.
        EdgeInfo e;
        e.curve = CurveKind::Line;
        e.vertices = {a, b};
        t.edges.push_back(e);
    }
    return t;
}

// A quarter or full circle of radius r about c in z = z0, as the kernel describes it.
TopologyDescription circle_topology(Vec2 c, double r, bool full) {
    TopologyDescription t;
    EdgeInfo e;
    e.curve = CurveKind::Circle;
    e.circle = CircleInfo{{c[0], c[1], 0}, r, {0, 0, 1}, full};
    // The midpoint lies halfway along the edge by angle: pi for a full circle that starts at angle
    // 0, pi/4 for the quarter from 0 to pi/2. With radius 5 about (20, 20) that gives (15, 20) and
    // about (23.54, 23.54).
    const double m = full ? std::numbers::pi : std::numbers::pi / 4;
    e.midpoint = {c[0] + r * std::cos(m), c[1] + r * std::sin(m), 0};
    // A full circle closes on a single vertex at angle 0, while the quarter has one vertex at each
    // end.
    if (full) {
        t.vertices = {{c[0] + r, c[1], 0}};
        e.vertices = {0};
    } else {
        t.vertices = {{c[0] + r, c[1], 0}, {c[0], c[1] + r, 0}};
        e.vertices = {0, 1};
    }
    t.edges.push_back(e);
    return t;
}

FeatureNode feature_node(FeatureId id, FeatureDef def) {
    FeatureNode node;
    node.id = id;
    node.name = "Feature";
    node.def = std::move(def);
    return node;
}

struct SnapTest : SketchToolTest {
    // A body of the last rebuild made by a new feature at the end of the history.
    FeatureId add_body(TopologyDescription topology, FeatureDef def = ExtrudeBoss{}) {
        const FeatureId f = FeatureId::new_id();
        // Appending puts the feature after everything already in the history. Tests rely on this
        // to place a body before or after the feature that uses the sketch.
        state.active_session().part.features.push_back(feature_node(f, std::move(def)));
        // One body takes three records: bodies lists it under this key, body_owners leads from the
        // key to the feature, and feature_results leads from the feature to its topology. The
        // shape handle stays empty, so the topology is the only geometry supplied.
        const UuidBytes key = random_uuid_v4();
        state.active_session().rebuild_result().bodies.push_back(BodyEntry{key, BodyId::new_id(), ShapeHandle{}});
        state.active_session().rebuild_result().body_owners[key] = f;
        // The outcome's body_id isn't filled in here. A test about two features working on one
        // body has to set it itself.
        FeatureOutcome outcome;
        outcome.topology = std::make_shared<const TopologyDescription>(std::move(topology));
        state.active_session().rebuild_result().feature_results[f] = outcome;
        return f;
    }
    // Asks for the model candidate alone, leaving out the sketch's own points. The plane is built
    // without the session's section settings, so a test of the section view has to use
    // snap_plane_for instead.
    std::optional<ModelSnapCandidate> model(SketchPoint p) {
        return nearest_model_snap(model_snap_bodies(ConstSketchContext{state}), SnapPlane(Plane{}), p, tolerance);
    }
    // True only when one relation matches both the role of the new point and the feature that owns
    // the vertex, so a link to the right vertex through the wrong feature doesn't count.
    bool links_vertex(const PointPick& pick, PointRoleKind role, const FeatureId& owner) {
        for (const auto& rel : pick.snap.relations)
            if (auto* v = std::get_if<sketch::snap::AtModelVertex>(&rel))
                if (v->point == sketch::NewPointRef::role(role) && v->vertex->owning_feature == owner) return true;
        return false;
    }
};

TEST_F(SnapTest, CtrlGivesTheRawPoint) {
    sketch::add_entity(sk(), {sketch::Line{{1, 1}, {5, 1}}, false, false});
    add_body(lines_topology({{5.1, 1.1, 0}}, {}));
    use(SketchTool::Line);
    sketch_mode(state.active_session()).first_point = SketchPoint{1, 3};
    // The first position is about 0.07 from both the line's end (5, 1) and the model vertex (5.1,
    // 1.1), and the second is close to the origin. Ctrl has to leave each exactly as given.
    for (SketchPoint p : {SketchPoint{5.05, 1.05}, SketchPoint{0.1, 0.1}}) {
        const PointPick pick = pick_point_with_inference(
            ConstSketchContext{state}, id, p, sketch_mode(state.active_session()).first_point, tolerance, true);
        EXPECT_EQ(pick.position(), p);
        EXPECT_FALSE(pick.snap.pick);
        EXPECT_TRUE(pick.snap.relations.empty());
        EXPECT_FALSE(pick.snap.axis);
    }
}

TEST_F(SnapTest, SketchPointsWinOverNearerModelVertices) {
    sketch::add_entity(sk(), {sketch::Line{{1, 1}, {5, 1}}, false, false});
    add_body(lines_topology({{5.3, 1.2, 0}}, {}));
    use(SketchTool::Point);
    // The pointer is exactly on the model vertex and about 0.36 from the line's end (5, 1), yet
    // the end wins: the sketch's points come first whatever the distances.
    const PointPick pick =
        pick_point_with_inference(ConstSketchContext{state}, id, {5.3, 1.2}, std::nullopt, tolerance, false);
    EXPECT_EQ(pick.position(), (SketchPoint{5, 1}));
    ASSERT_TRUE(pick.snap.pick);
    EXPECT_TRUE(pick.snap.pick->entity);
    // Away from the sketch's points, the model vertex is taken.
    const PointPick model_pick =
        pick_point_with_inference(ConstSketchContext{state}, id, {5.4, 3}, std::nullopt, tolerance, false);
    EXPECT_EQ(model_pick.position(), (SketchPoint{5.4, 3}));
    // The first pick at (5.4, 3) found nothing in reach and kept the raw position. This vertex is
    // about 0.14 away, so the same pick now moves onto it.
    add_body(lines_topology({{5.5, 3.1, 0}}, {}));
    const PointPick on_vertex =
        pick_point_with_inference(ConstSketchContext{state}, id, {5.4, 3}, std::nullopt, tolerance, false);
    EXPECT_EQ(on_vertex.position(), (SketchPoint{5.5, 3.1}));
    ASSERT_TRUE(on_vertex.snap.pick);
    // A pick on the model names no sketch entity, which is how it differs from a pick on the
    // sketch's own geometry.
    EXPECT_FALSE(on_vertex.snap.pick->entity);
    EXPECT_EQ(on_vertex.snap.pick->kind, SnapKind::Endpoint);
}

TEST_F(SnapTest, ModelCandidatesByClassThenDistanceThenPosition) {
    struct Case {
        const char* what;
        TopologyDescription topology;
        SketchPoint p;
        std::optional<SketchPoint> want;
        // Compared only when a point is wanted; in the cases that expect nothing it is a filler.
        SnapKind kind;
    };
    // In the first case the edge's middle is (1, 1), right under the pointer, and the vertex 0.4
    // away still wins. In the third, the middle is about 0.32 away and beats the edge's nearest
    // point at 0.1. The pair at 2e-6 and 5e-7 brackets the distance from the plane that is still
    // accepted. The quarter circle covers angles 0 to pi/2, so (15, 20) is not on it, while the
    // last pointer, 0.1 outside it at angle 0.5, drops onto radius 5.
    const Case cases[] = {
        {"a vertex beats a nearer edge midpoint",
         lines_topology({{1.4, 1, 0}, {0.9, 0, 0}, {1.1, 2, 0}}, {{1, 2}}),
         {1, 1},
         SketchPoint{1.4, 1},
         SnapKind::Endpoint},
        {"equal distances: the smaller x",
         lines_topology({{1.3, 1, 0}, {0.7, 1, 0}}, {}),
         {1, 1},
         SketchPoint{0.7, 1},
         SnapKind::Endpoint},
        {"a midpoint beats a nearer point of an edge",
         lines_topology({{-3, 1, 0}, {3, 1, 0}}, {{0, 1}}),
         {0.3, 1.1},
         SketchPoint{0, 1},
         SnapKind::LineMidpoint},
        {"nearest point of an edge",
         lines_topology({{-3, 1, 0}, {3, 1, 0}}, {{0, 1}}),
         {2, 1.2},
         SketchPoint{2, 1},
         SnapKind::NearestOnLine},
        {"an edge 2e-6 off the plane is ignored",
         lines_topology({{-3, 1, 2e-6}, {3, 1, 2e-6}}, {{0, 1}}),
         {0, 1.1},
         std::nullopt,
         SnapKind::Endpoint},
        {"an edge 5e-7 off the plane is used",
         lines_topology({{-3, 1, 5e-7}, {3, 1, 5e-7}}, {{0, 1}}),
         {0, 1.1},
         SketchPoint{0, 1},
         SnapKind::LineMidpoint},
        {"a circle's centre",
         circle_topology({20, 20}, 5, true),
         {20.2, 20.1},
         SketchPoint{20, 20},
         SnapKind::CenterPoint},
        {"a full circle's quadrant",
         circle_topology({20, 20}, 5, true),
         {15.2, 20.1},
         SketchPoint{15, 20},
         SnapKind::Endpoint},
        {"an open edge offers no quadrant it does not cover",
         circle_topology({20, 20}, 5, false),
         {15.2, 20.1},
         std::nullopt,
         SnapKind::Endpoint},
        {"nearest point on an open edge",
         circle_topology({20, 20}, 5, false),
         {20 + 5.1 * std::cos(0.5), 20 + 5.1 * std::sin(0.5)},
         SketchPoint{20 + 5 * std::cos(0.5), 20 + 5 * std::sin(0.5)},
         SnapKind::NearestOnLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Results and features are both emptied, or the bodies of earlier cases would remain as
        // candidates for this one.
        state.active_session().rebuild_result() = {};
        state.active_session().part.features.clear();
        add_body(c.topology);
        const auto got = model(c.p);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        // The assertion above has matched the two optionals, so here nothing was wanted either and
        // there is no point to compare.
        if (!got) continue;
        EXPECT_NEAR(got->point[0], (*c.want)[0], 1e-9);
        EXPECT_NEAR(got->point[1], (*c.want)[1], 1e-9);
        EXPECT_EQ(got->kind, c.kind);
    }
}

// A body of 20,000 edges is looked at through its plane index: the answers near its corners,
// beyond it and between its lines are those of the rules above.
TEST_F(SnapTest, ALargeBodyAnswersByTheSameRules) {
    std::vector<Vec3> vertices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    constexpr std::uint32_t n = 100;
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            // Vertex (i, j) is stored at index j * n + i, which the edges below depend on. Each
            // vertex links to its right and upper neighbours, except at the last column and row,
            // giving 2 * 100 * 99 = 19,800 edges.
            vertices.push_back({double(i), double(j), 0.0});
            if (i + 1 < n) edges.push_back({j * n + i, j * n + i + 1});
            if (j + 1 < n) edges.push_back({j * n + i, (j + 1) * n + i});
        }
    add_body(lines_topology(std::move(vertices), std::move(edges)));
    // The tolerance is small against the cell size of 1, so that each class can be reached by
    // itself. At (37.25, 52.1) the vertex and the edge's middle are both about 0.27 away and the
    // vertex wins by class. At (37.7, 52.1) the nearest vertex is about 0.32 away, out of reach,
    // and the middle at 0.22 is taken. At (37.2, 52.25) vertex and middle are both about 0.32
    // away, which leaves the line x = 37 at 0.2.
    tolerance = 0.3;
    const struct {
        SketchPoint p;
        std::optional<SketchPoint> want;
        SnapKind kind;
    } cases[] = {
        {{37.1, 52.05}, SketchPoint{37, 52}, SnapKind::Endpoint},
        {{37.25, 52.1}, SketchPoint{37, 52}, SnapKind::Endpoint},
        {{37.7, 52.1}, SketchPoint{37.5, 52}, SnapKind::LineMidpoint},
        {{37.2, 52.25}, SketchPoint{37, 52.25}, SnapKind::NearestOnLine},
        {{99.1, 99.1}, SketchPoint{99, 99}, SnapKind::Endpoint},
        {{-0.1, -0.1}, SketchPoint{0, 0}, SnapKind::Endpoint},
        {{120, 120}, std::nullopt, SnapKind::Endpoint},
    };
    for (const auto& c : cases) {
        const auto got = model(c.p);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.p[0] << "," << c.p[1];
        if (!got) continue;
        EXPECT_NEAR(got->point[0], (*c.want)[0], 1e-9);
        EXPECT_NEAR(got->point[1], (*c.want)[1], 1e-9);
        EXPECT_EQ(got->kind, c.kind);
    }
}

TEST_F(SnapTest, HiddenBodiesAndTheCutAwaySideAreIgnored) {
    add_body(lines_topology({{3, 4, 0}}, {}));
    EXPECT_TRUE(model({3.1, 4}));
    state.active_session().section_view_enabled = true;
    state.active_session().section_plane = RefPlane::YZ;  // YZ: the side of positive x is cut away
    state.active_session().section_offset = 0;
    // snap_plane_for reads the section settings from the session. The vertex at x = 3 lies on the
    // side that is cut away at offset 0.
    EXPECT_FALSE(nearest_model_snap(model_snap_bodies(ConstSketchContext{state}),
                                    snap_plane_for(ConstSketchContext{state}, Plane{}), {3.1, 4}, tolerance));
    // Flipping the section keeps the side of positive x, so the same vertex counts again.
    state.active_session().section_flip = true;
    EXPECT_TRUE(nearest_model_snap(model_snap_bodies(ConstSketchContext{state}),
                                   snap_plane_for(ConstSketchContext{state}, Plane{}), {3.1, 4}, tolerance));
    // The section is switched off first, so that only the hidden body can explain the missing
    // candidate.
    state.active_session().section_view_enabled = false;
    state.active_session().part.body_visibility[state.active_session().rebuild_result().bodies[0].body] = false;
    EXPECT_FALSE(model({3.1, 4}));
}

TEST_F(SnapTest, DefiningPointsLinkToVerticesOfBodiesBuiltBeforeTheSketchIsUsed) {
    // This body's feature goes into the history ahead of the one that uses the sketch, so linking
    // to it makes no cycle.
    const FeatureId before = add_body(lines_topology({{3, 4, 0}}, {}));
    ExtrudeBoss consumer;
    consumer.sketch = id;
    state.active_session().part.features.push_back(feature_node(FeatureId::new_id(), consumer));
    use(SketchTool::Line);
    // The pointer at (8, 9) is the line's second point. The link under test belongs to the first
    // point, (3, 4), which lies on the vertex and takes the Start role.
    const PointPick pick =
        pick_point_with_inference(ConstSketchContext{state}, id, {8, 9}, SketchPoint{3, 4}, tolerance, false);
    EXPECT_TRUE(links_vertex(pick, PointRoleKind::Start, before));

    // A body of a feature after the one that uses the sketch would make the sketch its own source.
    state.active_session().rebuild_result() = {};
    // Only the rebuild results were reset, so the feature that uses the sketch is still in the
    // history and this new one lands after it.
    const FeatureId after = add_body(lines_topology({{3, 4, 0}}, {}));
    const PointPick unlinked =
        pick_point_with_inference(ConstSketchContext{state}, id, {8, 9}, SketchPoint{3, 4}, tolerance, false);
    EXPECT_FALSE(links_vertex(unlinked, PointRoleKind::Start, after));
    for (const auto& rel : unlinked.snap.relations)
        EXPECT_FALSE(std::holds_alternative<sketch::snap::AtModelVertex>(rel));
}

// A vertex found on a body that a feature using the sketch changed links to the body as it was
// before that feature, when the vertex was there already; a vertex the change made gets no link.
TEST_F(SnapTest, AVertexOfABodyTheSketchChangedLinksToTheBodyBeforeTheChange) {
    const BodyId body = BodyId::new_id();
    const FeatureId base = FeatureId::new_id();
    state.active_session().part.features.push_back(feature_node(base, ExtrudeBoss{}));
    FeatureOutcome before;
    before.body_id = body;
    // The shared vertex (3, 4, 0) has index 1 here and index 0 in the changed body, so an index
    // from one topology can't stand for the same vertex in the other.
    before.topology = std::make_shared<const TopologyDescription>(lines_topology({{9, 9, 5}, {3, 4, 0}}, {}));
    // The base gets a result but no entry among the bodies. The body on offer for snapping is the
    // changed one, and the earlier shape can be found only through this result.
    state.active_session().rebuild_result().feature_results[base] = before;
    ExtrudeBoss def;
    def.sketch = id;
    const FeatureId consumer = add_body(lines_topology({{3, 4, 0}, {6, 1, 0}}, {}), def);
    // The same body_id on both outcomes marks them as two stages of one body, which is what leads
    // from the changed body back to the base.
    state.active_session().rebuild_result().feature_results[consumer].body_id = body;
    use(SketchTool::Line);

    const PointPick pick =
        pick_point_with_inference(ConstSketchContext{state}, id, {8, 9}, SketchPoint{3, 4}, tolerance, false);
    EXPECT_TRUE(links_vertex(pick, PointRoleKind::Start, base)) << "the vertex as the earlier feature made it";
    EXPECT_FALSE(links_vertex(pick, PointRoleKind::Start, consumer));

    // The vertex (6, 1) exists only after the change. Linking to it would make the sketch depend
    // on a feature that is built from the sketch.
    const PointPick made =
        pick_point_with_inference(ConstSketchContext{state}, id, {8, 9}, SketchPoint{6, 1}, tolerance, false);
    for (const auto& rel : made.snap.relations)
        EXPECT_FALSE(std::holds_alternative<sketch::snap::AtModelVertex>(rel)) << "no earlier body holds (6, 1)";
}

TEST_F(SnapTest, APointOnAModelVertexIsHeldThere) {
    const FeatureId owner = add_body(lines_topology({{3, 4, 0}}, {}));
    use(SketchTool::Point);
    // The click is about 0.14 from the vertex, so it snaps to (3, 4). The linked point, the drawn
    // point and the relation between them then go in as a single undo step.
    click({3.1, 4.1});
    ASSERT_EQ(steps(), 1u);
    ASSERT_EQ(sk().vertex_links.size(), 1u);
    EXPECT_EQ(sk().vertex_links.begin()->second.owning_feature, owner);
    EXPECT_EQ(relations(0), 1u);  // the new point coincides with the linked one
    std::vector<SketchPoint> points;
    for (const auto& [pid, p] : all<sketch::Point>()) points.push_back(p.pos);
    EXPECT_EQ(points, (std::vector<SketchPoint>{{3, 4}, {3, 4}}));
}

TEST_F(SnapTest, AlignmentGuidesToAnchorPoints) {
    struct Case {
        std::vector<SketchPoint> anchors;
        SketchPoint p;
        bool ctrl;
        SketchPoint want;
        std::size_t guides;
    };
    // An anchor gives x or y separately. For (5.1, 7.2), the anchor (3, 7) is 0.2 away in y but
    // 2.1 in x, so only y moves. With anchors at x = 5 and 5.3, the pointer's 5.2 goes to the
    // nearer 5.3, with one guide. In the last case y comes from (3, 7) and x from (5.3, 2), giving
    // (5.3, 7) and two guides.
    const Case cases[] = {
        {{}, {5.1, 7.2}, false, {5.1, 7.2}, 0},
        {{{3, 7}}, {5.1, 7.2}, false, {5.1, 7}, 1},
        {{{3, 7}}, {5.1, 7.2}, true, {5.1, 7.2}, 0},
        {{{5, 1}, {5.3, 2}}, {5.2, 9}, false, {5.3, 9}, 1},
        {{{3, 7}, {5.3, 2}}, {5.2, 7.1}, false, {5.3, 7}, 2},
    };
    use(SketchTool::Point);
    for (const Case& c : cases) {
        // The guides read their anchors from the session's sketch mode, so these must be set
        // before the picks below.
        sketch_mode(state.active_session()).anchor_points = c.anchors;
        const PointPick first =
            pick_with_model_snap(ConstSketchContext{state}, id, c.p, std::nullopt, tolerance, c.ctrl);
        // The guide step takes the model snap's result as its last argument and refines it, so the
        // two calls have to run in this order.
        const auto [pick, guides] =
            snap_to_anchor_guides(ConstSketchContext{state}, id, c.p, std::nullopt, tolerance, c.ctrl, first);
        EXPECT_NEAR(pick.position()[0], c.want[0], 1e-12);
        EXPECT_NEAR(pick.position()[1], c.want[1], 1e-12);
        EXPECT_EQ(guides.size(), c.guides);
        // The full pick has to end at the same position as the two separate steps, for the same
        // input.
        EXPECT_EQ(
            pick_point_with_inference(ConstSketchContext{state}, id, c.p, std::nullopt, tolerance, c.ctrl).position(),
            pick.position());
    }
}

}  // namespace
}  // namespace cad::ui::test
