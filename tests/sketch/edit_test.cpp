// Primitive sketch edits: side tables follow their owners, the solve state is emptied.

#include <gtest/gtest.h>

#include "sketch/edit.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

// Exercises the edits that add, remove or mark parts of one sketch, and the small queries that
// read it. The tests work on the fixture's sketch `s`, fill its side tables by hand, make one edit
// and look at what is left. `mark_solved` gives the sketch a solve state, so that a later look at
// `solve_state.state` tells whether the edit emptied it; it has to run again before each edit
// checked this way.
struct Edit : SketchFixture {
    void mark_solved() { s.solve_state = {FullyConstrained{}, {}, {}, {}}; }
};

TEST_F(Edit, AddsUseFreshIdsAndEmptyTheState) {
    mark_solved();
    SketchEntityId e = add(point({1, 2}));
    // Entities and relations draw from one seeded id sequence: the point takes index 0 and the
    // relation below index 1. An extra id drawn in between would shift the second.
    EXPECT_EQ(e, SketchEntityId(cad::test::SeededIds::nth(7, 0)));
    EXPECT_FALSE(s.solve_state.state);
    mark_solved();
    ConstraintId c = rel(Horizontal{pos(e), pos(e)});
    EXPECT_EQ(c, ConstraintId(cad::test::SeededIds::nth(7, 1)));
    EXPECT_FALSE(s.solve_state.state);
    GeometryRef src;
    src.kind = TopoKind::Edge;
    SketchEntityId p = add_projected_entity(s, line({0, 0}, {1, 0}, true), src);
    EXPECT_EQ(s.projected_sources.at(p), src);
}

TEST_F(Edit, RemovingADrivingDimensionTakesItsSideEntries) {
    SketchEntityId c = add(circle({0, 0}, 1));
    SketchEntityId p = add(point({3, 0}));
    ConstraintId d = rel(Distance{center(c), pos(p), 3});
    // `d` is the value in `dimension_drivers` but the key in the other two tables, so its removal
    // has to search the drivers by value.
    s.dimension_drivers[c] = d;
    s.driven.insert(d);
    s.label_offsets[d] = {1, 1};
    mark_solved();
    EXPECT_TRUE(remove_constraint(s, d));
    EXPECT_TRUE(s.dimension_drivers.empty());
    EXPECT_TRUE(s.driven.empty());
    EXPECT_TRUE(s.label_offsets.empty());
    EXPECT_FALSE(s.solve_state.state);
    mark_solved();
    // A second removal finds nothing, returns false and keeps the state just set: only a removal
    // that took something empties it.
    EXPECT_FALSE(remove_constraint(s, d));
    EXPECT_TRUE(s.solve_state.state);
}

TEST_F(Edit, LastRelationOfAVertexPointTakesThePointAlong) {
    SketchEntityId v = add(point({5, 5}, true));
    SketchEntityId l = add(line({0, 0}, {5, 5}));
    // The link entry makes `v` a vertex point. Once `c` goes no relation holds it, so the point
    // and its link go too; the line also loses its last relation but has no link, and stays.
    s.vertex_links[v] = VertexRef{};
    ConstraintId c = rel(Coincident{pos(v), end(l)});
    EXPECT_TRUE(remove_constraint(s, c));
    EXPECT_FALSE(s.entities.contains(v));
    EXPECT_TRUE(s.vertex_links.empty());
    EXPECT_TRUE(s.entities.contains(l));
}

TEST_F(Edit, DeletingALineTakesItsRelationsAndTheirEntries) {
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    SketchEntityId p = add(point({5, 5}));
    SketchEntityId keep = add(circle({0, 0}, 2));
    ConstraintId h = rel(Horizontal{start(l), end(l)});
    ConstraintId d = rel(Distance{end(l), pos(p), 3});
    ConstraintId r = rel(Radius{keep, 2});
    // Each entry loses just one side: the first its key `l`, while `r` lives on; the second its
    // value `d`, which names an end of `l`, while `keep` lives on. Either loss must drop the
    // entry.
    s.dimension_drivers[l] = r;
    s.dimension_drivers[keep] = d;
    s.driven = {d, r};
    s.label_offsets[d] = {0, 1};
    s.label_offsets[r] = {0, 2};
    s.revolve_axis = l;
    s.projected_sources[l] = GeometryRef{};
    mark_solved();
    EXPECT_TRUE(remove_entity(s, l));
    EXPECT_FALSE(s.constraints.contains(h));
    EXPECT_FALSE(s.constraints.contains(d));
    EXPECT_TRUE(s.constraints.contains(r));
    EXPECT_TRUE(s.dimension_drivers.empty());  // keyed by the line, and the one whose dimension went
    EXPECT_EQ(s.driven, std::set<ConstraintId>{r});
    EXPECT_EQ(s.label_offsets.size(), 1u);
    EXPECT_TRUE(s.label_offsets.contains(r));
    EXPECT_FALSE(s.revolve_axis);
    EXPECT_TRUE(s.projected_sources.empty());
    EXPECT_FALSE(s.solve_state.state);
}

TEST_F(Edit, DeletingAnUnrelatedPoint) {
    SketchEntityId p = add(point({1, 1}));
    mark_solved();
    // False does not mean that the point stayed, as the next line shows. The call gave true for
    // the line whose relations went with it, and gives false for an absent entity too, so the
    // result cannot tell whether the entity existed.
    EXPECT_FALSE(remove_entity(s, p));
    EXPECT_FALSE(s.entities.contains(p));
    EXPECT_FALSE(s.solve_state.state);
    mark_solved();
    EXPECT_FALSE(remove_entity(s, p));  // nothing there: the state stays
    EXPECT_TRUE(s.solve_state.state);
}

TEST_F(Edit, DeleteEntityPrunesOrphanedVertexPoints) {
    SketchEntityId v = add(point({5, 5}, true));
    SketchEntityId w = add(point({6, 6}, true));
    SketchEntityId l = add(line({0, 0}, {5, 5}));
    s.vertex_links[v] = VertexRef{};
    s.vertex_links[w] = VertexRef{};
    rel(Coincident{pos(v), end(l)});
    SketchEntityId other = add(point({6, 6}));
    rel(Coincident{pos(w), pos(other)});
    // Deleting `l` takes the only relation of `v`, which goes as well. `w` is still tied to
    // `other`, so it keeps its entity and its link.
    delete_entity(s, l);
    EXPECT_FALSE(s.entities.contains(v));
    EXPECT_TRUE(s.entities.contains(w));
    EXPECT_EQ(s.vertex_links.size(), 1u);
}

TEST_F(Edit, DrivenMarks) {
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    ConstraintId d = rel(Distance{start(l), end(l), 1});
    ConstraintId par = rel(Parallel{l, l});
    mark_solved();
    // The value inside the result tells whether the mark changed, so repeating a call gives false.
    // That is not a refusal: a refusal holds an error instead of a value.
    EXPECT_EQ(set_dimension_driven(s, d, true), true);
    EXPECT_EQ(set_dimension_driven(s, d, true), false);
    EXPECT_TRUE(is_driven(s, d));
    EXPECT_EQ(set_dimension_driven(s, d, false), true);
    EXPECT_EQ(set_dimension_driven(s, d, false), false);
    EXPECT_TRUE(s.solve_state.state);  // left for the caller's solve
    auto bad = set_dimension_driven(s, par, true);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind(), CadError::Kind::Other);
    EXPECT_EQ(bad.error().to_string(), "only a dimension can be driven; a geometric relation has no value to report");
    const ConstraintId missing(cad::test::SeededIds::nth(99, 0));
    auto none = set_dimension_driven(s, missing, true);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().to_string(), "no constraint ConstraintId(" + missing.to_string().substr(0, 8) + ")");
    EXPECT_TRUE(s.driven.empty());
}

TEST_F(Edit, FreedomFromTheLastSolve) {
    SketchEntityId a = add(point({0, 0}));
    SketchEntityId b = add(point({1, 0}));
    const SketchEntityId nowhere = SketchEntityId::new_id();
    // Without a solve state everything counts as free, even an id the sketch does not hold.
    EXPECT_TRUE(entity_is_free(s, a));
    EXPECT_TRUE(entity_is_free(s, nowhere));
    // The last field lists the entities that can still move, and it counts only while the state is
    // `UnderConstrained`. The later steps replace `state` alone, so `b` stays listed yet is not
    // free once fully constrained, and the unlisted `a` is free when inconsistent.
    s.solve_state = {UnderConstrained{2}, {}, {}, {b}};
    EXPECT_FALSE(entity_is_free(s, a));
    EXPECT_TRUE(entity_is_free(s, b));
    s.solve_state.state = FullyConstrained{};
    EXPECT_FALSE(entity_is_free(s, b));
    s.solve_state.state = Inconsistent{};
    EXPECT_TRUE(entity_is_free(s, a));
}

TEST_F(Edit, LineDistanceAnchors) {
    SketchEntityId a = add(line({0, 0}, {10, 0}));
    SketchEntityId b = add(line({0, 3}, {4, 5}));
    SketchEntityId zero = add(line({1, 1}, {1, 1}));
    SketchEntityId c = add(circle({0, 0}, 1));
    auto pts = line_distance_points(s, a, b);
    ASSERT_TRUE(pts);
    // The middle of `b` is ((0+4)/2, (3+5)/2) = (2, 4), and its foot on `a` is (2, 0); the middle
    // of `a`, (5, 0), plays no part.
    EXPECT_EQ(pts->first, (Vec2{2, 0}));
    EXPECT_EQ(pts->second, (Vec2{2, 4}));
    EXPECT_FALSE(line_distance_points(s, zero, b));
    EXPECT_FALSE(line_distance_points(s, a, c));
    EXPECT_FALSE(line_distance_points(s, a, zero));
}

TEST_F(Edit, CheckRelationUsesTheEntityMap) {
    SketchEntityId e = add(ellipse({0, 0}, {2, 0}, 1));
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    // An empty result means that the relation is allowed, here even between a line and itself;
    // otherwise the result is the message.
    EXPECT_FALSE(check_relation(s, Parallel{l, l}));
    EXPECT_EQ(check_relation(s, Radius{e, 1}),
              "Radius does not apply to an ellipse, which has two radii; dimension from its center to a major or minor "
              "axis point instead");
    EXPECT_FALSE(is_vertex_linked(s, l));
}

TEST(Edit3d, FiniteAndNonDegenerateOnly) {
    std::map<SketchEntityId, Entity3d> m;
    EXPECT_FALSE(add_point_3d(m, {1, NAN, 0}));
    auto p = add_point_3d(m, {1, 2, 3});
    ASSERT_TRUE(p);
    EXPECT_EQ(m.at(*p), (Entity3d{Point3d{{1, 2, 3}}}));
    EXPECT_FALSE(add_line_3d(m, {1, 1, 1}, {1, 1, 1}));
    // A length of 1e-10 is not zero but still counts as degenerate.
    EXPECT_FALSE(add_line_3d(m, {0, 0, 0}, {1e-10, 0, 0}));
    EXPECT_FALSE(add_line_3d(m, {0, 0, 0}, {INFINITY, 0, 0}));
    auto l = add_line_3d(m, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(l);
    // The point and the last line are the two entries; a refused add leaves nothing in the map.
    EXPECT_EQ(m.size(), 2u);
}

}  // namespace
}  // namespace cad::sketch
