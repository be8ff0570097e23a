// What projecting model edges into a sketch plans, over a hand-made topology: a picked straight
// edge becomes a line on the sketch's plane linked to its edge, an edge already projected is
// counted and skipped, and each refusal names its edge (no plane, no rebuilt geometry, gone, not
// upstream of a feature that uses the sketch); a broken link is repaired from exactly one edge of
// the same kind.
#include "document/sketch_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "document/history.h"
#include "sketch/edit.h"

namespace cad {
namespace {

// One feature with a hand-made topology: edge 0 is the line from (0, 0, 5) to (10, 0, 5), edge 1 a
// full circle of radius 5 about (15, 0, 5). The tests pick edges by these indices, and both lie in
// the plane top.
class SketchProjection : public ::testing::Test {
protected:
    void SetUp() override {
        part.sketches.emplace(sketch_id, SketchNode{.name = "Sketch1", .sketch = sketch::new_sketch()});
        TopologyDescription t;
        t.vertices = {{0, 0, 5}, {10, 0, 5}, {20, 0, 5}};
        EdgeInfo line;
        line.vertices = {0, 1};
        line.midpoint = {5, 0, 5};
        line.length = 10;
        line.curve = CurveKind::Line;
        EdgeInfo circle;
        // A full circle has one vertex, where it starts and ends: (20, 0, 5). Its midpoint lies
        // opposite at (10, 0, 5), and its length is 2 * pi * 5, about 31.4159.
        circle.vertices = {2};
        circle.circle = CircleInfo{.center = {15, 0, 5}, .radius = 5, .axis = {0, 0, 1}, .full = true};
        circle.midpoint = {10, 0, 5};
        circle.length = 31.4159;
        circle.curve = CurveKind::Circle;
        t.edges = {line, circle};
        FeatureOutcome outcome;
        outcome.topology = std::make_shared<const TopologyDescription>(std::move(t));
        results[block] = std::move(outcome);
    }
    sketch::Sketch& sk() { return part.sketches.at(sketch_id).sketch; }

    // Members are initialised in the order they are declared, and block's initialiser inserts into
    // part, so part has to come first.
    Document part = new_part_document("Part1");
    SketchId sketch_id = SketchId::new_id();
    FeatureId block = insert_feature_node(part, "Block", ExtrudeBoss{});
    FeatureOutcomes results;
    // At the height of the edges and with the part's x and y axes, so a point (x, y, 5) lands on
    // (x, y) in the sketch.
    Plane top{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
};

TEST_F(SketchProjection, APickedEdgeBecomesALinkedEntityOnThePlane) {
    const std::vector<PickedEdge> picked = {{block, 0}};
    ProjectionPlan plan = plan_projection(part, results, sketch_id, top, picked);
    EXPECT_TRUE(plan.errors.empty());
    ASSERT_EQ(plan.entities.size(), 1u);
    const auto* line = std::get_if<sketch::Line>(&plan.entities[0].first.geo);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->start, (Vec2{0, 0}));
    EXPECT_EQ(line->end, (Vec2{10, 0}));
    const GeometryRef& source = plan.entities[0].second;
    EXPECT_EQ(source.owning_feature, block);
    EXPECT_EQ(source.kind, TopoKind::Edge);
    // The link keeps the edge's midpoint as well as its index, since an index alone could name
    // another edge after a rebuild.
    EXPECT_EQ(source.hint.point, (Vec3{5, 0, 5}));
    EXPECT_EQ(source.hint.index_at_creation, 0u);

    // Once the sketch holds it, the same pick is counted as already projected.
    const SketchEntityId made = sketch::add_entity(sk(), plan.entities[0].first);
    // The test applies the plan by hand: the entity goes in first, because the id it gets is the
    // key of its source record.
    sk().projected_sources[made] = source;
    plan = plan_projection(part, results, sketch_id, top, picked);
    EXPECT_TRUE(plan.entities.empty());
    EXPECT_EQ(plan.already_projected, 1u);
    EXPECT_EQ(plan.picked, 1u);
}

TEST_F(SketchProjection, EachRefusalNamesItsEdge) {
    struct Case {
        const char* what;
        std::vector<PickedEdge> picked;
        std::optional<Plane> plane;
        std::string error;
    };
    // The block has edges 0 and 1 only, so index 3 is past the end, and a new feature id has no
    // entry in results.
    const Case cases[] = {
        {"no plane", {{block, 0}}, std::nullopt, "the sketch plane could not be resolved"},
        {"gone", {{block, 3}}, top, "edge 3 no longer exists"},
        {"no rebuilt geometry", {{FeatureId::new_id(), 0}}, top, "edge 0 has no rebuilt geometry"},
    };
    for (const Case& c : cases) {
        const ProjectionPlan plan = plan_projection(part, results, sketch_id, c.plane, c.picked);
        ASSERT_EQ(plan.errors.size(), 1u) << c.what;
        EXPECT_EQ(plan.errors[0], c.error) << c.what;
        EXPECT_TRUE(plan.entities.empty()) << c.what;
    }
    // A feature that uses the sketch and stands before the edge's feature: the edge is downstream.
    const FeatureId uses = insert_feature_node(part, "Cut", ExtrudeBoss{.sketch = sketch_id});
    // Moves the last feature to the front, so [Block, Cut] becomes [Cut, Block] and the sketch is
    // used before its source edge exists.
    std::rotate(part.features.begin(), part.features.end() - 1, part.features.end());
    ASSERT_EQ(part.features.front().id, uses);
    EXPECT_EQ(check_source_upstream(part, sketch_id, block),
              "the source is not upstream of every feature that consumes this sketch");
    const ProjectionPlan plan = plan_projection(part, results, sketch_id, top, std::vector<PickedEdge>{{block, 0}});
    ASSERT_EQ(plan.errors.size(), 1u);
    EXPECT_EQ(plan.errors[0], "edge 0: the source is not upstream of every feature that consumes this sketch");
}

TEST_F(SketchProjection, ARepairTakesExactlyOneEdgeOfTheSameKind) {
    // The old line lies at y = 1, off the model edge, and is construction. The repair has to take
    // its geometry from the edge, start (0, 0), and its flags from the old entity.
    const SketchEntityId entity = sketch::add_entity(sk(), sketch::Entity{sketch::Line{{0, 1}, {10, 1}}, true});
    const auto one = [&](std::uint32_t edge) { return std::vector<PickedEdge>{{block, edge}}; };
    const auto repaired = plan_edge_repair(part, results, sketch_id, top, one(0), entity);
    ASSERT_TRUE(repaired) << repaired.error();
    EXPECT_EQ(std::get<sketch::Line>(repaired->replacement.geo).start, (Vec2{0, 0}));
    EXPECT_TRUE(repaired->replacement.construction) << "the old flags stay";
    EXPECT_EQ(repaired->source.owning_feature, block);

    EXPECT_EQ(plan_edge_repair(part, results, sketch_id, top, std::vector<PickedEdge>{{block, 0}, {block, 1}}, entity)
                  .error(),
              "pick exactly one model edge");
    // Edge 1 is the circle, while the entity to repair is a line.
    EXPECT_EQ(plan_edge_repair(part, results, sketch_id, top, one(1), entity).error(), convert_kind_mismatch_text());
    EXPECT_EQ(plan_edge_repair(part, results, sketch_id, top, one(5), entity).error(), convert_edge_missing_text());
    EXPECT_EQ(plan_edge_repair(part, results, sketch_id, top, std::vector<PickedEdge>{{FeatureId::new_id(), 0}}, entity)
                  .error(),
              convert_no_rebuilt_geometry_text());
    EXPECT_EQ(plan_edge_repair(part, results, sketch_id, top, one(0), SketchEntityId::new_id()).error(),
              "the projected entity no longer exists");
}

TEST(PickedEdges, SortedByFeatureThenIndexEachOnce) {
    const FeatureId a = FeatureId::new_id(), b = FeatureId::new_id();
    // New ids come in no set order, so the lower one is found at run time.
    const FeatureId& low = a.bytes() < b.bytes() ? a : b;
    const FeatureId& high = a.bytes() < b.bytes() ? b : a;
    // {low, 4} is there twice and comes out once: four picks become three.
    std::vector<PickedEdge> edges = {{high, 1}, {low, 4}, {high, 0}, {low, 4}};
    sort_picked_edges(edges);
    EXPECT_EQ(edges, (std::vector<PickedEdge>{{low, 4}, {high, 0}, {high, 1}}));
}

}  // namespace
}  // namespace cad
