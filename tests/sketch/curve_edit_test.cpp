// Direct edits of curve handles: their checks in order, the edits themselves and the refusal of
// drags whose re-solve cannot be satisfied.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sketch/curve_edit.h"
#include "sketch/solve_entry.h"
#include "sketch_test_util.h"
#include "support/special_values.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

using cad::test::kInf;
using cad::test::kNaN;

// Success reads as "<ok>", which matches none of the expected messages, so an edit that wrongly
// goes through fails the comparison and the failure still prints something readable.
std::string error_of(const std::expected<SolveReport, CadError>& r) {
    return r ? std::string("<ok>") : r.error().to_string();
}

// Most calls here are wrong in more than one way, so the message shows which check ran first. A
// missing id with a NaN target reports the target, so finiteness precedes the lookup. The fixed
// line is also of the wrong kind, yet reports being fixed, so that check precedes the kind check,
// which only the free line reaches.
TEST_F(SketchFixture, HandleChecksComeInOrder) {
    const SketchEntityId free_line = add(line({0, 0}, {1, 0}));
    const SketchEntityId fixed_line = add(line({0, 2}, {1, 2}, true));
    // The id is made but not added to the sketch, so looking it up finds nothing.
    const SketchEntityId missing = SketchEntityId::new_id();
    const std::string short_id = missing.debug();
    const Sketch before = s;

    EXPECT_EQ(error_of(drag_conic_control(s, missing, {kNaN, 0})), "conic control target must be finite");
    EXPECT_EQ(error_of(drag_conic_control(s, missing, {0, 0})), "no conic entity " + short_id);
    EXPECT_EQ(error_of(drag_conic_control(s, fixed_line, {0, 0})), "cannot drag a fixed conic");
    EXPECT_EQ(error_of(drag_conic_control(s, free_line, {0, 0})), "entity is not a conic");

    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, missing, {0, kInf})), "ellipse major-axis target must be finite");
    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, missing, {0, 0})), "no ellipse entity " + short_id);
    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, fixed_line, {0, 0})), "cannot drag a fixed ellipse");
    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, free_line, {0, 0})), "entity is not an ellipse");
    EXPECT_EQ(error_of(drag_ellipse_minor_radius(s, missing, {-kInf, 0})),
              "ellipse minor-radius target must be finite");
    EXPECT_EQ(error_of(drag_ellipse_minor_radius(s, free_line, {0, 0})), "entity is not an ellipse");

    // NaN needs its own case: each ordered comparison with it is false, so a check written as
    // "refuse when w <= 0" would let it through. The missing id again shows that the value is
    // judged before the lookup.
    for (double w : {0.0, -1.0, kInf, kNaN})
        EXPECT_EQ(error_of(set_conic_weight(s, missing, w)), "conic weight must be positive and finite") << w;
    EXPECT_EQ(error_of(set_conic_weight(s, missing, 2.0)), "no conic entity " + short_id);
    EXPECT_EQ(error_of(set_conic_weight(s, fixed_line, 2.0)), "cannot edit a fixed conic");
    EXPECT_EQ(error_of(set_conic_weight(s, free_line, 2.0)), "entity is not a conic");

    EXPECT_EQ(error_of(drag_spline_control(s, missing, 0, {kNaN, kNaN})), "spline control target must be finite");
    EXPECT_EQ(error_of(drag_spline_control(s, missing, 0, {0, 0})), "no spline entity " + short_id);
    EXPECT_EQ(error_of(drag_spline_control(s, fixed_line, 0, {0, 0})), "cannot drag a fixed spline");
    EXPECT_EQ(error_of(drag_spline_control(s, free_line, 0, {0, 0})), "entity is not a spline");
    // One comparison at the end covers every call above: a refusal that left a trace in the
    // geometry or in the recorded solve state would show here.
    EXPECT_EQ(s, before);
}

TEST_F(SketchFixture, ConicHandles) {
    const SketchEntityId c = add(conic({0, 0}, {5, 5}, {10, 0}, 1.0));
    auto r = drag_conic_control(s, c, {4, 7});
    ASSERT_TRUE(r) << error_of(r);
    // No relation touches the conic, so the re-solve has nothing to adjust and the target is
    // expected exactly, not within a tolerance.
    EXPECT_EQ(geo<Conic>(c).control, (Vec2{4, 7}));
    // 1e-310 lies below the smallest normal double, about 2.2e-308, so a lower limit set at that
    // value instead of zero would refuse it.
    ASSERT_TRUE(set_conic_weight(s, c, 1e-310));  // subnormal positive values pass
    EXPECT_EQ(geo<Conic>(c).weight, 1e-310);
}

// The weight stays as asked while a point on the curve follows it; a fixed point on the curve
// cannot follow, so the weight is refused with everything put back (the solve would otherwise pull
// the weight back to where that point lies, even below zero, and call it done).
TEST_F(SketchFixture, ConicWeightIsHeldOrRefused) {
    // With ends at height 0 and the control at height 10, the middle of the curve lies at 10w / (1
    // + w). Weight 1 gives 5, which puts the point below on the curve from the start; weight 3
    // gives 7.5.
    const SketchEntityId c = add(conic({0, 0}, {5, 10}, {10, 0}, 1.0));
    const SketchEntityId on = add(point({5, 5}));
    add_constraint(s, PointOnCurve{{on, PointRoleKind::Position}, c});
    (void)solve_sketch_after_edit(s);
    auto r = set_conic_weight(s, c, 3.0);
    ASSERT_TRUE(r) << error_of(r);
    EXPECT_EQ(geo<Conic>(c).weight, 3.0);
    EXPECT_EQ(geo<Conic>(c).control, (Vec2{5, 10})) << "the conic itself does not move";
    EXPECT_NEAR(geo<Point>(on).pos[1], 7.5, 1e-6) << "the point follows the curve's new apex";
    // The conic's ends and control are still free, so holding the weight during the edit must not
    // make the sketch read as fully constrained.
    EXPECT_TRUE(std::holds_alternative<UnderConstrained>(r->state));

    // The point is now held near (5, 7.5), where weight 3 left it. The flag is set before the
    // snapshot, so the comparison at the end covers the edits alone.
    s.entities.at(on).fixed = true;
    const Sketch before = s;
    // The two weights miss the held point on either side: 0.5 puts the apex at about 3.33 and 50
    // at about 9.80, against the 7.5 needed.
    for (double w : {0.5, 50.0})
        EXPECT_EQ(error_of(set_conic_weight(s, c, w)), "conic weight produced inconsistent geometry") << w;
    EXPECT_EQ(s, before);
}

TEST_F(SketchFixture, EllipseHandles) {
    const SketchEntityId e = add(ellipse({1, 1}, {4, 0}, 2));
    // Centred on the origin so that target minus centre is free of rounding and the lengths tried
    // against the limit are exactly those written.
    const SketchEntityId at_origin = add(ellipse({0, 0}, {4, 0}, 2));
    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, at_origin, {0, 0.5e-6})), "ellipse major axis would be degenerate");
    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, at_origin, {0, 0})), "ellipse major axis would be degenerate");
    // The limit itself is accepted: a length of 1e-6 passes where 0.5e-6 was refused.
    ASSERT_TRUE(drag_ellipse_major_axis(s, at_origin, {1e-6, 0}));
    // The axis is the target measured from the centre, so (7, 1) from (1, 1) gives (6, 0). The
    // centre away from the origin would expose a target stored as it came.
    ASSERT_TRUE(drag_ellipse_major_axis(s, e, {7, 1}));
    EXPECT_EQ(geo<Ellipse>(e).major_axis, (Vec2{6, 0}));
    EXPECT_EQ(geo<Ellipse>(e).minor_radius, 2.0);

    // Both targets lie on the line of the major axis, one inside the ellipse and one far beyond
    // its end. Their distance from that line is zero, whatever their distance from the centre.
    for (Vec2 on_axis : {Vec2{3, 1}, Vec2{-20, 1}})
        EXPECT_EQ(error_of(drag_ellipse_minor_radius(s, e, on_axis)), "ellipse minor radius would be degenerate");
    // The radius is the distance from the major axis line, without sign and without regard to the
    // position along it: (1, 4) and (30, -2) both give 3.
    for (Vec2 off : {Vec2{1, 4}, Vec2{30, -2}}) {
        ASSERT_TRUE(drag_ellipse_minor_radius(s, e, off));
        EXPECT_DOUBLE_EQ(geo<Ellipse>(e).minor_radius, std::abs(off[1] - 1));
    }
    // An axis this short gives no usable direction to measure from. The target is 3 away from the
    // centre, so the refusal must come from the ellipse and not from the new radius.
    const SketchEntityId flat = add(ellipse({0, 0}, {1e-10, 0}, 1));
    EXPECT_EQ(error_of(drag_ellipse_minor_radius(s, flat, {0, 3})), "ellipse major axis is degenerate");
}

// A drag whose re-solve cannot hold is refused and changes nothing: the handle, the whole
// recorded verdict and the driven values all come back.
TEST_F(SketchFixture, UnsatisfiableDragsAreRefusedAndUndone) {
    const SketchEntityId c = add(conic({0, 0}, {5, 5}, {10, 0}, 1.0));
    const SketchEntityId el = add(ellipse({0, 0}, {4, 0}, 2));
    const SketchEntityId sp = add(spline({{0, 0}, {1, 1}, {2, 0}}));
    const SketchEntityId probe = add(line({0, 10}, {3, 10}));
    // The line is 3 long while the relation records 1, so a solve that refreshed the driven value
    // would leave 3 behind and break the comparison.
    const ConstraintId ref = rel(Distance{start(probe), end(probe), 1.0});
    s.driven.insert(ref);
    // Two fixed points told to coincide: no solve of this sketch can succeed.
    const SketchEntityId pa = add(point({0, 20}, true));
    const SketchEntityId pb = add(point({1, 20}, true));
    rel(Coincident{pos(pa), pos(pb)});
    // Recorded lists and a driven value that a rejected solve would overwrite.
    s.solve_state.state = UnderConstrained{3};
    // This id belongs to no relation in the sketch, so a new solve could not arrive at it; it
    // survives only if the earlier verdict is kept or put back.
    s.solve_state.redundant_relations = {ConstraintId::new_id()};
    s.solve_state.free_entities = {probe};
    const Sketch before = s;

    EXPECT_EQ(error_of(drag_conic_control(s, c, {1, 9})), "conic drag produced inconsistent geometry");
    EXPECT_EQ(s, before);
    EXPECT_EQ(error_of(drag_ellipse_major_axis(s, el, {0, 6})), "ellipse drag produced inconsistent geometry");
    EXPECT_EQ(s, before);
    EXPECT_EQ(error_of(drag_ellipse_minor_radius(s, el, {0, 6})), "ellipse drag produced inconsistent geometry");
    EXPECT_EQ(s, before);
    // Both ends and the middle are tried. (1, 3) is clear of all three control points, so the
    // check for coinciding neighbours cannot answer before the solve does.
    for (std::uint32_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(error_of(drag_spline_control(s, sp, i, {1, 3})),
                  "spline drag produced inconsistent or degenerate geometry")
            << i;
        EXPECT_EQ(s, before) << i;
    }
}

TEST_F(SketchFixture, SplineControlDrags) {
    // Five points have indices 0 to 4, so index 5 is the first one out of range.
    const SketchEntityId five = add(spline({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}));
    EXPECT_EQ(error_of(drag_spline_control(s, five, 5, {9, 9})), "spline control index 5 is out of range");
    // Both neighbours of index 2 are tried: here it comes within 1e-7 of the one before, and next
    // it lands exactly on the one after.
    EXPECT_EQ(error_of(drag_spline_control(s, five, 2, {1, 1 + 1e-7})),
              "spline control points must not coincide with adjacent points");
    EXPECT_EQ(error_of(drag_spline_control(s, five, 2, {3, 1})),
              "spline control points must not coincide with adjacent points");
    // (0, 0) is also where control 0 lies, but that point is not adjacent to index 2, so a curve
    // may return to it.
    ASSERT_TRUE(drag_spline_control(s, five, 2, {0, 0}));
    EXPECT_EQ(geo<Spline>(five).control[2], (Vec2{0, 0}));

    // One point more than the limit of 32, spaced 1 apart with a valid index and target, so that
    // the count is the only thing to refuse.
    std::vector<Vec2> many(33);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = {double(i), 0};
    const SketchEntityId too_many = add(spline(many));
    const SketchEntityId one = add(spline({{0, 0}}));
    EXPECT_EQ(error_of(drag_spline_control(s, too_many, 3, {3, 5})), "spline needs 2..=32 control points");
    EXPECT_EQ(error_of(drag_spline_control(s, one, 0, {3, 5})), "spline needs 2..=32 control points");

    // Two points is the smallest count accepted. Each is an end with a neighbour on one side only,
    // so both drags go through the adjacency check with the other side absent.
    const SketchEntityId two = add(spline({{0, 0}, {4, 0}}));
    ASSERT_TRUE(drag_spline_control(s, two, 0, {1, 2}));
    expect_near(geo<Spline>(two).control[0], {1, 2}, 1e-3);
    ASSERT_TRUE(drag_spline_control(s, two, 1, {5, 3}));
    expect_near(geo<Spline>(two).control[1], {5, 3}, 1e-3);
}

}  // namespace
}  // namespace cad::sketch
