// Extend of sketch lines and arcs: which end moves and how far (the nearest reach, strict
// thresholds, construction never reached, arcs reached only on their own span), the tie of the
// moved end, the relations that pinned it removed with their labels while the others stay, an
// arc only ever growing, and the refusals with the sketch left as it was.

#include <cmath>

#include <gtest/gtest.h>

#include "sketch/extend.h"
#include "sketch/labels.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

struct Extend : SketchFixture {};

TEST_F(Extend, LineReachesTheNearestCandidate) {
    struct Case {
        const char* name;
        Entity target;
        Vec2 pick;
        Line extended;
    };
    // Candidates: a vertical line at x = 10, a circle about (-10, 0) of radius 2, a line 1e-6
    // ahead of (0, 5)'s end, a construction line at x = 8, and an arc at x = 20 whose near
    // crossing with y = 3 is off the arc.
    const Case cases[] = {
        {"end moves right onto the line", line({0, 0}, {5, 0}), {4, 0}, {{0, 0}, {10, 0}}},
        {"start moves left onto the circle's near side", line({-5, 0}, {0, 0}), {-4, 0}, {{-8, 0}, {0, 0}}},
        {"a pick halfway moves the start", line({3, 0}, {5, 0}), {4, 0}, {{-8, 0}, {5, 0}}},
        {"a reach below 1e-6 does not count", line({0, 5}, {9.9999995, 5}), {9, 5}, {{0, 5}, {20, 5}}},
        {"the arc's far crossing is not tried", line({12, 3}, {15, 3}), {14, 3}, {{12, 3}, {40, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = {};
        const SketchEntityId target = add(c.target);
        add(line({10, -1}, {10, 6}));
        add(circle({-10, 0}, 2));
        Entity guide = line({8, -10}, {8, 10});
        guide.construction = true;
        add(guide);
        add(line({20, 4}, {20, 6}));
        add(arc({22, 3}, {22, 1}, {24, 3}));  // the quarter to the lower right of its centre
        add(line({40, -10}, {40, 10}));
        auto r = extend_entity_geometry(s, target, c.pick[0], c.pick[1]);
        ASSERT_TRUE(r) << error_of(r);
        const Line& l = std::get<Line>(r->geo);
        expect_near(l.start, c.extended.start, 1e-9);
        expect_near(l.end, c.extended.end, 1e-9);
    }
}

TEST_F(Extend, MovedEndIsTiedAndLosesWhatPinnedIt) {
    const SketchEntityId target = add(line({0, 0}, {5, 0}));
    const SketchEntityId wall = add(line({10, -5}, {10, 5}));
    const SketchEntityId p = add(point({5, 0}));
    const SketchEntityId q = add(point({0, 0}));
    const SketchEntityId other = add(line({0, 3}, {5, 3}));
    const ConstraintId level = rel(Horizontal{start(target), end(target)});
    const ConstraintId pinned = rel(Coincident{end(target), pos(p)});
    const ConstraintId kept = rel(Coincident{start(target), pos(q)});
    const ConstraintId midpoint = rel(Midpoint{pos(p), target});
    const ConstraintId parallel = rel(Parallel{target, other});
    const ConstraintId spacing = rel(HorizontalDistance{end(target), pos(q), 5});
    const Sketch before = s;

    auto r = extend_entity_to(s, target, 4, 0);
    ASSERT_TRUE(r) << error_of(r);
    EXPECT_EQ(std::get<Line>(s.entities.at(target).geo), (Line{{0, 0}, {10, 0}}));
    EXPECT_EQ(r->removed_relations, (RelationLabels{{pinned, constraint_label(before, pinned)},
                                                    {midpoint, constraint_label(before, midpoint)},
                                                    {spacing, constraint_label(before, spacing)}}));
    EXPECT_TRUE(r->rewritten_relations.empty());
    for (const ConstraintId& id : {level, kept, parallel}) EXPECT_EQ(s.constraints.at(id), before.constraints.at(id));
    std::vector<Constraint> added;
    for (const auto& [id, c] : s.constraints)
        if (!before.constraints.contains(id)) added.push_back(c);
    EXPECT_EQ(added, (std::vector<Constraint>{PointOnLine{end(target), wall}}));
}

TEST_F(Extend, MovedEndOnTheReachedEndPointBecomesCoincident) {
    const SketchEntityId target = add(line({0, 0}, {5, 0}));
    const SketchEntityId post = add(line({10, 0}, {10, 5}));
    auto r = extend_entity_to(s, target, 5, 0);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(s.constraints.size(), 1u);
    EXPECT_EQ(s.constraints.begin()->second, Constraint(Coincident{end(target), start(post)}));
}

TEST_F(Extend, ArcGrowsToACrossingOutsideItsSpan) {
    // A quarter arc about the origin from (5, 0) to (0, 5); a vertical line x = -3 crosses its
    // circle at (-3, 4) and (-3, -4).
    const SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}));
    add(line({-3, -10}, {-3, 10}));
    const ConstraintId radius = rel(Radius{a, 5});

    auto end_side = extend_entity_geometry(s, a, 1, 5);
    ASSERT_TRUE(end_side) << error_of(end_side);
    EXPECT_EQ(end_side->moved_role, PointRole(PointRoleKind::End));
    const Arc& longer = std::get<Arc>(end_side->geo);
    EXPECT_EQ(longer.start, (Vec2{5, 0}));
    expect_near(longer.end, {-3, 4}, 1e-9);

    auto start_side = extend_entity_geometry(s, a, 5, 1);
    ASSERT_TRUE(start_side) << error_of(start_side);
    expect_near(std::get<Arc>(start_side->geo).start, {-3, -4}, 1e-9);
    EXPECT_EQ(std::get<Arc>(start_side->geo).end, (Vec2{0, 5}));

    ASSERT_TRUE(extend_entity_to(s, a, 1, 5));
    EXPECT_TRUE(s.constraints.contains(radius));
}

TEST_F(Extend, ArcCrossedOnlyOnItsOwnSpanDoesNotShrink) {
    // The line crosses the arc's circle only at (3, 4), inside the arc: moving either end there
    // would shorten it.
    const SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}));
    add(line({3, 4}, {6, 8}));
    add(line({3, 3.5}, {3, 4.5}));
    const Sketch before = s;
    EXPECT_EQ(error_of(extend_entity_to(s, a, 1, 5)), "extend: nothing to extend to");
    EXPECT_EQ(error_of(extend_entity_to(s, a, 5, 1)), "extend: nothing to extend to");
    EXPECT_EQ(s, before);
}

TEST_F(Extend, RefusalsLeaveTheSketchAsItWas) {
    const SketchEntityId missing = SketchEntityId::new_id();
    const SketchEntityId txt = add(text({0, 0}, 2));
    const SketchEntityId spl = add(spline({{0, 0}, {1, 1}, {2, 0}}));
    const SketchEntityId ell = add(ellipse({0, 0}, {3, 0}, 1));
    const SketchEntityId con = add(conic({0, 0}, {1, 1}, {2, 0}, 0.5));
    const SketchEntityId pnt = add(point({0, 0}));
    const SketchEntityId ring = add(circle({0, 0}, 4));
    const SketchEntityId short_line = add(line({50, 50}, {50, 50 + 1e-10}));
    const SketchEntityId bad_arc = add(arc({60, 60}, {60, 60}, {61, 60}));
    const SketchEntityId behind = add(line({100, 0}, {110, 0}));
    add(line({95, -1}, {95, 1}));   // behind the end nearer the pick
    add(line({100, 1}, {110, 1}));  // parallel
    struct Case {
        SketchEntityId id;
        std::string message;
    };
    const Case cases[] = {
        {missing, "extend: no such entity " + missing.debug()},
        {txt, "extend: entity type not supported (text)"},
        {spl, "extend: entity type not supported (spline)"},
        {ell, "extend: entity type not supported (ellipse)"},
        {con, "extend: entity type not supported (conic)"},
        {pnt, "extend: cannot extend a point"},
        {ring, "extend: a circle has no endpoint to extend"},
        {short_line, "extend: degenerate line"},
        {bad_arc, "extend: degenerate arc"},
        {behind, "extend: nothing to extend to"},
    };
    const Sketch before = s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(error_of(extend_entity_to(s, c.id, 109, 0)), c.message);
        EXPECT_EQ(error_of(extend_entity(s, c.id, 109, 0)), c.message);
        EXPECT_EQ(s, before);
    }
}

}  // namespace
}  // namespace cad::sketch
