// Trim of sketch entities: the kept pieces as exact geometry (between crossings, to an end, a
// circle into an arc, an arc at its start side), what cuts and what does not (construction,
// crossings at the entity's own ends, collinear overlaps), relation ids carried onto the pieces
// or removed with their labels, the tying of the new ends, the refusals with the sketch left
// as it was, and the span helpers.

#include <cmath>

#include <gtest/gtest.h>

#include "sketch/labels.h"
#include "sketch/trim.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

std::vector<ConstraintId> ids_of(const RelationLabels& list) {
    std::vector<ConstraintId> out;
    for (const auto& [id, label] : list) out.push_back(id);
    return out;
}

struct Trim : SketchFixture {
    Line line_of(SketchEntityId id) const { return geo<Line>(id); }
    Entity construction_line(Vec2 a, Vec2 b) {
        Entity e = line(a, b);
        e.construction = true;
        return e;
    }
};

TEST_F(Trim, LinePiecesBetweenAndBesideCrossings) {
    struct Case {
        const char* name;
        Vec2 pick;
        std::vector<Line> kept;
    };
    const Case cases[] = {
        {"middle span goes, both outer spans stay", {5, 0}, {{{0, 0}, {3, 0}}, {{7, 0}, {10, 0}}}},
        {"start span goes", {1, 0.2}, {{{3, 0}, {7, 0}}, {{7, 0}, {10, 0}}}},
        {"end span goes", {9.5, -0.3}, {{{0, 0}, {3, 0}}, {{3, 0}, {7, 0}}}},
        {"a pick beyond the end is clamped onto it", {14, 0}, {{{0, 0}, {3, 0}}, {{3, 0}, {7, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = {};
        const SketchEntityId target = add(line({0, 0}, {10, 0}));
        add(line({3, -1}, {3, 1}));
        add(circle({8.5, 0}, 1.5));  // crosses at x = 7 and x = 10, the latter the line's own end
        auto r = trim_entities(s, target, c.pick[0], c.pick[1]);
        ASSERT_TRUE(r) << error_of(r);
        EXPECT_FALSE(s.entities.contains(target));
        ASSERT_EQ(r->new_entities.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            expect_near(line_of(r->new_entities[i]).start, c.kept[i].start, 1e-12);
            expect_near(line_of(r->new_entities[i]).end, c.kept[i].end, 1e-12);
        }
    }
}

TEST_F(Trim, CrossingsThatDoNotCut) {
    // A cutter through the line's end, one within 1e-6 of the other end, a construction line and
    // a tangent touch at an end bound no span: nothing is left to keep apart.
    const SketchEntityId target = add(line({0, 0}, {10, 0}));
    add(line({10, -1}, {10, 1}));
    add(line({5e-6, -1}, {5e-6, 1}));
    add(construction_line({5, -1}, {5, 1}));
    add(arc({10, 5}, {10, 0}, {15, 5}));  // touches the line tangentially at its end
    const Sketch before = s;
    EXPECT_EQ(error_of(trim_entities(s, target, 5, 0)), "trim: no distinct crossing leaves a surviving span");
    EXPECT_EQ(s, before);

    // With one real crossing, the same sketch trims: the tangent arc at the end is no refusal.
    add(line({4, -1}, {4, 1}));
    auto r = trim_entities(s, target, 8, 0);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 1u);
    expect_near(line_of(r->new_entities[0]).start, {0, 0}, 1e-12);
    expect_near(line_of(r->new_entities[0]).end, {4, 0}, 1e-12);
}

TEST_F(Trim, CollinearOverlapCutsAtItsOwnEndsInside) {
    const SketchEntityId target = add(line({0, 0}, {10, 0}));
    add(line({4, 0}, {12, 0}));  // only its start lies inside the target
    auto r = trim_entities(s, target, 8, 0);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 1u);
    expect_near(line_of(r->new_entities[0]).end, {4, 0}, 1e-12);
}

TEST_F(Trim, CircleBecomesTheArcOutsideThePickedSpan) {
    const SketchEntityId c = add(circle({1, 2}, 5));
    const SketchEntityId other = add(circle({1, 2}, 9));
    add(line({-10, 2}, {10, 2}));
    const ConstraintId radius = rel(Radius{c, 5});
    const ConstraintId concentric = rel(Concentric{c, other});
    s.dimension_drivers[c] = radius;

    auto r = trim_entities(s, c, 1, 7);  // the upper half goes
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 1u);
    const SketchEntityId piece = r->new_entities[0];
    const Arc& a = geo<Arc>(piece);
    expect_near(a.center, {1, 2}, 1e-12);
    expect_near(a.start, {-4, 2}, 1e-9);
    expect_near(a.end, {6, 2}, 1e-9);
    EXPECT_EQ(ids_of(r->rewritten_relations), (std::vector<ConstraintId>{radius, concentric}));
    EXPECT_TRUE(r->removed_relations.empty());
    EXPECT_EQ(std::get<Radius>(s.constraints.at(radius)).entity, piece);
    EXPECT_EQ(std::get<Concentric>(s.constraints.at(concentric)), (Concentric{piece, other}));
    EXPECT_EQ(s.dimension_drivers.at(piece), radius);
    EXPECT_FALSE(s.dimension_drivers.contains(c));
    // Both new ends lie in the middle of the cutting line.
    EXPECT_EQ(s.constraints.size(), 4u);
}

TEST_F(Trim, ArcPickedAtItsStartSideKeepsOnlyEndReferences) {
    const SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}));
    const SketchEntityId p = add(point({5, 0}));
    const SketchEntityId q = add(point({0, 5}));
    const SketchEntityId cutter = add(line({0, 0}, {10, 10}));  // crosses at 45 degrees
    const ConstraintId at_start = rel(Coincident{start(a), pos(p)});
    const ConstraintId at_end = rel(Coincident{end(a), pos(q)});
    const Sketch before = s;

    auto r = trim_entities(s, a, 4, 1);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 1u);
    const Arc& kept = geo<Arc>(r->new_entities[0]);
    const double h = 5.0 / std::sqrt(2.0);
    expect_near(kept.start, {h, h}, 1e-9);
    EXPECT_EQ(kept.end, (Vec2{0, 5}));
    EXPECT_EQ(r->removed_relations, (RelationLabels{{at_start, constraint_label(before, at_start)}}));
    EXPECT_EQ(ids_of(r->rewritten_relations), std::vector<ConstraintId>{at_end});
    EXPECT_EQ(std::get<Coincident>(s.constraints.at(at_end)).a, end(r->new_entities[0]));
    // The new start lies mid-cutter: held on it.
    bool on_cutter = false;
    for (const auto& [id, c] : s.constraints)
        if (const auto* on = std::get_if<PointOnLine>(&c))
            on_cutter = on_cutter || (on->point == start(r->new_entities[0]) && on->line == cutter);
    EXPECT_TRUE(on_cutter);
}

TEST_F(Trim, RelationIdsFollowThePieces) {
    const SketchEntityId target = add(line({0, 0}, {10, 0}));
    const SketchEntityId anchor = add(point({0, 0}));
    const SketchEntityId tail = add(point({10, 0}));
    const SketchEntityId other = add(line({0, 3}, {10, 3}));
    const SketchEntityId first_cutter = add(line({3, -1}, {3, 1}));
    const SketchEntityId second_cutter = add(line({7, -1}, {7, 1}));
    const ConstraintId at_start = rel(Coincident{start(target), pos(anchor)});
    const ConstraintId at_end = rel(Coincident{end(target), pos(tail)});
    const ConstraintId level = rel(Horizontal{start(target), end(target)});
    const ConstraintId parallel = rel(Parallel{target, other});
    const ConstraintId untouched = rel(Horizontal{start(other), end(other)});

    SCOPED_TRACE("two pieces: whole-line relations cannot choose one");
    Sketch two = s;
    auto r = trim_entities(two, target, 5, 0);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 2u);
    const SketchEntityId left = r->new_entities[0];
    const SketchEntityId right = r->new_entities[1];
    EXPECT_EQ(r->removed_relations, (RelationLabels{{parallel, constraint_label(s, parallel)}}));
    ASSERT_EQ(r->rewritten_relations.size(), 4u);
    EXPECT_EQ(r->rewritten_relations[0].first, at_start);
    EXPECT_EQ(r->rewritten_relations[1].first, at_end);
    EXPECT_EQ(r->rewritten_relations[2].first, level);
    const ConstraintId level_copy = r->rewritten_relations[3].first;
    EXPECT_EQ(r->rewritten_relations[3].second, constraint_label(two, level_copy));
    EXPECT_EQ(two.constraints.at(at_start), Constraint(Coincident{start(left), pos(anchor)}));
    EXPECT_EQ(two.constraints.at(at_end), Constraint(Coincident{end(right), pos(tail)}));
    EXPECT_EQ(two.constraints.at(level), Constraint(Horizontal{start(left), end(left)}));
    EXPECT_EQ(two.constraints.at(level_copy), Constraint(Horizontal{start(right), end(right)}));
    EXPECT_TRUE(two.constraints.contains(untouched));
    // The new ends sit on the cutters' middles.
    std::vector<Constraint> ties;
    for (const auto& [id, c] : two.constraints)
        if (std::holds_alternative<PointOnLine>(c)) ties.push_back(c);
    EXPECT_EQ(ties, (std::vector<Constraint>{PointOnLine{end(left), first_cutter},
                                             PointOnLine{start(right), second_cutter}}));

    SCOPED_TRACE("one piece takes the whole-line relations");
    Sketch one = s;
    one.entities.erase(second_cutter);
    auto single = trim_entities(one, target, 1, 0);
    ASSERT_TRUE(single) << error_of(single);
    ASSERT_EQ(single->new_entities.size(), 1u);
    const SketchEntityId piece = single->new_entities[0];
    EXPECT_EQ(ids_of(single->removed_relations), std::vector<ConstraintId>{at_start});
    EXPECT_EQ(ids_of(single->rewritten_relations), (std::vector<ConstraintId>{at_end, level, parallel}));
    EXPECT_EQ(one.constraints.at(parallel), Constraint(Parallel{piece, other}));
}

TEST_F(Trim, NewEndPrefersTheCuttersEndPoint) {
    // The new end lies on the end of one cutter and in the middle of another: the end point wins,
    // whichever cutter has the smaller id.
    const SketchEntityId target = add(line({0, 0}, {10, 0}));
    const SketchEntityId through = add(line({4, -1}, {4, 1}));
    const SketchEntityId ending = add(line({4, 0}, {4, -3}));
    auto r = trim_entities(s, target, 8, 0);
    ASSERT_TRUE(r) << error_of(r);
    const PointRef new_end = end(r->new_entities[0]);
    std::vector<Constraint> ties;
    for (const auto& [id, c] : s.constraints) ties.push_back(c);
    EXPECT_EQ(ties, (std::vector<Constraint>{Coincident{new_end, start(ending)}}));
    (void)through;
}

TEST_F(Trim, NoTiesWhenTheTrimmedSketchDoesNotSolve) {
    const SketchEntityId target = add(line({0, 0}, {10, 0}));
    const SketchEntityId other = add(line({0, 1}, {10, 1}));
    add(line({4, -1}, {4, 1}));
    // Two contradicting distances between other entities: no tie may be added.
    rel(Distance{start(other), end(other), 10});
    rel(Distance{start(other), end(other), 12});
    auto r = trim_entities(s, target, 8, 0);
    ASSERT_TRUE(r) << error_of(r);
    EXPECT_EQ(s.constraints.size(), 2u);
}

TEST_F(Trim, TieThatWouldOverConstrainIsTakenBack) {
    // The kept piece's start is held and the piece level; its new end lands on the start of a
    // fixed collinear line, and a Coincident there would make the level relation redundant.
    const SketchEntityId held = add(line({0, 0}, {10, 0}));
    const SketchEntityId anchor = add(point({0, 0}, true));
    add(line({4, 0}, {12, 0}, true));
    rel(Coincident{start(held), pos(anchor)});
    rel(Horizontal{start(held), end(held)});
    // A free line elsewhere in the same sketch is tied as usual.
    const SketchEntityId free_line = add(line({0, 20}, {10, 20}));
    const SketchEntityId post = add(line({4, 19}, {4, 21}));

    ASSERT_TRUE(trim_entities(s, held, 8, 0));
    EXPECT_EQ(s.constraints.size(), 2u);
    auto r = trim_entities(s, free_line, 8, 20);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(s.constraints.size(), 3u);
    EXPECT_EQ(s.constraints.rbegin()->second, Constraint(PointOnLine{end(r->new_entities[0]), post}));
}

TEST_F(Trim, OnlyTheOverConstrainingTieOfSeveralIsTakenBack) {
    // Both ends of the line are held and it is level; the middle goes. The left piece's new end
    // lands in the middle of a free upright and is tied; the right piece's lands on the start of a
    // fixed collinear line, where a Coincident would make its level relation redundant.
    const SketchEntityId target = add(line({0, 0}, {10, 0}));
    const SketchEntityId left_anchor = add(point({0, 0}, true));
    const SketchEntityId right_anchor = add(point({10, 0}, true));
    const SketchEntityId upright = add(line({2, -1}, {2, 1}));
    add(line({4, 0}, {12, 0}, true));
    rel(Coincident{start(target), pos(left_anchor)});
    rel(Coincident{end(target), pos(right_anchor)});
    rel(Horizontal{start(target), end(target)});
    const Sketch before = s;
    auto r = trim_entities(s, target, 3, 0);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 2u);
    EXPECT_EQ(added_since(s, before).back(), Constraint(PointOnLine{end(r->new_entities[0]), upright}));
    EXPECT_EQ(s.constraints.size(), before.constraints.size() + 2);  // the level copy and one tie
}

TEST_F(Trim, RefusalsLeaveTheSketchAsItWas) {
    const SketchEntityId missing = SketchEntityId::new_id();
    const SketchEntityId txt = add(text({0, 0}, 2));
    const SketchEntityId spl = add(spline({{0, 0}, {1, 1}, {2, 0}}));
    const SketchEntityId pnt = add(point({0, 0}));
    const SketchEntityId ell = add(ellipse({0, 0}, {3, 0}, 1));
    const SketchEntityId con = add(conic({0, 0}, {1, 1}, {2, 0}, 0.5));
    const SketchEntityId short_line = add(line({50, 50}, {50, 50 + 1e-10}));
    const SketchEntityId endless_line = add(line({50, 50}, {INFINITY, 0}));
    const SketchEntityId tiny_circle = add(circle({50, 50}, 1e-10));
    const SketchEntityId bad_arc = add(arc({60, 60}, {60, 60}, {61, 60}));
    const SketchEntityId lone = add(line({100, 0}, {110, 0}));
    const SketchEntityId touched = add(line({200, 0}, {210, 0}));
    add(circle({205, 2}, 2));  // tangent to `touched` in its middle
    const SketchEntityId grazed = add(circle({400, 0}, 5));
    add(line({405, 0}, {415, 0}));  // only its end touches the circle

    struct Case {
        SketchEntityId id;
        std::string message;
    };
    const Case cases[] = {
        {missing, "trim: no such entity " + missing.debug()},
        {txt, "trim: text is not supported"},
        {spl, "trim: spline trimming is not supported; edit its through-points instead"},
        {pnt, "trim: cannot trim a point"},
        {ell, "trim: ellipse trimming is not supported"},
        {con, "trim: conic trimming is not supported"},
        {short_line, "trim: degenerate line"},
        {endless_line, "trim: degenerate line"},
        {tiny_circle, "trim: degenerate circle"},
        {bad_arc, "trim: degenerate arc"},
        {lone, "trim: no distinct crossing leaves a surviving span"},
        {touched, "trim: tangent intersections cannot define a trim span"},
        {grazed, "trim: circle has fewer than two distinct intersections to trim against"},
    };
    const Sketch before = s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(error_of(trim_entities(s, c.id, 0, 0)), c.message);
        EXPECT_EQ(s, before);
    }
}

TEST(TrimSpans, HelpersPickTheSpanHoldingTheParameter) {
    EXPECT_EQ(distinct_sorted_params({0.5, std::nan(""), 0.0, 0.5 + 5e-10, 1.0, INFINITY, 0.25}),
              (std::vector<double>{0.0, 0.25, 0.5, 1.0}));
    const std::vector<double> params{0.0, 0.25, 0.5, 1.0};
    EXPECT_EQ(span_index(params, 0.1), 0u);
    EXPECT_EQ(span_index(params, 0.25), 0u);  // a shared bound goes to the earlier span
    EXPECT_EQ(span_index(params, 0.7), 2u);
    EXPECT_EQ(span_index(params, 3.0), 2u);
    const std::vector<double> angles{0.5, 2.0, 4.0};
    EXPECT_EQ(angular_span_index(angles, 1.0), 0u);
    EXPECT_EQ(angular_span_index(angles, 3.0), 1u);
    EXPECT_EQ(angular_span_index(angles, 5.0), 2u);
    EXPECT_EQ(angular_span_index(angles, 0.1), 2u);  // wraps past 2pi
}

}  // namespace
}  // namespace cad::sketch
