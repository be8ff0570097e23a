// Reference resolution and the reference-geometry features: axes, planes, points and
// coordinate systems from real solids, with described topologies for the cases a solid cannot
// show, and the tracing of references through later Booleans.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "features/eval_utils.h"
#include "features/plane_eval.h"
#include "features/reference_eval.h"
#include "part_harness.h"

namespace cad {
namespace {

using test::PartHarness;

// Compares component by component with an absolute tolerance and goes on after a mismatch, so one
// run shows which components are off.
void expect_near(const Vec3& got, const Vec3& expected, double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << "component " << i;
}

// The order of the members matters: the harness is created first because the initializers after it
// add features to it. They also fix the history as Block at position 0, Axis1 at 1 and Point1 at
// 2, and several tests rely on those positions.
class ReferenceEval : public ::testing::Test {
protected:
    PartHarness h;
    // A 40 x 20 x 30 block at the origin and a feature being evaluated after it.
    FeatureId block = h.block({0, 0}, {40, 20}, 30, "Block");
    // The fixture holds its own node objects. They give the evaluated feature's id for the error
    // texts, while the source to evaluate is passed separately, so the default definitions of
    // these features do not matter.
    FeatureNode axis_node = h.node(h.add("Axis1", ReferenceAxis{}));
    FeatureNode point_node = h.node(h.add("Point1", ReferencePoint{}));

    const TopologyDescription& topology() { return h.topology_of(block); }

    std::string feature_error(const FeatureNode& node, std::string_view message) {
        return fmt::format("feature {} failed: {}", node.id.debug(), message);
    }
    // Reading error() from a result that holds a value is undefined, so an unexpected success is
    // recorded as a failure and replaced by a marker text. The comparison that follows then fails
    // with something readable.
    template <class T>
    std::string error_of(const std::expected<T, CadError>& result) {
        EXPECT_FALSE(result.has_value());
        return result ? std::string("(succeeded)") : result.error().to_string();
    }

    // Corners are looked up by position because their numbers are the kernel's choice.
    std::uint32_t vertex_at(const Vec3& p) {
        return test::first_index(topology().vertices, [&](const Vec3& v) { return norm(v - p) < 1e-9; });
    }
    GeometryRef vertex(const Vec3& p) { return test::vertex_ref(block, topology(), vertex_at(p)); }
    // The straight edge between two corners of the block.
    GeometryRef edge_between(const Vec3& a, const Vec3& b) {
        // The edge may run either way between its corners, so both orders are accepted. Tests that
        // depend on the direction have to read it from the topology.
        const std::uint32_t va = vertex_at(a), vb = vertex_at(b);
        return test::edge_ref(block, topology(), test::first_index(topology().edges, [&](const EdgeInfo& e) {
                                  return e.vertices.size() == 2 && ((e.vertices[0] == va && e.vertices[1] == vb) ||
                                                                    (e.vertices[0] == vb && e.vertices[1] == va));
                              }));
    }
    GeometryRef top_face() { return test::face_ref(block, topology(), test::face_with_normal(topology(), {0, 0, 1})); }

    // A feature whose outcome holds the given description, for shapes no solid shows.
    FeatureId described(TopologyDescription topology) {
        // The outcome is filled in by hand without building anything: it has a topology but no
        // body. The description is taken by value, so a caller can go on using its own to make
        // references into it.
        const FeatureId id = h.add("Described", ExtrudeBoss{});
        h.outcomes[id].topology = std::make_shared<const TopologyDescription>(std::move(topology));
        return id;
    }
    // Writes the value straight into the outcome, which allows directions that a build would not
    // give, such as the zero vector in the coordinate system test.
    FeatureId recorded_axis(const Vec3& origin, const Vec3& direction, std::string name = "Axis") {
        const FeatureId id = h.add(std::move(name), ReferenceAxis{});
        h.outcomes[id].axis = ReferenceAxisValue{origin, direction};
        return id;
    }
    FeatureId recorded_point(const Vec3& p) {
        const FeatureId id = h.add("Point", ReferencePoint{});
        h.outcomes[id].point = p;
        return id;
    }
};

// ---- resolving -----------------------------------------------------------------------------

TEST_F(ReferenceEval, ResolveReferenceTargetNamesWhyTheOwnerCannotServe) {
    const GeometryRef top = top_face();
    auto found = resolve_reference_target(h.doc, h.outcomes, axis_node, top);
    ASSERT_TRUE(found.has_value());
    // Addresses are compared: the target points into the owner's outcome and is no copy, so it is
    // valid as long as that outcome keeps its topology.
    EXPECT_EQ(found->topology, &*h.outcomes.at(block).topology);
    EXPECT_EQ(found->index, top.hint.index_at_creation);

    const FeatureId unbuilt = h.add("Unbuilt", ExtrudeBoss{});
    const FeatureId failed = h.add("Failed", ExtrudeBoss{});
    // Not an idle statement: the access creates an empty outcome. "Failed" thus has a result
    // without a topology, while "Unbuilt" has no entry at all, and the two get different messages.
    h.outcomes[failed];
    const FeatureId hidden = h.add("Hidden", ExtrudeBoss{});
    find_feature(h.doc, hidden)->suppressed = true;
    // Hidden receives a complete, usable outcome, so the refusal can come from the suppression
    // alone.
    h.outcomes[hidden] = h.outcomes.at(block);
    // A topology that is present but empty: the owner is fine, but the reference's index matches
    // nothing in it.
    const FeatureId empty = described({});
    const FeatureId unknown = FeatureId::new_id();
    // Rollback is not tested here.
    h.doc.rollback_index = 0;

    // Changes just the owner and keeps the hint of the real top face, so the rows differ in the
    // state of the owner and in nothing else.
    const auto owned_by = [&](const FeatureId& owner) {
        GeometryRef ref = top;
        ref.owning_feature = owner;
        return ref;
    };
    struct Case {
        FeatureId owner;
        std::string message;
    };
    // The first four texts speak of a reference that cannot be resolved and name the owner's
    // state. The last is a failure of the evaluated feature, with its id and kind label, because
    // there the owner can serve but its shape has changed.
    const Case cases[] = {
        {unknown,
         fmt::format("reference could not be resolved: referenced feature {} does not exist", unknown.debug())},
        {hidden, "reference could not be resolved: referenced feature 'Hidden' is suppressed"},
        {unbuilt, "reference could not be resolved: referenced feature 'Unbuilt' has no rebuild result"},
        {failed,
         "reference could not be resolved: referenced feature 'Failed' has no topology (it may have failed to "
         "rebuild)"},
        {empty,
         feature_error(axis_node, "Reference Axis: the reference no longer matches the model (topology changed)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(error_of(resolve_reference_target(h.doc, h.outcomes, axis_node, owned_by(c.owner))), c.message);
    }
    // The block sits behind the rollback bar at index 0 and is still accepted, so callers that
    // care about rollback need a check of their own.
    EXPECT_TRUE(resolve_reference_target(h.doc, h.outcomes, axis_node, top).has_value());
}

TEST_F(ReferenceEval, TraceFollowsTheBodyThroughLaterHistories) {
    const GeometryRef face = top_face();
    const std::uint32_t start = face.hint.index_at_creation;
    GeometryRef edge = edge_between({0, 0, 0}, {40, 0, 0});
    // The id of a body is made from the bytes of the feature that started it. The outcomes written
    // below use it to mark the writer as working on the block's body.
    const BodyId body(block.bytes());
    // History: Block, Axis1, Point1, then the features added here; the target comes last.
    const FeatureId writer = h.add("Writer", ExtrudeCut{});
    // Has an outcome with another body id and no history. If the trace did not pass it over, the
    // results below could not be decided.
    const FeatureId other_body = h.add("Elsewhere", ExtrudeBoss{});
    // The trace ends before the target, which is why the target needs no outcome.
    const FeatureId target = h.add("Target", ExtrudeCut{});
    h.outcomes[h.doc.features[1].id];  // reference geometry: no body id, passed over
    h.outcomes[h.doc.features[2].id];
    h.outcomes[other_body] = FeatureOutcome{.body_id = BodyId::new_id()};
    // Replaces the writer's whole outcome, so nothing from the previous step remains.
    const auto writer_history = [&](ShapeHistory history) {
        h.outcomes[writer] = FeatureOutcome{.history = std::move(history), .body_id = body};
    };
    using Kind = TracedReference::Kind;
    // Without a second argument the trace runs up to Target, past all the features added above.
    const auto trace = [&](const GeometryRef& ref, const FeatureId& to = FeatureId{}) {
        return trace_geometry_ref(h.doc, h.outcomes, to == FeatureId{} ? target : to, ref);
    };

    // Directly after the owner no history is looked at.
    EXPECT_EQ(trace(face, h.doc.features[1].id), (TracedReference{Kind::IndexValid, start}));

    // A history maps an old index to the list of its successors, with separate tables for faces
    // and edges. One successor is followed: the face goes from start to 7, the edge to 3.
    writer_history(ShapeHistory{.faces = {{start, {7}}}, .edges = {{edge.hint.index_at_creation, {3}}}});
    EXPECT_EQ(trace(face), (TracedReference{Kind::IndexValid, 7}));
    EXPECT_EQ(trace(edge), (TracedReference{Kind::IndexValid, 3}));
    // An empty list means that the face was removed; the result carries the last index at which it
    // existed.
    writer_history(ShapeHistory{.faces = {{start, {}}}, .edges = {}});
    EXPECT_EQ(trace(face), (TracedReference{Kind::GeometryRemoved, start}));
    // Two successors mean that the face was split. The trace does not pick one of them and leaves
    // the reference undecided.
    writer_history(ShapeHistory{.faces = {{start, {7, 8}}}, .edges = {}});
    EXPECT_EQ(trace(face).kind, Kind::Undecided);
    // A missing entry is not the same as an empty list: it says nothing about the face, so it
    // counts neither as kept nor as removed.
    writer_history(ShapeHistory{});
    EXPECT_EQ(trace(face).kind, Kind::Undecided) << "no entry for the index";
    h.outcomes[writer] = FeatureOutcome{.body_id = body};
    EXPECT_EQ(trace(face).kind, Kind::Undecided) << "no history at all";

    // A suppressed or rolled-back writer is skipped; one without an outcome leaves it open.
    find_feature(h.doc, writer)->suppressed = true;
    EXPECT_EQ(trace(face), (TracedReference{Kind::IndexValid, start}));
    find_feature(h.doc, writer)->suppressed = false;
    // The writer is active again but has no outcome, so what it did to the face is unknown.
    h.outcomes.erase(writer);
    EXPECT_EQ(trace(face).kind, Kind::Undecided);
    // Index 3 leaves Block, Axis1 and Point1 active and puts the writer behind the bar, so its
    // missing outcome no longer matters.
    h.doc.rollback_index = 3;
    EXPECT_EQ(trace(face), (TracedReference{Kind::IndexValid, start}));
    h.doc.rollback_index.reset();

    // Vertices, later owners and unresolved references are never traced.
    EXPECT_EQ(trace(vertex({0, 0, 0}), h.doc.features[1].id).kind, Kind::Undecided);
    // Here the target is the owner itself, so the owner does not come before it.
    EXPECT_EQ(trace(face, block).kind, Kind::Undecided);
    // The real topology is set aside and an empty one put in its place, so the reference fails on
    // its owner before any history is read. It is put back afterwards.
    auto kept = std::move(h.outcomes.at(block).topology);
    h.outcomes.at(block).topology = std::make_shared<const TopologyDescription>();
    EXPECT_EQ(trace(face).kind, Kind::Undecided) << "the reference no longer resolves on its owner";
    h.outcomes.at(block).topology = std::move(kept);
}

TEST_F(ReferenceEval, PicksResolveOnTheModelAsTheLastRebuildLeftIt) {
    const GeometryRef face = top_face();
    const std::uint32_t start = face.hint.index_at_creation;
    using Kind = TracedReference::Kind;
    // As in the trace test, the accesses create outcomes without a body id.
    h.outcomes[h.doc.features[1].id];  // the axis and the point: reference geometry without a body
    h.outcomes[h.doc.features[2].id];
    // Only reference geometry after the block: the face stands where it was made.
    EXPECT_EQ(classify_reference(h.doc, h.outcomes, face), (TracedReference{Kind::IndexValid, start}));
    EXPECT_TRUE(reference_resolves(h.doc, h.outcomes, face));

    // A later feature on the same body that renumbers the face, then one that removes it.
    const FeatureId writer = h.add("Writer", ExtrudeCut{});
    const BodyId body(block.bytes());
    // The classification takes no target and reads up to the end of the active history, so the
    // writer's renumbering counts and start becomes 4.
    h.outcomes[writer] = FeatureOutcome{.history = ShapeHistory{.faces = {{start, {4}}}, .edges = {}}, .body_id = body};
    EXPECT_EQ(classify_reference(h.doc, h.outcomes, face), (TracedReference{Kind::IndexValid, 4}));
    h.outcomes[writer] = FeatureOutcome{.history = ShapeHistory{.faces = {{start, {}}}, .edges = {}}, .body_id = body};
    // The classification keeps the reason, and reference_resolves reduces it to yes or no. Removed
    // and undecided both give no.
    EXPECT_EQ(classify_reference(h.doc, h.outcomes, face).kind, Kind::GeometryRemoved);
    EXPECT_FALSE(reference_resolves(h.doc, h.outcomes, face));
    // Behind the rollback bar the writer does not count.
    h.doc.rollback_index = 3;
    // Position 3 is the writer, so the removal it recorded is left out and the face stands as the
    // block made it.
    EXPECT_TRUE(reference_resolves(h.doc, h.outcomes, face));
    // The owner itself rolled back: nothing of it is on the model.
    h.doc.rollback_index = 0;
    // With index 0 even the block is inactive. Its outcome is still there, but the reference must
    // not resolve on geometry that the model does not show.
    EXPECT_EQ(classify_reference(h.doc, h.outcomes, face).kind, Kind::Undecided);
    EXPECT_FALSE(reference_resolves(h.doc, h.outcomes, face));
    h.doc.rollback_index.reset();

    // A corrupt hint, a vertex and an owner without a result are never taken.
    GeometryRef corrupt = face;
    corrupt.hint.direction = Vec3{0, 0, 0};
    h.outcomes.erase(writer);
    EXPECT_FALSE(reference_resolves(h.doc, h.outcomes, corrupt));
    EXPECT_FALSE(reference_resolves(h.doc, h.outcomes, vertex({0, 0, 0})));
    GeometryRef orphan = face;
    orphan.owning_feature = FeatureId::new_id();
    EXPECT_FALSE(reference_resolves(h.doc, h.outcomes, orphan));
}

// ---- axes ----------------------------------------------------------------------------------

TEST_F(ReferenceEval, AxisThroughTwoSketchPointsOrVertices) {
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId a = SketchEntityId::new_id(), close = SketchEntityId::new_id(),
                         apart = SketchEntityId::new_id(), line = SketchEntityId::new_id();
    // The two neighbours lie 5e-8 and 2e-7 from the first point, on either side of the limit for
    // coincidence. The line entity is there for the case of an id that exists but is not a point.
    s.entities.emplace(a, sketch::Entity{.geo = sketch::Point{{1, 1}}});
    s.entities.emplace(close, sketch::Entity{.geo = sketch::Point{{1 + 5e-8, 1}}});
    s.entities.emplace(apart, sketch::Entity{.geo = sketch::Point{{1 + 2e-7, 1}}});
    s.entities.emplace(line, sketch::Entity{.geo = sketch::Line{{0, 0}, {1, 0}}});
    // The sketch lies on z = 3, so a sketch point (1, 1) becomes (1, 1, 3) in the model. An axis
    // built from raw sketch coordinates would fail the origin check below.
    const SketchId sketch = h.sketch_on(test::offset_plane(test::xy_plane(), 3), std::move(s));
    const auto point = [&](const SketchEntityId& e) { return AxisPoint(axis_point::SketchPoint{sketch, e}); };
    const auto two = [&](AxisPoint p, AxisPoint q) {
        return reference_axis_feature(h.context(), axis_node, axis_source::TwoPoints{p, q});
    };

    auto ok = two(point(a), point(apart));
    ASSERT_TRUE(ok.has_value()) << ok.error().to_string();
    EXPECT_EQ(ok->origin, (Vec3{1, 1, 3}));
    expect_near(ok->direction, {1, 0, 0}, 1e-6);
    // The points are just 2e-7 apart, so a direction that was not normalized would show here at
    // once.
    EXPECT_NEAR(norm(ok->direction), 1, 1e-15);
    EXPECT_EQ(error_of(two(point(a), point(close))),
              feature_error(axis_node, "reference axis: the two points are coincident"));
    EXPECT_EQ(error_of(two(point(a), point(SketchEntityId::new_id()))),
              feature_error(axis_node, "reference axis: the referenced sketch point no longer exists"));
    EXPECT_EQ(error_of(two(point(line), point(a))),
              feature_error(axis_node, "reference axis: the referenced sketch entity is not a point"));

    auto corner = two(axis_point::Vertex{vertex({0, 0, 0})}, axis_point::Vertex{vertex({0, 0, 30})});
    ASSERT_TRUE(corner.has_value());
    // The direction runs from the first point to the second. Swapping the two arguments would turn
    // it round.
    EXPECT_EQ(corner->direction, (Vec3{0, 0, 1}));
    // A reference of the wrong kind is refused although the face it names exists.
    EXPECT_EQ(error_of(two(axis_point::Vertex{top_face()}, point(a))),
              feature_error(axis_node, "reference axis: expected a vertex reference"));
    const SketchId unknown = SketchId::new_id();
    // A missing sketch is an unresolved reference and carries no feature prefix, whereas a missing
    // entity in a sketch that exists is reported as a failure of the axis feature.
    EXPECT_EQ(error_of(two(axis_point::SketchPoint{unknown, a}, point(a))),
              fmt::format("reference could not be resolved: sketch {} not found", unknown.debug()));
}

TEST_F(ReferenceEval, AxisAlongAStraightEdge) {
    auto axis =
        reference_axis_feature(h.context(), axis_node, axis_source::Edge{edge_between({40, 20, 0}, {40, 20, 30})});
    ASSERT_TRUE(axis.has_value()) << axis.error().to_string();
    // The origin is the middle of the edge, halfway between z = 0 and z = 30.
    expect_near(axis->origin, {40, 20, 15});
    EXPECT_EQ(std::abs(axis->direction[2]), 1.0) << "from the edge's first vertex to its last, not turned";

    const FeatureId cylinder = h.add(
        "Cylinder",
        ExtrudeBoss{.sketch = h.circle_sketch(test::offset_plane(test::xy_plane(), 30), {20, 10}, 5), .distance = 8});
    // Adding is not enough here: the feature must be built before its topology can be read.
    h.build(cylinder);
    const auto& t = h.topology_of(cylinder);
    const GeometryRef circle =
        test::edge_ref(cylinder, t, test::first_index(t.edges, [](const EdgeInfo& e) { return e.circle.has_value(); }));
    EXPECT_EQ(error_of(reference_axis_feature(h.context(), axis_node, axis_source::Edge{circle})),
              feature_error(axis_node, "reference axis: the selected edge is not straight"));
    EXPECT_EQ(error_of(reference_axis_feature(h.context(), axis_node, axis_source::Edge{top_face()})),
              feature_error(axis_node, "reference axis: expected an edge reference"));

    // A straight edge whose ends cannot be told apart.
    TopologyDescription point_edge;
    // Both ends name the same vertex. The curve is a line, so the straightness check lets it
    // through, and it is the missing direction between the ends that fails.
    point_edge.vertices = {{1, 1, 1}};
    point_edge.edges.push_back(
        EdgeInfo{.vertices = {0, 0}, .midpoint = {1, 1, 1}, .length = 0, .curve = CurveKind::Line});
    GeometryRef e = test::edge_ref(described(point_edge), point_edge, 0);
    EXPECT_EQ(error_of(reference_axis_feature(h.context(), axis_node, axis_source::Edge{e})),
              feature_error(axis_node, "reference axis: the edge's endpoints are unavailable"));
}

TEST_F(ReferenceEval, AxisOfACylindricalFaceRunsFromTheFirstCircleToTheSecond) {
    const FeatureId cylinder = h.add(
        "Cylinder",
        ExtrudeBoss{.sketch = h.circle_sketch(test::offset_plane(test::xy_plane(), 30), {20, 10}, 5), .distance = 8});
    h.build(cylinder);
    const auto& t = h.topology_of(cylinder);
    // The face is found by its surface kind; its number depends on how the kernel numbers the
    // faces.
    const std::uint32_t side =
        test::first_index(t.faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; });
    auto axis =
        reference_axis_feature(h.context(), axis_node, axis_source::CylindricalFace{test::face_ref(cylinder, t, side)});
    ASSERT_TRUE(axis.has_value()) << axis.error().to_string();
    // The cylinder runs from z = 30 to 38, and the axis origin lies halfway, at 34.
    expect_near(axis->origin, {20, 10, 34});
    // Repeats the rule under test: go through the face's edges in their order, skip those that are
    // not circles, and keep a centre if it lies more than 1e-7 from the first. The order belongs
    // to the kernel, so the sign of the direction cannot be written down as a constant.
    std::vector<Vec3> centres;
    for (std::uint32_t e : t.faces[side].edges) {
        if (!t.edges[e].circle) continue;
        const Vec3 c = t.edges[e].circle->center;
        if (centres.empty() || norm(c - centres.front()) > 1e-7) centres.push_back(c);
    }
    // Fatal because the next line reads the second centre.
    ASSERT_GE(centres.size(), 2u);
    expect_near(axis->direction, normalized(centres[1] - centres[0]));

    EXPECT_EQ(error_of(reference_axis_feature(h.context(), axis_node, axis_source::CylindricalFace{top_face()})),
              feature_error(axis_node, "reference axis: the selected face is not cylindrical"));
    EXPECT_EQ(error_of(reference_axis_feature(h.context(), axis_node,
                                              axis_source::CylindricalFace{edge_between({0, 0, 0}, {40, 0, 0})})),
              feature_error(axis_node, "reference axis: expected a face reference"));

    // Two circles whose centres coincide within 1e-7 count once.
    TopologyDescription seam;
    // A hand-made face with two circles 5e-8 apart. They count as one centre, and a single centre
    // gives no direction.
    seam.faces.push_back(FaceInfo{.edges = {0, 1}, .surface = SurfaceKind::Cylinder});
    seam.edges.push_back(EdgeInfo{.circle = CircleInfo{.center = {0, 0, 0}, .radius = 1}, .curve = CurveKind::Circle});
    seam.edges.push_back(
        EdgeInfo{.circle = CircleInfo{.center = {0, 0, 5e-8}, .radius = 1}, .curve = CurveKind::Circle});
    const FeatureId owner = described(seam);
    EXPECT_EQ(error_of(reference_axis_feature(h.context(), axis_node,
                                              axis_source::CylindricalFace{test::face_ref(owner, seam, 0)})),
              feature_error(axis_node,
                            "reference axis: cannot determine the cylinder axis (the face has fewer than two "
                            "distinct circular edges)"));
}

TEST_F(ReferenceEval, AxisWhereTwoPlanesMeet) {
    // Top (XY) and Front (XZ) meet along X; the direction is canonical whichever way they face.
    auto axis = reference_axis_feature(h.context(), axis_node,
                                       axis_source::TwoPlanes{test::xy_plane(), plane_ref::Reference{RefPlane::XZ}});
    ASSERT_TRUE(axis.has_value()) << axis.error().to_string();
    EXPECT_EQ(axis->direction, (Vec3{1, 0, 0}));
    // The block's top face and a plane offset from Right: the line runs along Y at x = 5, z = 30.
    const GeometryRef top = test::face_ref(block, topology(), test::face_with_normal(topology(), {0, 0, 1}));
    auto raised = reference_axis_feature(
        h.context(), axis_node,
        axis_source::TwoPlanes{plane_ref::Face{top}, test::offset_plane(plane_ref::Reference{RefPlane::YZ}, 5)});
    ASSERT_TRUE(raised.has_value()) << raised.error().to_string();
    // Just the line itself is fixed: along y, through x = 5 and z = 30. Either sign is accepted,
    // and the origin's y is left unchecked because it could be anywhere along the line.
    EXPECT_NEAR(std::abs(raised->direction[1]), 1.0, 1e-12);
    EXPECT_NEAR(raised->origin[0], 5.0, 1e-9);
    EXPECT_NEAR(raised->origin[2], 30.0, 1e-9);

    // Parallel planes are a failure of the axis itself and give the plain lower-case text. The
    // suppressed plane below fails inside the axis, so its message is passed on behind the kind
    // label "Reference Axis".
    auto parallel = reference_axis_feature(
        h.context(), axis_node, axis_source::TwoPlanes{test::xy_plane(), test::offset_plane(test::xy_plane(), 1)});
    const FeatureId hidden = h.add("Plane1", ReferencePlane{.plane = test::xy_plane()});
    find_feature(h.doc, hidden)->suppressed = true;
    auto broken = reference_axis_feature(h.context(), axis_node,
                                         axis_source::TwoPlanes{plane_ref::Datum{hidden}, test::xy_plane()});
    EXPECT_EQ(error_of(parallel),
              feature_error(axis_node, "reference axis: the two planes are parallel, so they do not meet in a line"));
    EXPECT_EQ(error_of(broken), feature_error(axis_node,
                                              "Reference Axis: reference could not be resolved: referenced "
                                              "feature 'Plane1' is suppressed"));
}

TEST_F(ReferenceEval, ReferencePlaneWrapsItsFailureWithTheKindLabel) {
    const FeatureId hidden = h.add("Plane1", ReferencePlane{.plane = test::xy_plane()});
    find_feature(h.doc, hidden)->suppressed = true;
    // Its own definition stays at the default. The plane to evaluate is passed as an argument, and
    // the node supplies the id for the error text.
    const FeatureNode plane_node = h.node(h.add("Plane2", ReferencePlane{}));
    EXPECT_EQ(error_of(reference_plane_feature(h.context(), plane_node, plane_ref::Datum{hidden})),
              feature_error(plane_node,
                            "Reference Plane: reference could not be resolved: referenced feature 'Plane1' is "
                            "suppressed"));
    auto top = reference_plane_feature(h.context(), plane_node, plane_ref::Face{top_face()});
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->origin[2], 30, 1e-9);

    // The preview evaluates on a temporary node carrying the given id.
    const FeatureId preview = FeatureId::new_id();
    // The preview id is in no history, and the message still names it. These variants need an id
    // and a source, not a feature that was added to the document.
    EXPECT_EQ(error_of(reference_plane_geometry(h.context(), preview, plane_ref::Datum{hidden})),
              fmt::format("feature {} failed: Reference Plane: reference could not be resolved: referenced feature "
                          "'Plane1' is suppressed",
                          preview.debug()));
    // The same vertex twice gives a failure through the axis path as well, which shows that it
    // reports under the preview id too.
    EXPECT_EQ(error_of(reference_axis_geometry(h.context(), preview,
                                               axis_source::TwoPoints{axis_point::Vertex{vertex({0, 0, 0})},
                                                                      axis_point::Vertex{vertex({0, 0, 0})}})),
              fmt::format("feature {} failed: reference axis: the two points are coincident", preview.debug()));
}

// ---- points --------------------------------------------------------------------------------

TEST_F(ReferenceEval, PointsAtCentresCornersAndProjections) {
    const FeatureId cylinder = h.add(
        "Cylinder",
        ExtrudeBoss{.sketch = h.circle_sketch(test::offset_plane(test::xy_plane(), 30), {20, 10}, 5), .distance = 8});
    h.build(cylinder);
    const auto& t = h.topology_of(cylinder);
    // The first circle may be the lower or the upper rim. That is why the check of the centre
    // below covers x and y and leaves z out.
    const std::uint32_t rim = test::first_index(t.edges, [](const EdgeInfo& e) { return e.circle.has_value(); });
    const auto point = [&](ReferencePointSource source) {
        return reference_point_feature(h.context(), point_node, source);
    };
    using namespace reference_point_source;

    auto centre = point(ArcCenter{test::edge_ref(cylinder, t, rim)});
    ASSERT_TRUE(centre.has_value()) << centre.error().to_string();
    EXPECT_NEAR(centre->at(0), 20, 1e-9);
    EXPECT_NEAR(centre->at(1), 10, 1e-9);
    // An edge without a circle from the same topology: the reference resolves, and the refusal is
    // about the kind of curve.
    const std::uint32_t straight =
        test::first_index(t.edges, [](const EdgeInfo& e) { return e.curve == CurveKind::Line; });
    EXPECT_EQ(error_of(point(ArcCenter{test::edge_ref(cylinder, t, straight)})),
              feature_error(point_node, "reference point: selected edge is not circular"));
    // The kind of reference is reported separately from the shape of the curve: a face is not an
    // edge, while the straight line above is an edge that is not round.
    EXPECT_EQ(error_of(point(ArcCenter{top_face()})),
              feature_error(point_node, "reference point: arc centre requires an edge"));

    expect_near(*point(FaceCenter{top_face()}), {20, 10, 30});
    EXPECT_EQ(error_of(point(FaceCenter{vertex({0, 0, 0})})),
              feature_error(point_node, "reference point: face centre requires a face"));

    // Two edges of the block meeting at a corner.
    auto corner = point(Intersection{line_ref::Edge{edge_between({40, 0, 0}, {40, 20, 0})},
                                     line_ref::Edge{edge_between({40, 20, 0}, {40, 20, 30})}});
    ASSERT_TRUE(corner.has_value()) << corner.error().to_string();
    // The two edges run along y and along z and share the corner (40, 20, 0).
    expect_near(*corner, {40, 20, 0});

    // The projection drops along the plane's normal: (40, 20, 30) on z = 5 keeps x and y.
    auto projected =
        point(Projection{point_ref::Vertex{vertex({40, 20, 30})}, test::offset_plane(test::xy_plane(), 5)});
    ASSERT_TRUE(projected.has_value());
    expect_near(*projected, {40, 20, 5});
    const FeatureId flat = h.add("Flat", ReferencePlane{});
    // Both axes are equal, so their cross product, the normal, is zero. The plane is written into
    // the outcome by hand, so the projection has to detect it itself.
    h.outcomes[flat].plane = Plane{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(error_of(point(Projection{point_ref::Vertex{vertex({0, 0, 0})}, plane_ref::Datum{flat}})),
              feature_error(point_node, "reference point: projection plane is degenerate"));

    auto offset = point(Offset{point_ref::Vertex{vertex({40, 20, 30})}, {1, -2, 0.5}});
    // The offset is added along the model axes: 40 + 1, 20 - 2, 30 + 0.5. The numbers have exact
    // binary forms, so exact comparison works.
    EXPECT_EQ(*offset, (Vec3{41, 18, 30.5}));
    // The offset is checked before the broken point is looked at.
    EXPECT_EQ(error_of(point(Offset{point_ref::ReferencePoint{FeatureId::new_id()},
                                    {std::numeric_limits<double>::quiet_NaN(), 0, 0}})),
              feature_error(point_node, "reference point: XYZ offset must be finite"));
}

TEST_F(ReferenceEval, IntersectionOfRecordedAxes) {
    using namespace reference_point_source;
    const auto meet = [&](const FeatureId& a, const FeatureId& b) {
        return reference_point_feature(h.context(), point_node,
                                       Intersection{line_ref::ReferenceAxis{a}, line_ref::ReferenceAxis{b}});
    };
    // The axes count as endless lines. The first two meet at (3, 0, 0), although neither has its
    // origin there.
    const FeatureId x = recorded_axis({0, 0, 0}, {1, 0, 0});
    const FeatureId y = recorded_axis({3, -4, 0}, {0, 1, 0});
    // Passes 1e-6 above the x axis, close but beyond the tolerance. The lines are skew, and the
    // result is an error rather than a point between them.
    const FeatureId y_above = recorded_axis({3, -4, 1e-6}, {0, 1, 0});
    // Parallel lines are told apart from skew ones and get their own message.
    const FeatureId x_again = recorded_axis({0, 5, 0}, {1, 0, 0});
    expect_near(*meet(x, y), {3, 0, 0});
    EXPECT_EQ(error_of(meet(x, y_above)),
              feature_error(point_node, "reference point: selected lines do not intersect"));
    EXPECT_EQ(error_of(meet(x, x_again)), feature_error(point_node, "reference point: selected lines are parallel"));
}

TEST_F(ReferenceEval, PointsAlongStraightAndCircularEdges) {
    using namespace reference_point_source;
    const auto along = [&](const GeometryRef& curve, CurvePosition position) {
        return reference_point_feature(h.context(), point_node, AlongCurve{curve, position});
    };
    const GeometryRef long_edge = edge_between({0, 0, 0}, {40, 0, 0});
    // The ends are read in the order the edge stores them, because a distance is measured from the
    // edge's first vertex and the kernel decides which corner that is.
    const EdgeInfo& info = topology().edges[long_edge.hint.index_at_creation];
    const Vec3 e0 = topology().vertices[info.vertices[0]];
    const Vec3 e1 = topology().vertices[info.vertices[1]];
    expect_near(*along(long_edge, curve_position::Percent{0.5}), {20, 0, 0});
    // 10 of a length of 40 is a quarter of the way, so the point is (10, 0, 0) or (30, 0, 0)
    // depending on the direction. The middle, by contrast, is the same either way.
    expect_near(*along(long_edge, curve_position::Distance{10}), e0 + (e1 - e0) * 0.25);
    // Percent is a fraction from 0 to 1, so 1.5 lies past the end. An infinite distance gets a
    // message of its own and is not reported as being outside the ends.
    EXPECT_EQ(error_of(along(long_edge, curve_position::Percent{1.5})),
              feature_error(point_node, "reference point: curve position must lie between its endpoints"));
    EXPECT_EQ(error_of(along(long_edge, curve_position::Distance{std::numeric_limits<double>::infinity()})),
              feature_error(point_node, "reference point: curve distance/percent must be finite"));
    EXPECT_EQ(error_of(along(top_face(), curve_position::Percent{0})),
              feature_error(point_node, "reference point: along-curve input must be an edge"));

    // The arc of a half disc of radius 10 standing 100 above the origin (a body of its own):
    // its middle is the arc's top whichever way the edge runs.
    const FeatureId half =
        h.add("Half", ExtrudeBoss{.sketch = h.half_disc_sketch(test::offset_plane(test::xy_plane(), 100), 10),
                                  .distance = 2,
                                  .merge_result = false});
    h.build(half);
    const auto& t = h.topology_of(half);
    // The half disc has an arc on its lower and one on its upper side. The height of the midpoint
    // selects the lower one at z = 100; the upper lies at 102.
    const std::uint32_t arc = test::first_index(
        t.edges, [](const EdgeInfo& e) { return e.circle && !e.circle->full && std::abs(e.midpoint[2] - 100) < 1e-9; });
    const GeometryRef arc_ref = test::edge_ref(half, t, arc);
    // 0 and 1 give the edge's own end vertices, so the walk round the arc must start at the stored
    // first vertex and turn the right way. Turning the other way would miss the end at 1 or the
    // top at 0.5.
    expect_near(*along(arc_ref, curve_position::Percent{0}), t.vertices[t.edges[arc].vertices[0]], 1e-7);
    expect_near(*along(arc_ref, curve_position::Percent{1}), t.vertices[t.edges[arc].vertices[1]], 1e-7);
    expect_near(*along(arc_ref, curve_position::Percent{0.5}), {0, 10, 100}, 1e-7);
    // The arc is 10 pi long, so this distance covers 45 degrees. Seen from either end the height
    // is 10 * sin(45 degrees) = 7.07, which is why y is checked and x, whose sign depends on the
    // direction, is not.
    const double quarter = std::numbers::pi * 10 / 4;
    auto q = along(arc_ref, curve_position::Distance{quarter});
    EXPECT_NEAR(q->at(1), 10 * std::sin(std::numbers::pi / 4), 1e-7);
}

TEST_F(ReferenceEval, AlongCurveRefusesEdgesItCannotWalk) {
    using namespace reference_point_source;
    // Builds a topology with a single edge, records it on a new feature and asks for the edge's
    // middle. Each call below spoils one part of the edge data.
    const auto refusal = [&](EdgeInfo edge, std::vector<Vec3> vertices) {
        TopologyDescription t;
        t.vertices = std::move(vertices);
        t.edges.push_back(std::move(edge));
        const FeatureId owner = described(t);
        return error_of(reference_point_feature(h.context(), point_node,
                                                AlongCurve{test::edge_ref(owner, t, 0), curve_position::Percent{0.5}}));
    };
    const CircleInfo circle{.center = {0, 0, 0}, .radius = 1, .axis = {0, 0, 1}, .full = true};
    EXPECT_EQ(refusal(EdgeInfo{.vertices = {0}, .length = 1, .curve = CurveKind::Line}, {{0, 0, 0}}),
              feature_error(point_node, "reference point: line endpoints are unavailable"));
    EXPECT_EQ(refusal(EdgeInfo{.length = 1, .curve = CurveKind::Circle}, {}),
              feature_error(point_node, "reference point: circular curve data is unavailable"));
    // The start vertex lies on the circle's centre, so there is no radius direction to start
    // turning from.
    EXPECT_EQ(
        refusal(EdgeInfo{.vertices = {0}, .circle = circle, .length = 1, .curve = CurveKind::Circle}, {{0, 0, 0}}),
        feature_error(point_node, "reference point: circular curve start is degenerate"));
    // Here the start at (1, 0, 0) is good, and the zero axis leaves no plane to turn in.
    CircleInfo no_axis = circle;
    no_axis.axis = {0, 0, 0};
    EXPECT_EQ(
        refusal(EdgeInfo{.vertices = {0}, .circle = no_axis, .length = 1, .curve = CurveKind::Circle}, {{1, 0, 0}}),
        feature_error(point_node, "reference point: circular curve normal is degenerate"));
    EXPECT_EQ(refusal(EdgeInfo{.length = 1, .curve = CurveKind::Ellipse}, {}),
              feature_error(point_node, "reference point: along-curve currently supports line and circular edges"));
    // This edge has no vertices either, but the length is what gets reported: it is tested before
    // the data of the particular curve.
    EXPECT_EQ(refusal(EdgeInfo{.length = 1e-8, .curve = CurveKind::Line}, {}),
              feature_error(point_node, "reference point: selected curve has zero or invalid length"));
}

TEST_F(ReferenceEval, PointInputsNamingReferencePointFeatures) {
    using namespace reference_point_source;
    const auto input = [&](const FeatureId& id) {
        return reference_point_input(h.context(), point_node, point_ref::ReferencePoint{id});
    };
    const FeatureId good = recorded_point({1, 2, 3});
    // The value is taken from the recorded outcome; the feature's own source is not evaluated
    // again.
    EXPECT_EQ(*input(good), (Vec3{1, 2, 3}));
    const FeatureId unknown = FeatureId::new_id();
    EXPECT_EQ(
        error_of(input(unknown)),
        fmt::format("reference could not be resolved: referenced point feature {} does not exist", unknown.debug()));
    // A missing or suppressed feature gives an unresolved reference. A feature of the wrong kind,
    // or one without a point, is a failure of the feature being evaluated and carries its id.
    EXPECT_EQ(error_of(input(block)),
              feature_error(point_node, "reference point input must name a Reference Point; \"Block\" is a Extrude"));
    const FeatureId unbuilt = h.add("Unbuilt", ReferencePoint{});
    EXPECT_EQ(error_of(input(unbuilt)),
              feature_error(point_node, "referenced point feature 'Unbuilt' has no resolved point"));
    // The same feature still has no point, but the message changes: suppression is looked at
    // before the outcome.
    find_feature(h.doc, unbuilt)->suppressed = true;
    EXPECT_EQ(error_of(input(unbuilt)),
              "reference could not be resolved: referenced point feature 'Unbuilt' is suppressed");
}

// ---- coordinate systems and recorded values ------------------------------------------------

TEST_F(ReferenceEval, CoordinateSystemSquaresItsDirections) {
    const FeatureNode node = h.node(h.add("CS1", CoordinateSystem{}));
    const FeatureId origin = recorded_point({1, 2, 3});
    const FeatureId x = recorded_axis({0, 0, 0}, {1, 0, 0});
    // Lies at 45 degrees to x so that it has to be corrected. Taking away its part along x leaves
    // (0, 0.707, 0), which normalizes to (0, 1, 0).
    const FeatureId diagonal = recorded_axis({0, 0, 0}, normalized({1, 1, 0}));
    const FeatureId zero = recorded_axis({0, 0, 0}, {0, 0, 0});
    const auto system = [&](const FeatureId& xa, const FeatureId& ya) {
        return coordinate_system_feature(h.context(), node,
                                         CoordinateSystemDef{point_ref::ReferencePoint{origin},
                                                             line_ref::ReferenceAxis{xa}, line_ref::ReferenceAxis{ya}});
    };
    auto frame = system(x, diagonal);
    ASSERT_TRUE(frame.has_value()) << frame.error().to_string();
    EXPECT_EQ(frame->origin, (Vec3{1, 2, 3}));
    // X is kept as given and Y is the one that gives way, so the order of the two directions
    // matters. Z then completes the frame at right angles to both.
    EXPECT_EQ(frame->x_axis, (Vec3{1, 0, 0}));
    expect_near(frame->y_axis, {0, 1, 0}, 1e-15);
    expect_near(frame->z_axis, {0, 0, 1}, 1e-15);
    // With the same axis for both, nothing of Y is left once its part along X is removed.
    EXPECT_EQ(error_of(system(x, x)), feature_error(node, "coordinate system: X and Y directions are parallel"));
    // The direction has no length, and X is tested on its own before it is compared with Y.
    EXPECT_EQ(error_of(system(zero, x)), feature_error(node, "coordinate system: X direction is degenerate"));

    // An edge serves as a direction too.
    auto from_edge = coordinate_system_feature(
        h.context(), node,
        CoordinateSystemDef{point_ref::Vertex{vertex({0, 0, 0})}, line_ref::Edge{edge_between({0, 0, 0}, {0, 0, 30})},
                            line_ref::ReferenceAxis{x}});
    ASSERT_TRUE(from_edge.has_value()) << from_edge.error().to_string();
    // The edge may run up or down, so just the axis line is fixed and not its sign.
    EXPECT_EQ(std::abs(from_edge->x_axis[2]), 1.0);
    EXPECT_NEAR(dot(from_edge->x_axis, from_edge->y_axis), 0, 1e-15);
}

TEST_F(ReferenceEval, RecordedAxesAndPlanesNamedById) {
    const FeatureId axis = recorded_axis({0, 0, 1}, {0, 0, 1}, "Axis7");
    const FeatureId plane = h.add("Plane7", ReferencePlane{});
    h.outcomes[plane].plane = Plane{{0, 0, 2}, {1, 0, 0}, {0, 1, 0}};
    const FeatureId unbuilt_axis = h.add("Axis8", ReferenceAxis{});
    const FeatureId unbuilt_plane = h.add("Plane8", ReferencePlane{});
    // Has a recorded axis like Axis7, so the suppression is the sole reason for refusing it.
    const FeatureId hidden = recorded_axis({0, 0, 0}, {1, 0, 0}, "Axis9");
    find_feature(h.doc, hidden)->suppressed = true;
    const FeatureId unknown = FeatureId::new_id();
    // One node serves for both functions, since the texts use its id and not its kind. The labels
    // "circular pattern axis" and "mirror plane" come from the functions themselves.
    const FeatureNode& node = axis_node;

    EXPECT_EQ(*pattern_axis(h.doc, h.outcomes, node, axis), (ReferenceAxisValue{{0, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(mirror_plane(h.doc, h.outcomes, node, plane)->origin, (Vec3{0, 0, 2}));
    // Covers both lookups with features that are missing, of the wrong kind or not yet built, and
    // the axis lookup with a suppressed one too. A plane handed to the axis lookup is refused even
    // though it has a recorded value of its own.
    const std::pair<std::string, std::string> cases[] = {
        {error_of(pattern_axis(h.doc, h.outcomes, node, unknown)),
         fmt::format("reference could not be resolved: referenced axis feature {} does not exist", unknown.debug())},
        {error_of(pattern_axis(h.doc, h.outcomes, node, plane)),
         feature_error(
             node, "circular pattern axis must reference a Reference Axis feature; \"Plane7\" is a Reference Plane")},
        {error_of(pattern_axis(h.doc, h.outcomes, node, hidden)),
         "reference could not be resolved: referenced axis feature 'Axis9' is suppressed"},
        {error_of(pattern_axis(h.doc, h.outcomes, node, unbuilt_axis)),
         feature_error(node, "referenced axis feature 'Axis8' has no resolved axis (it may have failed to rebuild)")},
        {error_of(mirror_plane(h.doc, h.outcomes, node, unknown)),
         fmt::format("reference could not be resolved: referenced plane feature {} does not exist", unknown.debug())},
        {error_of(mirror_plane(h.doc, h.outcomes, node, block)),
         feature_error(node, "mirror plane must reference a Reference Plane feature; \"Block\" is a Extrude")},
        {error_of(mirror_plane(h.doc, h.outcomes, node, unbuilt_plane)),
         feature_error(node,
                       "referenced plane feature 'Plane8' has no resolved plane (it may have failed to rebuild)")},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

TEST_F(ReferenceEval, ReferenceFeaturesBuildAsTheirValuesOnly) {
    // Through the harness' build: a reference point at the block's top centre, then a
    // coordinate system on it; neither changes the body.
    const ShapeHandle body = *h.body;
    // The count is compared again after the builds, so a shape that a reference feature created
    // and left behind would show even if the body stayed the same.
    const std::size_t shapes = h.kernel->live_shapes();
    const FeatureId top = h.add("Top", ReferencePoint{.source = reference_point_source::FaceCenter{top_face()}});
    const FeatureId x = h.add("X", ReferenceAxis{.source = axis_source::Edge{edge_between({0, 0, 0}, {40, 0, 0})}});
    const FeatureId y = h.add("Y", ReferenceAxis{.source = axis_source::Edge{edge_between({0, 0, 0}, {0, 20, 0})}});
    const FeatureId cs =
        h.add("CS", CoordinateSystem{.system = {point_ref::ReferencePoint{top}, line_ref::ReferenceAxis{x},
                                                line_ref::ReferenceAxis{y}}});
    // The order follows the dependencies: the coordinate system reads the outcomes of the point
    // and the two axes, so it has to be built last.
    for (const FeatureId& id : {top, x, y, cs}) h.build(id);
    EXPECT_EQ(*h.body, body);
    EXPECT_EQ(h.kernel->live_shapes(), shapes);
    ASSERT_TRUE(h.outcomes.at(cs).frame);
    // The origin comes through the chain from the block's top face to the point Top and on to the
    // system: the middle of 40 x 20 at height 30.
    expect_near(h.outcomes.at(cs).frame->origin, {20, 10, 30});
    // X and Y follow the direction of their edges, so Z, which is perpendicular to both, may point
    // up or down.
    EXPECT_EQ(std::abs(h.outcomes.at(cs).frame->z_axis[2]), 1.0);
}

}  // namespace
}  // namespace cad
