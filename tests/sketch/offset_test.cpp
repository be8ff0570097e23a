// The chain offset: one line, a closed rectangle both ways with its own relations and the copied
// ones, a single circle, arcs in a chain, the refusals in their order with the sketch left as it
// was, the committed form with the over-constraint repair and the distance dimension, the
// relation copy on its own, and the shared-end test of two lines.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "sketch/builders.h"
#include "sketch/chains.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

template <class C>
std::size_t count_of(const std::vector<Constraint>& list) {
    return std::ranges::count_if(list, [](const Constraint& c) { return std::holds_alternative<C>(c); });
}

struct Offset : SketchFixture {};

TEST_F(Offset, OneLineMovesToTheLeft) {
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    const Sketch before = s;
    auto r = offset_chain(s, {l, l}, 2);  // a repeated id counts once
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->new_entities.size(), 1u);
    const SketchEntityId copy = r->new_entities[0];
    EXPECT_EQ(geo<Line>(copy), (Line{{0, 2}, {10, 2}}));
    EXPECT_EQ(r->pairs, (std::vector<std::pair<SketchEntityId, SketchEntityId>>{{l, copy}}));
    EXPECT_EQ(added_since(s, before), (std::vector<Constraint>{Parallel{l, copy}}));
    EXPECT_TRUE(r->removed_relations.empty());
    EXPECT_TRUE(r->carried_relations.empty());
}

TEST_F(Offset, ClosedRectangleBothWays) {
    struct Case {
        double d;
        Vec2 low, high;
    };
    // The rectangle runs counter-clockwise, so left of travel is inside.
    for (const Case& c : {Case{-1, {-1, -1}, {11, 7}}, Case{1, {1, 1}, {9, 5}}}) {
        SCOPED_TRACE(c.d);
        s = {};
        const std::vector<SketchEntityId> sides = add_corner_rectangle(s, {0, 0}, {10, 6});
        const Sketch before = s;
        auto r = offset_chain(s, sides, c.d);
        ASSERT_TRUE(r) << error_of(r);
        ASSERT_EQ(r->new_entities.size(), 4u);
        const auto& n = r->new_entities;
        const auto [x0, y0] = c.low;
        const auto [x1, y1] = c.high;
        EXPECT_EQ(geo<Line>(n[0]), (Line{{x0, y0}, {x1, y0}}));
        EXPECT_EQ(geo<Line>(n[1]), (Line{{x1, y0}, {x1, y1}}));
        EXPECT_EQ(geo<Line>(n[2]), (Line{{x1, y1}, {x0, y1}}));
        EXPECT_EQ(geo<Line>(n[3]), (Line{{x0, y1}, {x0, y0}}));

        // Its own relations: a Parallel per side, three joins along the chain and the closing one.
        // The rectangle's Horizontal and Vertical relations hold on the copies and are carried;
        // its corner Coincidents map onto the joins already made and are not added twice.
        const std::vector<Constraint> added = added_since(s, before);
        EXPECT_EQ(count_of<Parallel>(added), 4u);
        EXPECT_EQ(count_of<Coincident>(added), 4u);
        EXPECT_EQ(added[1], Constraint(Parallel{sides[1], n[1]}));
        EXPECT_EQ(added[2], Constraint(Coincident{end(n[0]), start(n[1])}));
        EXPECT_EQ(added[7], Constraint(Coincident{end(n[3]), start(n[0])}));
        ASSERT_EQ(r->carried_relations.size(), 4u);
        const std::vector<Constraint> carried(added.end() - 4, added.end());
        EXPECT_EQ(carried,
                  (std::vector<Constraint>{Horizontal{start(n[0]), end(n[0])}, Horizontal{start(n[2]), end(n[2])},
                                           Vertical{start(n[1]), end(n[1])}, Vertical{start(n[3]), end(n[3])}}));
        for (const auto& [id, label] : r->carried_relations) EXPECT_EQ(label, constraint_label(s, id));
    }
}

TEST_F(Offset, RoundedRectangleGrowsThroughItsTangentCorner) {
    // The corners a hair off round numbers, as solving leaves them: the grown top and right
    // sides touch the grown corner arc only to within rounding, and must still join it.
    const double x = 59.99999870665996, y = 35.000003644295504, top = 40.000003644295504, cx = x - 5;
    for (double grow : {5.0, 10.0}) {
        SCOPED_TRACE(grow);
        s = {};
        const SketchEntityId bottom = add(line({0, 0}, {x, 0}));
        const SketchEntityId right = add(line({x, 0}, {x, y}));
        const SketchEntityId corner = add(arc({cx, y}, {x, y}, {cx, top}));
        const SketchEntityId upper = add(line({cx, top}, {0, top}));
        const SketchEntityId left = add(line({0, top}, {0, 0}));
        // Counter-clockwise, so a negative distance is outward.
        auto r = offset_chain(s, {bottom, right, corner, upper, left}, -grow);
        ASSERT_TRUE(r) << error_of(r);
        ASSERT_EQ(r->pairs.size(), 5u);
        const auto copy_of = [&](SketchEntityId source) {
            for (const auto& [from, to] : r->pairs)
                if (from == source) return to;
            ADD_FAILURE() << "no copy";
            return source;
        };
        const Arc& round = geo<Arc>(copy_of(corner));
        expect_near(round.center, {cx, y}, 1e-9);
        expect_near(round.start, {x + grow, y});
        expect_near(round.end, {cx, top + grow});
        EXPECT_EQ(geo<Line>(copy_of(right)).end, round.start);
        EXPECT_EQ(geo<Line>(copy_of(upper)).start, round.end);
        expect_near(geo<Line>(copy_of(bottom)).start, {-grow, -grow});
    }
}

TEST_F(Offset, ChainOrderFollowsTheLinksNotTheSelection) {
    // A U of two upright lines and the lower half circle between them, selected out of order. The
    // chain starts at the first selected segment with a free start (the right line), runs down it,
    // clockwise round the arc (reversed, so it grows) and up the left line.
    const SketchEntityId bend = add(arc({0, 0}, {-5, 0}, {5, 0}));
    const SketchEntityId left = add(line({-5, 0}, {-5, 4}));
    const SketchEntityId right = add(line({5, 4}, {5, 0}));
    const Sketch before = s;
    auto r = offset_chain(s, {bend, left, right}, 1);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_EQ(r->pairs.size(), 3u);
    EXPECT_EQ(r->pairs[0].first, right);
    EXPECT_EQ(r->pairs[1].first, bend);
    EXPECT_EQ(r->pairs[2].first, left);
    const auto& n = r->new_entities;
    EXPECT_EQ(geo<Line>(n[0]), (Line{{6, 4}, {6, 0}}));
    const Arc& grown = geo<Arc>(n[1]);  // keeps its source's counter-clockwise sense
    expect_near(grown.start, {-6, 0}, 1e-12);
    expect_near(grown.end, {6, 0}, 1e-12);
    EXPECT_EQ(geo<Line>(n[2]), (Line{{-6, 0}, {-6, 4}}));
    // A reversed item is entered at its end and left at its start.
    EXPECT_EQ(added_since(s, before),
              (std::vector<Constraint>{Parallel{right, n[0]}, Concentric{bend, n[1]}, Coincident{end(n[0]), end(n[1])},
                                       Parallel{left, n[2]}, Coincident{start(n[1]), start(n[2])}}));
    EXPECT_EQ(offset_chain_checked(s, {bend}, 1)->pairs.size(), 0u);
}

TEST_F(Offset, SingleCircle) {
    const SketchEntityId c = add(circle({1, 1}, 5));
    const SketchEntityId other = add(circle({1, 1}, 9));
    rel(Radius{c, 5});
    rel(Concentric{c, other});
    const Sketch before = s;
    EXPECT_EQ(error_of(offset_chain(s, {c}, -5)), "offset: distance exceeds the circle radius");
    EXPECT_EQ(s, before);
    auto r = offset_chain(s, {c}, 1);
    ASSERT_TRUE(r) << error_of(r);
    const SketchEntityId copy = r->new_entities.at(0);
    EXPECT_EQ(geo<Circle>(copy), (Circle{{1, 1}, 6}));
    // The radius is never carried; the concentric with the other circle still holds.
    EXPECT_EQ(added_since(s, before), (std::vector<Constraint>{Concentric{c, copy}, Concentric{copy, other}}));
    EXPECT_EQ(r->carried_relations.size(), 1u);
}

TEST_F(Offset, RefusalsComeInOrderAndChangeNothing) {
    const SketchEntityId missing = SketchEntityId::new_id();
    const SketchEntityId ring = add(circle({0, 0}, 5));
    const SketchEntityId ring2 = add(circle({20, 0}, 5));
    const SketchEntityId pnt = add(point({0, 0}));
    const SketchEntityId bad_arc = add(arc({0, 0}, {1, 0}, {0, 2}));
    const SketchEntityId a = add(line({0, 0}, {10, 0}));
    const SketchEntityId b = add(line({10, 0}, {10, 10}));
    const SketchEntityId c = add(line({10, 0}, {20, 0}));
    const SketchEntityId far = add(line({50, 50}, {60, 50}));
    const SketchEntityId small = add(arc({100, 0}, {103, 0}, {100, 3}));
    const SketchEntityId leg1 = add(line({200, 0}, {210, 0}));
    const SketchEntityId leg2 = add(line({210, 0}, {210, 10}));
    const SketchEntityId leg3 = add(line({210, 10}, {200, 0}));
    const SketchEntityId stray = add(line({200, 0}, {200, -10}));
    struct Case {
        std::vector<SketchEntityId> ids;
        double d;
        std::string message;
    };
    const Case cases[] = {
        {{}, 1, "offset: nothing selected"},
        {{a}, 1e-10, "offset: distance must be nonzero"},
        {{a}, NAN, "offset: distance must be nonzero"},
        {{a, missing}, 1, "offset: missing entity " + missing.to_string()},
        {{pnt, missing}, 1, "offset: only lines, arcs and circles can be offset"},
        {{bad_arc}, 1, "offset: degenerate or non-finite geometry"},
        {{ring, ring2}, 1, "offset: nothing to offset"},
        {{ring, a}, 1, "offset: a circle can only be offset on its own"},
        {{a, b, c}, 1, "offset: selection is not a simple chain (a vertex branches)"},
        {{a, far}, 1, "offset: selection is not one connected chain"},
        {{leg1, leg2, leg3, stray}, 1, "offset: selection is not a simple chain (a vertex branches)"},
        {{small}, 3, "offset: distance exceeds an arc's radius"},
    };
    const Sketch before = s;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        EXPECT_EQ(error_of(offset_chain(s, k.ids, k.d)), k.message);
        EXPECT_EQ(s, before);
    }
}

TEST_F(Offset, ClosedProfileWhoseOffsetCrossesItself) {
    // A notch one wide, offset outwards by 0.6: its sides pass each other.
    const std::vector<SketchEntityId> sides =
        entities_from_segments(s, {{0, 0}, {10, 0}, {10, 5}, {5.5, 5}, {5.5, 1}, {4.5, 1}, {4.5, 5}, {0, 5}, {0, 0}});
    ASSERT_EQ(sides.size(), 8u);
    const Sketch before = s;
    EXPECT_EQ(error_of(offset_chain(s, sides, -0.6)), "offset: result self-intersects");
    EXPECT_EQ(s, before);
    EXPECT_TRUE(offset_chain(s, sides, -0.4));
}

TEST_F(Offset, CommittedOffsetTakesBackRedundantCarriedRelations) {
    const std::vector<SketchEntityId> sides = add_corner_rectangle(s, {0, 0}, {10, 6});
    auto r = add_chain_entities(s, sides, 1, false);
    ASSERT_TRUE(r) << error_of(r);
    // Parallel to a level side already makes each copy level: the carried relations over-constrain.
    EXPECT_TRUE(r->carried_relations.empty());
    EXPECT_EQ(std::ranges::count_if(s.constraints,
                                    [](const auto& kv) {
                                        return std::holds_alternative<Horizontal>(kv.second) ||
                                               std::holds_alternative<Vertical>(kv.second);
                                    }),
              4);
    Sketch check = s;
    EXPECT_FALSE(std::holds_alternative<OverConstrained>(solve_sketch_after_edit(check).state));
    EXPECT_FALSE(r->dimension_added);
}

TEST_F(Offset, CommittedOffsetOfAnOverConstrainedSketchKeepsEverything) {
    const std::vector<SketchEntityId> sides = add_corner_rectangle(s, {0, 0}, {10, 6});
    rel(Parallel{sides[0], sides[2]});  // redundant with the two Horizontals
    auto r = add_chain_entities(s, sides, 1, false);
    ASSERT_TRUE(r) << error_of(r);
    // Four Horizontal and Vertical relations and the Parallel, all kept.
    EXPECT_EQ(r->carried_relations.size(), 5u);
}

TEST_F(Offset, CommittedOffsetDimensionGoesOnTheFirstLinePair) {
    const SketchEntityId bend = add(arc({0, 0}, {5, 0}, {0, 5}));
    const SketchEntityId lead = add(line({0, 5}, {-10, 5}));
    auto r = add_chain_entities(s, {bend, lead}, -1, true);
    ASSERT_TRUE(r) << error_of(r);
    ASSERT_TRUE(r->dimension_added);
    EXPECT_EQ(s.constraints.at(r->dimension), Constraint(LineDistance{lead, r->new_entities[1], 1.0}));

    Sketch round;
    const SketchEntityId c = add_entity(round, circle({0, 0}, 3));
    auto single = add_chain_entities(round, {c}, 1, true);
    ASSERT_TRUE(single) << error_of(single);
    EXPECT_FALSE(single->dimension_added);
}

TEST_F(Offset, RelationCopyKeepsOnlyWhatAlreadyHolds) {
    // A corner of two lines running on into an arc. Perpendicular, Angle and Equal between the
    // lines hold on their copies (both 9 long) and are copied; the Tangent never is; a Horizontal
    // to a fixed point is copied only where the copy's end lines up with that point.
    const SketchEntityId base = add(line({0, 0}, {10, 0}));
    const SketchEntityId up = add(line({10, 0}, {10, 10}));
    const SketchEntityId level_with = add(point({20, 1}, true));
    const SketchEntityId below = add(point({20, -1}, true));
    const SketchEntityId bend = add(arc({5, 10}, {10, 10}, {5, 15}));
    rel(Perpendicular{base, up});
    rel(Tangent{up, bend});
    rel(Angle{base, up, std::numbers::pi / 2});
    rel(Equal{base, up});
    rel(Horizontal{start(base), pos(level_with)});
    rel(Horizontal{start(base), pos(below)});
    auto r = offset_chain(s, {base, up, bend}, 1);
    ASSERT_TRUE(r) << error_of(r);
    const SketchEntityId b2 = r->new_entities[0];
    const SketchEntityId u2 = r->new_entities[1];
    std::vector<Constraint> carried;
    for (const auto& [id, label] : r->carried_relations) carried.push_back(s.constraints.at(id));
    EXPECT_EQ(carried, (std::vector<Constraint>{Perpendicular{b2, u2}, Angle{b2, u2, std::numbers::pi / 2},
                                                Equal{b2, u2}, Horizontal{start(b2), pos(level_with)}}));
}

TEST_F(Offset, RelationCopyOnItsOwn) {
    // Mapping line a onto line b: an Angle of pi between parallel lines is held as the supplement
    // of the measured 0 and copied; an Equal with a shorter line does not hold; a relation the
    // sketch already has is not added again.
    const SketchEntityId a = add(line({0, 0}, {10, 0}));
    const SketchEntityId b = add(line({0, 1}, {10, 1}));
    const SketchEntityId c = add(line({0, 5}, {8, 5}));
    rel(Parallel{b, c});
    const Sketch before = s;
    const RelationLabels out =
        copy_relations_to_offset(s, {Angle{a, c, std::numbers::pi}, Equal{a, c}, Parallel{a, c}}, {{a, b}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(s.constraints.at(out[0].first), Constraint(Angle{b, c, std::numbers::pi}));
    EXPECT_EQ(out[0].second, constraint_label(s, out[0].first));

    Sketch untouched = before;
    EXPECT_TRUE(copy_relations_to_offset(untouched, {Equal{a, c}, Parallel{a, c}}, {{a, b}}).empty());
    EXPECT_EQ(untouched, before);
}

TEST_F(Offset, LinesShareAnEndpoint) {
    const SketchEntityId a = add(line({0, 0}, {10, 0}));
    const SketchEntityId meets = add(line({5, 5}, {10, 5e-8}));
    const SketchEntityId apart = add(line({10, 1e-6}, {20, 0}));
    const SketchEntityId round = add(circle({0, 0}, 1));
    EXPECT_TRUE(lines_share_endpoint(s, a, meets));
    EXPECT_TRUE(lines_share_endpoint(s, meets, a));
    EXPECT_FALSE(lines_share_endpoint(s, a, apart));
    EXPECT_FALSE(lines_share_endpoint(s, a, round));
    EXPECT_FALSE(lines_share_endpoint(s, a, SketchEntityId::new_id()));
}

}  // namespace
}  // namespace cad::sketch
