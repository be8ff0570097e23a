// Sketches that follow the model: re-projection of converted edges, linked points, and the
// problems of links that can no longer be followed, against real kernel topologies.

#include "document/sketch_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../geometry/fixtures.h"
#include "document/history.h"
#include "fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/vertex_ref_resolve.h"
#include "sketch/projected.h"
#include "support/special_values.h"

namespace cad {
namespace {

using sketch::Arc;
using sketch::Circle;
using sketch::Entity;
using sketch::EntityGeo;
using sketch::Line;
using sketch::Point;
using test::id_n;

using cad::test::kNaN;

// The refresh with placements resolved from the outcomes alone (faces, datums and offsets).
SketchRefreshReport refresh(Document& doc, const FeatureOutcomes& outcomes) {
    // Acts as the step after a rebuild: it rewrites linked geometry inside doc and returns the ids
    // of the sketches it changed together with a problem for each link it could not follow.
    return resolve_sketch_plane(doc, outcomes,
                                PlaneResolution{.outcome = plane_outcome_lookup(outcomes), .constructed = {}});
}

// Fixed ids, so that the expected problems can name their entities and their order is the same on
// every run.
const SketchEntityId E1 = id_n<SketchEntityId>(1);
const SketchEntityId E2 = id_n<SketchEntityId>(2);
const SketchEntityId E3 = id_n<SketchEntityId>(3);
const SketchEntityId E4 = id_n<SketchEntityId>(4);

Matrix4 translation(const Vec3& t) {
    // Only the translation is set, in elements 12 to 14, where a column-major matrix keeps it; the
    // rest relies on a new Matrix4 being the identity.
    Matrix4 m;
    m.m[12] = t[0];
    m.m[13] = t[1];
    m.m[14] = t[2];
    return m;
}

void expect_near(Vec2 got, Vec2 want, double tol = 1e-9) {
    EXPECT_NEAR(got[0], want[0], tol);
    EXPECT_NEAR(got[1], want[1], tol);
}

// A part with a sketch on XY whose consumer is the last feature: the bodies are built with the
// real kernel and their topologies recorded as the rebuild would record them.
class SketchRefresh : public ::testing::Test {
protected:
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document doc = new_part_document("Part1");
    // Filled by hand through record, so a feature's type need not match its shape: a Fillet can
    // stand for a move.
    FeatureOutcomes outcomes;

    // One corner sits at the origin and the box grows along positive x, y and z, so a larger size
    // moves the far sides while the corner at (0, 0, 0) stays.
    ShapeHandle box(double size, double height) {
        return test::ok(
            kernel->extrude(test::profile_of({test::rect_contour(0, 0, size, size)}), test::distance(height)));
    }
    ShapeHandle cylinder(Vec2 centre, double radius, double height) {
        return test::ok(kernel->extrude(test::profile_of({test::circle_contour(centre[0], centre[1], radius)}),
                                        test::distance(height)));
    }
    // The upper half of a disc: an arc from (c + r, 0) round to (c - r, 0), closed by a line.
    ShapeHandle half_disc(double cx, double radius, double height) {
        // With cx 40 and radius 4 the arc runs from (44, 0) to (36, 0), and the line goes back
        // from there to the arc's start, which closes the contour.
        const Contour contour{{CurveSeg::Arc{{cx, 0}, {cx + radius, 0}, {cx - radius, 0}},
                               CurveSeg::Line{{cx - radius, 0}, {cx + radius, 0}}}};
        return test::ok(kernel->extrude(test::profile_of({contour}), test::distance(height)));
    }
    ShapeHandle moved(ShapeHandle shape, const Vec3& by) {
        return test::ok(kernel->transform_shape(shape, translation(by)));
    }

    // Records `shape` as the outcome of `feature` on body `body` (its own by default).
    const TopologyDescription& record(const FeatureId& feature, ShapeHandle shape,
                                      std::optional<FeatureId> body = std::nullopt) {
        // Takes the place of an earlier outcome of the feature. The returned reference points into
        // the topology this outcome owns, so it must not be used after the same feature is
        // recorded again or its topology is reset.
        FeatureOutcome& o = outcomes[feature];
        // Passing another feature as body makes this outcome a later state of that feature's body,
        // as a fillet or cut would leave it.
        o = FeatureOutcome{.body = shape,
                           .topology = std::make_shared<const TopologyDescription>(test::ok(kernel->topology(shape))),
                           .body_id = body_id_of(body.value_or(feature))};
        return *o.topology;
    }

    SketchId add_linked_sketch(PlaneRef plane = plane_ref::Reference{RefPlane::XY}) {
        return add_sketch(
            doc, SketchNode{.name = "Sketch1", .sketch = sketch::new_sketch(), .plane = plane, .visible = true});
    }
    sketch::Sketch& sketch_of(const SketchId& id) { return doc.sketches.at(id).sketch; }

    // Dereferences the lookup at once, so the id has to be of a feature that is in doc.
    FeatureNode& node(const FeatureId& id) { return *find_feature(doc, id); }
};

// The edge of a topology whose midpoint is `midpoint` (within 1e-6).
std::uint32_t edge_at(const TopologyDescription& topology, const Vec3& midpoint) {
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        if (norm(topology.edges[i].midpoint - midpoint) < 1e-6) return i;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so an index has to be returned all
    // the same.
    ADD_FAILURE() << "no edge with midpoint " << midpoint[0] << ", " << midpoint[1] << ", " << midpoint[2];
    return 0;
}

// The first edge of the topology that satisfies `pred`.
std::uint32_t edge_where(const TopologyDescription& topology, const std::function<bool(const EdgeInfo&)>& pred) {
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        if (pred(topology.edges[i])) return i;
    }
    ADD_FAILURE() << "no such edge";
    return 0;
}

std::uint32_t vertex_at(const TopologyDescription& topology, const Vec3& point) {
    for (std::uint32_t i = 0; i < topology.vertices.size(); ++i) {
        if (norm(topology.vertices[i] - point) < 1e-6) return i;
    }
    ADD_FAILURE() << "no vertex at " << point[0] << ", " << point[1] << ", " << point[2];
    return 0;
}

// What converting an edge records: the edge's midpoint and length as it was.
GeometryRef edge_ref(const FeatureId& owner, const TopologyDescription& topology, std::uint32_t edge) {
    // The midpoint and length are what the edge is later recognised by when a rebuild has moved or
    // resized it; the index is kept as a hint too.
    const EdgeInfo& info = topology.edges[edge];
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{
            .point = info.midpoint, .direction = std::nullopt, .measure = info.length, .index_at_creation = edge}};
}

// The entity converting an edge makes.
EntityGeo converted(const TopologyDescription& topology, std::uint32_t edge, const Plane& plane = Plane::xy()) {
    auto made = sketch::project_edge_geometry(plane, topology.edges[edge], topology.vertices);
    // project_edge_geometry gives either an entity or a refusal; a refusal fails the test here and
    // a default geometry is returned in its place.
    EXPECT_TRUE(std::holds_alternative<Entity>(made));
    return std::holds_alternative<Entity>(made) ? std::get<Entity>(made).geo : EntityGeo{};
}

void add_projected(sketch::Sketch& sk, const SketchEntityId& entity, EntityGeo geo, GeometryRef source) {
    // A converted entity is fixed, so the solver leaves it where the projection put it.
    sk.entities[entity] = Entity{std::move(geo), false, true};
    sk.projected_sources[entity] = std::move(source);
}

void add_vertex_link(sketch::Sketch& sk, const SketchEntityId& entity, Vec2 at, VertexRef link) {
    sk.entities[entity] = Entity{Point{at}, false, false};
    sk.vertex_links[entity] = std::move(link);
}

std::vector<std::string> messages(const SketchRefreshReport& report) {
    std::vector<std::string> out;
    for (const auto& p : report.problems) out.push_back(p.message);
    return out;
}

TEST_F(SketchRefresh, ConvertedLinesCirclesAndArcsFollowTheirEdges) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId pin = insert_feature_node(doc, "Boss2", ExtrudeBoss{});
    const FeatureId dome = insert_feature_node(doc, "Boss3", ExtrudeBoss{});
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});

    const auto& t_block = record(block, box(10, 10));
    const auto& t_pin = record(pin, cylinder({20, 0}, 3, 5));
    const auto& t_dome = record(dome, half_disc(40, 4, 5));
    sketch::Sketch& sk = sketch_of(s);
    // The top edge along y = 0, from (0, 0, 10) to (10, 0, 10), which seen from above is the line
    // (0, 0) to (10, 0).
    const std::uint32_t top_front = edge_at(t_block, {5, 0, 10});
    // The line was converted the other way round; it keeps its direction.
    add_projected(sk, E1, Line{{10, 0}, {0, 0}}, edge_ref(block, t_block, top_front));
    // The cylinder has a full circle at z = 0 and at z = 5; the height test picks the upper one,
    // and the same goes for the arc below.
    const std::uint32_t top_circle =
        edge_where(t_pin, [](const EdgeInfo& e) { return e.circle && e.circle->full && e.midpoint[2] > 4; });
    add_projected(sk, E2, converted(t_pin, top_circle), edge_ref(pin, t_pin, top_circle));
    const std::uint32_t top_arc =
        edge_where(t_dome, [](const EdgeInfo& e) { return e.circle && !e.circle->full && e.midpoint[2] > 4; });
    add_projected(sk, E3, converted(t_dome, top_arc), edge_ref(dome, t_dome, top_arc));
    ASSERT_TRUE(std::holds_alternative<Arc>(sk.entities.at(E3).geo));

    // Nothing moved yet: nothing is rewritten.
    auto report = refresh(doc, outcomes);
    EXPECT_TRUE(report.changed.empty());
    // The streamed text is only evaluated when the check fails, and then problems holds an entry,
    // so front() has something to return.
    EXPECT_TRUE(report.problems.empty()) << messages(report).front();

    // The next pass built everything a little larger.
    record(block, box(12, 12));
    // The line's edge goes from length 10 at height 10 to length 12 at height 12, so the match has
    // to allow for some change. The topology references taken from the earlier calls must not be
    // used from here on.
    record(pin, cylinder({20, 0}, 3.5, 5));
    record(dome, half_disc(40, 4.5, 5));
    report = refresh(doc, outcomes);
    EXPECT_EQ(report.changed, std::vector<SketchId>{s});
    EXPECT_TRUE(report.problems.empty()) << messages(report).front();

    const auto& line = std::get<Line>(sk.entities.at(E1).geo);
    // The edge now ends at x = 12. The start stays the far end, because the refresh keeps the
    // direction the line had in the sketch.
    expect_near(line.start, {12, 0});
    expect_near(line.end, {0, 0});
    const auto& circle = std::get<Circle>(sk.entities.at(E2).geo);
    expect_near(circle.center, {20, 0});
    EXPECT_NEAR(circle.radius, 3.5, 1e-9);
    const auto& arc = std::get<Arc>(sk.entities.at(E3).geo);
    expect_near(arc.center, {40, 0});
    expect_near(arc.start, {44.5, 0});
    expect_near(arc.end, {35.5, 0});
    EXPECT_TRUE(sk.entities.at(E1).fixed);

    // Once the sketch has caught up, the next call changes nothing.
    EXPECT_TRUE(refresh(doc, outcomes).changed.empty());
}

TEST_F(SketchRefresh, SketchGeometryThatMovedByAtMostOneNanometreStays) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const ShapeHandle original = box(10, 10);

    struct Case {
        double shift;
        Vec2 current_start;
        bool rewritten;
    };
    // The threshold lies between the first two shifts: 1e-10 leaves the line alone and 1e-8
    // rewrites it. The third edge does not move at all, but ordered comparisons with NaN are
    // false, so a coordinate that is NaN has to count as moved.
    for (const Case& c : {Case{1e-10, {0, 0}, false}, Case{1e-8, {0, 0}, true}, Case{0, {kNaN, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << " start x " << c.current_start[0]);
        // Each pass starts again from the unmoved body and an overwritten E1, so nothing carries
        // over from the case before.
        const auto& first = record(block, original);
        sketch::Sketch& sk = sketch_of(s);
        add_projected(sk, E1, Line{c.current_start, {10, 0}}, edge_ref(block, first, edge_at(first, {5, 0, 10})));

        record(block, moved(original, {c.shift, 0, 0}));
        const auto report = refresh(doc, outcomes);
        EXPECT_TRUE(report.problems.empty());
        EXPECT_EQ(report.changed.size(), c.rewritten ? 1u : 0u);
        const auto& line = std::get<Line>(sk.entities.at(E1).geo);
        if (c.rewritten) {
            // The smaller and larger x are compared, because with a NaN start the old line gives
            // no direction to keep.
            EXPECT_DOUBLE_EQ(std::min(line.start[0], line.end[0]), c.shift);
            EXPECT_DOUBLE_EQ(std::max(line.start[0], line.end[0]), 10 + c.shift);
        } else {
            EXPECT_EQ(line.start, c.current_start);
        }
    }
}

TEST_F(SketchRefresh, ChangedSketchesAreReSolvedAndListedInIdOrder) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const auto& first = record(block, box(10, 10));
    // Three sketches: the first two follow edges that move, the third a corner that stays.
    std::vector<SketchId> sketches;
    for (int i = 0; i < 3; ++i) sketches.push_back(add_linked_sketch());
    for (const SketchId& s : sketches) insert_feature_node(doc, "Cut", ExtrudeCut{.sketch = s});
    // The top edge at y = 10, whose midpoint moves from (5, 10, 10) to (6, 12, 10) when the box
    // grows to 12.
    const std::uint32_t edge = edge_at(first, {5, 10, 10});
    for (int i = 0; i < 2; ++i)
        add_projected(sketch_of(sketches[i]), E1, Line{{0, 10}, {10, 10}}, edge_ref(block, first, edge));
    // The corner at the origin is the same in both boxes, so the third sketch must not be listed
    // as changed.
    add_vertex_link(sketch_of(sketches[2]), E1, {0, 0}, *make_vertex_ref(block, first, vertex_at(first, {0, 0, 0})));

    // A free line whose start is held on the converted line's end follows it in the solve.
    sketch::Sketch& held = sketch_of(sketches[0]);
    // Starts on the converted line's end (10, 10) but is not fixed, so only the Coincident
    // constraint can take it along to (12, 12).
    held.entities[E2] = Entity{Line{{10, 10}, {20, 20}}, false, false};
    held.constraints[id_n<ConstraintId>(1)] =
        sketch::Coincident{sketch::PointRef{E2, sketch::role::Start{}}, sketch::PointRef{E1, sketch::role::End{}}};

    record(block, box(12, 10));
    const auto report = refresh(doc, outcomes);
    std::vector<SketchId> moved_ones{sketches[0], sketches[1]};
    // Sketch ids are new on each run, so the order of creation says nothing about the order of
    // ids.
    std::sort(moved_ones.begin(), moved_ones.end());
    EXPECT_EQ(report.changed, moved_ones);
    EXPECT_TRUE(report.problems.empty());
    expect_near(std::get<Line>(held.entities.at(E1).geo).end, {12, 12});
    // This point is placed by the solver and not by the projection, hence the wider tolerance.
    expect_near(std::get<Line>(held.entities.at(E2).geo).start, {12, 12}, 1e-6);
}

TEST_F(SketchRefresh, LinkedPointsFollowTheirVertexOrthogonally) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    // The sketch lies 3 above XY; the corner's height above it does not matter.
    const SketchId s = add_linked_sketch(plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 3});
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const auto& first = record(block, box(10, 10));
    sketch::Sketch& sk = sketch_of(s);
    add_vertex_link(sk, E1, {10, 10}, *make_vertex_ref(block, first, vertex_at(first, {10, 10, 10})));
    add_vertex_link(sk, E2, {0, 0}, *make_vertex_ref(block, first, vertex_at(first, {0, 0, 0})));

    // The far corner goes from (10, 10, 10) to (12, 12, 20). Its height is dropped, so the point
    // lands on (12, 12) whatever the sketch plane's offset.
    record(block, box(12, 20));
    const auto report = refresh(doc, outcomes);
    EXPECT_EQ(report.changed, std::vector<SketchId>{s});
    EXPECT_TRUE(report.problems.empty());
    expect_near(std::get<Point>(sk.entities.at(E1).geo).pos, {12, 12});
    expect_near(std::get<Point>(sk.entities.at(E2).geo).pos, {0, 0});
}

// A vertex is read from the body as it stands just before the sketch is first used: the last
// active feature above the first consumer that rewrote the same body.
TEST_F(SketchRefresh, VertexIsReadFromItsBodyJustBeforeTheFirstConsumer) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId shift = insert_feature_node(doc, "Move1", Fillet{});
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const FeatureId later = insert_feature_node(doc, "Move2", Fillet{});

    const ShapeHandle base = box(10, 10);
    const auto& first = record(block, base);
    // Picked on Boss1's own result, yet the first case expects it on Move1's: the link names where
    // the vertex was picked, not where it is read.
    const VertexRef corner = *make_vertex_ref(block, first, vertex_at(first, {10, 10, 10}));

    struct Case {
        const char* what;
        std::function<void()> edit;
        FeatureId feature;
        Vec3 point;
    };
    const std::vector<Case> cases{
        {"the move rewrote the body", [] {}, shift, {15, 10, 10}},
        {"the move is suppressed", [&] { node(shift).suppressed = true; }, block, {10, 10, 10}},
        {"the move failed", [&] { node(shift).status = feature_status::Error{"no"}; }, block, {10, 10, 10}},
        {"the move made another body",
         [&] {
             // Without a body argument the outcome gets Move1's own body id, so it no longer
             // counts as a state of Boss1's body.
             record(shift, moved(base, {5, 0, 0}));
         },
         block,
         {10, 10, 10}},
        {"the move has no topology", [&] { outcomes[shift].topology.reset(); }, block, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The base state is put back before each case and c.edit comes after it, since some edits
        // replace or reset what record has just stored.
        node(shift).suppressed = false;
        node(shift).status = feature_status::Ok{};
        record(shift, moved(base, {5, 0, 0}), block);
        record(later, moved(base, {50, 0, 0}), block);  // below the consumer: never read
        c.edit();
        // SketchLinkHistory is made after the edit, so that it is built from the document as the
        // case left it.
        const auto got = resolve_vertex_ref_checked(SketchLinkHistory(doc), outcomes, s, corner);
        ASSERT_TRUE(got.has_value()) << got.error();
        EXPECT_EQ(got->feature, c.feature);
        EXPECT_NEAR(norm(got->point - c.point), 0, 1e-9);
        const auto& topology = *outcomes.at(c.feature).topology;
        // The index returned belongs to the topology of the feature the vertex was read from, not
        // to the one it was picked on.
        EXPECT_EQ(got->vertex, vertex_at(topology, c.point));
    }
}

TEST_F(SketchRefresh, ConvertedEntitiesThatCannotFollowTheirEdgeAreReported) {
    struct Setup {
        Document& doc;
        FeatureOutcomes& outcomes;
        FeatureNode& block;
        sketch::Sketch& sketch;
        GeometryRef& source;
        const TopologyDescription& topology;
    };
    struct Case {
        const char* expected;
        std::function<void(Setup&)> edit;
    };
    // Each edit breaks one thing in a link that would otherwise be followed, so the message tells
    // which check refused it. The rows go from the state of the source feature to the link record
    // itself and then to the match of the edge.
    const std::vector<Case> cases{
        {"the source feature of this converted entity was deleted",
         [](Setup& s) { s.source.owning_feature = id_n<FeatureId>(0x77); }},
        {"source feature 'Boss1' is suppressed", [](Setup& s) { s.block.suppressed = true; }},
        {"source feature 'Boss1' is rolled back", [](Setup& s) { s.doc.rollback_index = 0; }},
        {"source feature 'Boss1' is in an error state",
         [](Setup& s) { s.block.status = feature_status::Error{"boom"}; }},
        {"source feature 'Boss1' has no rebuilt geometry", [](Setup& s) { s.outcomes.erase(s.block.id); }},
        {"source feature 'Boss1' has no rebuilt geometry",
         [](Setup& s) { s.outcomes.at(s.block.id).topology.reset(); }},
        {"converted entity source is not an edge reference", [](Setup& s) { s.source.kind = TopoKind::Face; }},
        {"the linked sketch entity is no longer a supported projection",
         [](Setup& s) {
             // Conversion makes lines, circles and arcs here, so a point cannot be matched to an
             // edge.
             s.sketch.entities.at(E1).geo = Point{{0, 0}};
         }},
        {"the source edge on 'Boss1' has an invalid fingerprint", [](Setup& s) { s.source.hint.measure = 1e-4; }},
        {"the source edge on 'Boss1' has an invalid fingerprint", [](Setup& s) { s.source.hint.measure = kNaN; }},
        {"the source edge on 'Boss1' has an invalid fingerprint", [](Setup& s) { s.source.hint.point[1] = kNaN; }},
        // A box has no circular edge.
        {"the source edge on 'Boss1' no longer resolves",
         [](Setup& s) {
             s.sketch.entities.at(E1).geo = Circle{{5, 0}, 5};
         }},
        // Midway over the top face, the four top edges score the same.
        {"the source edge on 'Boss1' no longer resolves safely",
         [](Setup& s) {
             s.source.hint.point = {5, 5, 10};
         }},
        {"the source edge on 'Boss1' no longer resolves safely",
         [](Setup& s) {
             // This is 20 above the real edge's midpoint at (5, 0, 10), too far off for an edge to
             // be taken.
             s.source.hint.point = {5, 0, 30};
         }},
        // A vertical edge projects onto XY as a single point.
        {"the source edge no longer converts to the same entity type",
         [](Setup& s) {
             // The edge resolves, but its ends (10, 10, 0) and (10, 10, 10) both land on (10, 10),
             // which makes no line.
             s.source = edge_ref(s.block.id, s.topology, edge_at(s.topology, {10, 10, 5}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // doc is replaced as a whole, so ids and references from the case before are gone and
        // everything is looked up again.
        doc = new_part_document("Part1");
        outcomes.clear();
        const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
        const SketchId id = add_linked_sketch();
        insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = id});
        const auto& topology = record(block, box(10, 10));
        sketch::Sketch& sk = sketch_of(id);
        // The line ends at 9 and the edge at 10, so a link that was followed by mistake would
        // change the geometry and be noticed.
        add_projected(sk, E1, Line{{0, 0}, {9, 0}}, edge_ref(block, topology, edge_at(topology, {5, 0, 10})));
        // Made after the last insertion, since its members are references into doc and outcomes
        // that later insertions could move.
        Setup setup{doc, outcomes, node(block), sk, sk.projected_sources.at(E1), topology};
        c.edit(setup);
        // Taken after the edit, because some edits replace the entity's geometry themselves.
        const EntityGeo before = sk.entities.at(E1).geo;

        const auto report = refresh(doc, outcomes);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_EQ(report.problems[0], (SketchLinkProblem{c.expected, id, E1}));
        EXPECT_TRUE(report.changed.empty());
        EXPECT_EQ(sk.entities.at(E1).geo, before);
    }
}

TEST_F(SketchRefresh, ASourceBelowAConsumerIsNotFollowed) {
    // Cut1 uses the sketch and stands above Boss1, so following the block would make the sketch
    // depend on a feature built after its own user.
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const auto& topology = record(block, box(10, 10));
    sketch::Sketch& sk = sketch_of(s);
    add_projected(sk, E1, Line{{0, 0}, {9, 0}}, edge_ref(block, topology, edge_at(topology, {5, 0, 10})));
    add_vertex_link(sk, E2, {0, 0}, *make_vertex_ref(block, topology, vertex_at(topology, {10, 10, 10})));

    const auto report = refresh(doc, outcomes);
    EXPECT_EQ(
        messages(report),
        (std::vector<std::string>{"the projected source is not upstream of every sketch consumer",
                                  "the vertex is on 'Boss1', which is not above every feature that uses this sketch"}));
    EXPECT_TRUE(report.changed.empty());
}

// Cut0 drills the block's corner at the origin and passes the far corner on. While it is
// suppressed or failed, a point on the far corner, picked on its result, follows that corner in
// the block; a point on the drill's rim has no state before it to follow and is reported.
TEST_F(SketchRefresh, AVertexPassedOnBySuppressedOrFailedFeatureIsFollowedBeforeIt) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId cut = insert_feature_node(doc, "Cut0", ExtrudeCut{});
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const ShapeHandle plain = box(10, 10);
    // A drill of radius 2 about the origin removes the quarter inside the box, so the rim starts
    // at (2, 0, 10), a vertex the plain box does not have.
    const ShapeHandle drilled = test::ok(kernel->boolean(plain, cylinder({0, 0}, 2, 10), BooleanOp::Cut));
    // Recorded as a state of Boss1's body, which is what ties the drilled corner back to the one
    // on the block.
    const auto& holes = record(cut, drilled, block);
    const VertexRef far = *make_vertex_ref(cut, holes, vertex_at(holes, {10, 10, 10}));
    const VertexRef rim = *make_vertex_ref(cut, holes, vertex_at(holes, {2, 0, 10}));
    sketch::Sketch& sk = sketch_of(s);
    add_vertex_link(sk, E1, {9, 9}, far);
    add_vertex_link(sk, E2, {1, 1}, rim);

    for (const bool suppressed : {true, false}) {
        SCOPED_TRACE(suppressed ? "suppressed" : "failed");
        record(block, plain);
        if (suppressed) {
            node(cut).suppressed = true;
            // The suppressed feature has no outcome at all; the failed one below keeps the body it
            // was given but has no topology.
            outcomes.erase(cut);
        } else {
            node(cut).status = feature_status::Error{"boom"};
            outcomes[cut] = FeatureOutcome{.body = plain, .body_id = body_id_of(block)};
        }
        // The pass before moved the point to (10, 10); without this reset the second pass would
        // have nothing to change.
        std::get<Point>(sk.entities.at(E1).geo).pos = {9, 9};
        const auto report = refresh(doc, outcomes);
        EXPECT_EQ(report.changed, std::vector<SketchId>{s});
        // Only the rim point is reported. The far corner is found on the block, so its link is no
        // problem although its feature is out of action.
        EXPECT_EQ(messages(report),
                  std::vector<std::string>{suppressed ? "'Cut0' is suppressed" : "'Cut0' failed to rebuild"});
        expect_near(std::get<Point>(sk.entities.at(E1).geo).pos, {10, 10});
        node(cut).suppressed = false;
        node(cut).status = feature_status::Ok{};
    }
}

TEST_F(SketchRefresh, VertexLinksThatCannotBeFollowedAreReported) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId datum = insert_feature_node(doc, "Plane1", ReferencePlane{});
    const SketchId s = add_linked_sketch();
    const SketchId on_datum = add_linked_sketch(plane_ref::Datum{datum});
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    insert_feature_node(doc, "Cut2", ExtrudeCut{.sketch = on_datum});
    const auto& topology = record(block, box(10, 10));
    const VertexRef corner = *make_vertex_ref(block, topology, vertex_at(topology, {10, 10, 10}));
    // A cylinder's seam vertex has no counterpart on a box.
    const auto& round = test::ok(kernel->topology(cylinder({0, 0}, 3, 5)));
    // Labelled as a vertex of Boss1 although it comes from a cylinder, so the lookup runs on the
    // right feature and finds no match.
    const VertexRef seam = *make_vertex_ref(block, round, 0);

    struct Case {
        const char* expected;
        std::function<void()> edit;
        VertexRef link;
    };
    const std::vector<Case> cases{
        {"the feature the vertex was on was deleted", [] {},
         [&] {
             VertexRef v = corner;
             v.owning_feature = id_n<FeatureId>(0x77);
             return v;
         }()},
        {"'Boss1' is suppressed", [&] { node(block).suppressed = true; }, corner},
        {"'Boss1' is rolled back", [&] { doc.rollback_index = 0; }, corner},
        {"'Boss1' failed to rebuild", [&] { node(block).status = feature_status::Error{"boom"}; }, corner},
        {"'Boss1' has no rebuilt geometry", [&] { outcomes.at(block).topology.reset(); }, corner},
        {"the vertex no longer exists on 'Boss1'", [] {}, seam},
        // Without a neighbourhood, midway between two corners and with a stale index.
        {"the vertex can no longer be told from another one on 'Boss1'", [] {},
         VertexRef{.owning_feature = block, .position = {5, 0, 0}, .index_at_creation = 999, .faces = {}, .edges = {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        node(block).suppressed = false;
        node(block).status = feature_status::Ok{};
        doc.rollback_index.reset();
        record(block, box(10, 10));
        c.edit();
        sketch::Sketch& sk = sketch_of(s);
        sk.vertex_links.clear();
        add_vertex_link(sk, E1, {1, 1}, c.link);

        // The lookup is asked directly as well as through refresh, and both have to give the same
        // words.
        const auto direct = resolve_vertex_ref_checked(SketchLinkHistory(doc), outcomes, s, c.link);
        ASSERT_FALSE(direct.has_value());
        EXPECT_EQ(direct.error(), c.expected);
        const auto report = refresh(doc, outcomes);
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_EQ(report.problems[0], (SketchLinkProblem{c.expected, s, E1}));
        EXPECT_TRUE(report.changed.empty());
        EXPECT_EQ(std::get<Point>(sk.entities.at(E1).geo).pos, (Vec2{1, 1}));
    }

    // A plane so large that the point's coordinates overflow.
    doc.rollback_index.reset();
    node(block).status = feature_status::Ok{};
    node(block).suppressed = false;
    record(block, box(10, 10));
    // Takes the link out of the first sketch, so the problem below can only come from the one on
    // the datum.
    sketch_of(s).vertex_links.clear();
    // The corner is at (10, 10, 10), so its coordinate along an axis of length 1e308 would be 10 *
    // 1e308, beyond the largest double of about 1.8e308.
    outcomes[datum].plane = Plane{{0, 0, 0}, {1e308, 0, 0}, {0, 1e308, 0}};
    add_vertex_link(sketch_of(on_datum), E1, {1, 1}, corner);
    const auto report = refresh(doc, outcomes);
    EXPECT_EQ(report.problems,
              (std::vector<SketchLinkProblem>{{"the vertex lies out of range of the sketch plane", on_datum, E1}}));
}

TEST_F(SketchRefresh, APlaneThatFailsGivesOneProblemPerLinkAndChangesNothing) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId gone = id_n<FeatureId>(0x55);
    // The sketch lies on a face of a feature that is not in the document, so its plane cannot be
    // found and no link can be worked out.
    const SketchId s = add_linked_sketch(plane_ref::Face{test::ref_of(gone, TopoKind::Face)});
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const auto& topology = record(block, box(10, 10));
    sketch::Sketch& sk = sketch_of(s);
    add_projected(sk, E1, Line{{0, 0}, {10, 0}}, edge_ref(block, topology, edge_at(topology, {5, 0, 10})));
    add_projected(sk, E2, Line{{0, 10}, {10, 10}}, edge_ref(block, topology, edge_at(topology, {5, 10, 10})));
    add_vertex_link(sk, E3, {0, 0}, *make_vertex_ref(block, topology, vertex_at(topology, {10, 10, 10})));
    // Links of entities that are gone, and a vertex link on a line, are passed over.
    sk.projected_sources[E4] = edge_ref(block, topology, 0);
    sk.vertex_links[id_n<SketchEntityId>(5)] = sk.vertex_links.at(E3);
    sk.vertex_links[E1] = sk.vertex_links.at(E3);
    const auto before = sk.entities;

    const auto report = refresh(doc, outcomes);
    const std::string text =
        "sketch plane could not be resolved: reference could not be resolved: face reference: "
        "feature " +
        gone.debug() + " has no rebuild result";
    // Three problems for six link records: the two converted lines and the linked point. The
    // records left out are E4 and id 5, which have no entity, and the vertex link on the line E1.
    EXPECT_EQ(report.problems, (std::vector<SketchLinkProblem>{{text, s, E1}, {text, s, E2}, {text, s, E3}}));
    EXPECT_TRUE(report.changed.empty());
    EXPECT_EQ(sk.entities, before);
}

TEST_F(SketchRefresh, OneBrokenLinkLeavesTheOthersFollowing) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const FeatureId pin = insert_feature_node(doc, "Boss2", ExtrudeBoss{});
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const auto& t_block = record(block, box(10, 10));
    const auto& t_pin = record(pin, cylinder({20, 0}, 3, 5));
    sketch::Sketch& sk = sketch_of(s);
    add_projected(sk, E1, Line{{0, 0}, {10, 0}}, edge_ref(block, t_block, edge_at(t_block, {5, 0, 10})));
    const std::uint32_t circle = edge_where(t_pin, [](const EdgeInfo& e) { return e.circle && e.midpoint[2] > 4; });
    add_projected(sk, E2, converted(t_pin, circle), edge_ref(pin, t_pin, circle));

    node(pin).status = feature_status::Error{"boom"};
    record(block, box(11, 10));
    const auto report = refresh(doc, outcomes);
    EXPECT_EQ(report.problems,
              (std::vector<SketchLinkProblem>{{"source feature 'Boss2' is in an error state", s, E2}}));
    // The sketch is listed although it also has a problem: the block's line was rewritten to end
    // at 11.
    EXPECT_EQ(report.changed, std::vector<SketchId>{s});
    expect_near(std::get<Line>(sk.entities.at(E1).geo).end, {11, 0});
}

// A body that grows in steps: each step alone is well within the edge match, but the sum of them
// is not. The source record follows the edge as it was last matched, so every step still finds it.
TEST_F(SketchRefresh, TheSourceRecordFollowsABodyWhoseDepthKeepsChanging) {
    const FeatureId block = insert_feature_node(doc, "Boss1", ExtrudeBoss{});
    const SketchId s = add_linked_sketch();
    insert_feature_node(doc, "Cut1", ExtrudeCut{.sketch = s});
    const auto& first = record(block, box(10, 10));
    sketch::Sketch& sk = sketch_of(s);
    add_projected(sk, E1, Line{{0, 0}, {10, 0}}, edge_ref(block, first, edge_at(first, {5, 0, 10})));

    // Each step lifts the edge by 6, 24 in all from height 10 to 34. Matched against the first
    // record the last step would be 24 off; against the one before it is 6.
    for (const double depth : {16.0, 22.0, 28.0, 34.0}) {
        const auto& now = record(block, box(10, depth));
        const auto report = refresh(doc, outcomes);
        ASSERT_TRUE(report.problems.empty()) << "depth " << depth << ": " << messages(report).front();
        // The top edge only rose: the line seen from above stays, so nothing is re-solved.
        EXPECT_TRUE(report.changed.empty()) << "depth " << depth;
        // The record is rewritten although the sketch is not listed as changed, so a caller cannot
        // tell from changed alone that the document was touched.
        const TopoHint& hint = sk.projected_sources.at(E1).hint;
        EXPECT_NEAR(norm(hint.point - Vec3{5, 0, depth}), 0.0, 1e-9);
        EXPECT_NEAR(hint.measure, 10.0, 1e-9);
        EXPECT_EQ(hint.index_at_creation, edge_at(now, {5, 0, depth}));
    }
    expect_near(std::get<Line>(sk.entities.at(E1).geo).end, {10, 0});
}

}  // namespace
}  // namespace cad
