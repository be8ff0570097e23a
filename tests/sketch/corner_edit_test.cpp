// Fillet and chamfer of a corner: the exact arc and chamfer line with their relations, the
// relations at the corner removed, moved onto the corner construction point or kept, the checks
// in their order with their texts (nothing changed on a refusal), and previews that work on a
// copy.
#include "sketch/fillet_chamfer.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sketch/labels.h"
#include "sketch_test_util.h"
#include "support/special_values.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

using cad::test::kInf;
using cad::test::kNaN;

// A right-angle corner at the origin: a runs in from (10, 0), b runs out to (0, 10), joined by a
// Coincident.
struct CornerTest : SketchFixture {
    SketchEntityId a, b;
    ConstraintId joint;
    void SetUp() override {
        a = add(line({10, 0}, {0, 0}));
        b = add(line({0, 0}, {0, 10}));
        joint = rel(Coincident{end(a), start(b)});
    }
};

// The tangent points lie radius / tan(half the corner angle) from the corner. For 90 degrees and
// radius 2 that is 2 / tan(45 degrees) = 2, which trims a to (2, 0) and b to (0, 2).
TEST_F(CornerTest, FilletOfARightAngleIsTheQuarterCircleFacingTheCorner) {
    s.entities.at(a).fixed = true;  // fixed and construction lines are trimmed like any other
    s.entities.at(b).construction = true;
    // Read before the edit, because the fillet removes this relation and its label could not be
    // built from the sketch afterwards.
    const std::string joint_label = constraint_label(s, joint);
    auto r = sketch_fillet(s, a, b, 2);
    ASSERT_TRUE(r.has_value()) << r.error().to_string();

    expect_near(geo<Line>(a).end, {2, 0}, 1e-12);
    expect_near(geo<Line>(b).start, {0, 2}, 1e-12);
    // The far ends are compared exactly: trimming must leave them untouched, not merely close.
    EXPECT_EQ(geo<Line>(a).start, (Vec2{10, 0}));
    EXPECT_EQ(geo<Line>(b).end, (Vec2{0, 10}));
    const Arc arc = geo<Arc>(r->new_entity);
    expect_near(arc.center, {2, 2}, 1e-12);  // r * sqrt(2) from the corner on the bisector
    expect_near(arc.start, {0, 2}, 1e-12);   // counter-clockwise from b's tangent point to a's
    expect_near(arc.end, {2, 0}, 1e-12);
    // The arc takes over neither flag, although one of its lines is fixed and the other is
    // construction.
    EXPECT_FALSE(at(r->new_entity).construction);
    EXPECT_FALSE(at(r->new_entity).fixed);

    const SketchEntityId f = r->new_entity;
    // The arc runs from b to a, so its start is tied to b and its end to a. The comparison also
    // pins the order in which the five relations are added.
    EXPECT_EQ(relations_naming(f), (std::vector<Constraint>{Coincident{start(f), start(b)}, Coincident{end(f), end(a)},
                                                            Tangent{f, b}, Tangent{f, a}, Radius{f, 2}}));
    // The joint tied both corner ends: it goes, and nothing else needs the corner point.
    EXPECT_EQ(r->removed_relations, (RelationLabels{{joint, joint_label}}));
    EXPECT_TRUE(r->moved_relations.empty());
    // Two lines and the arc, with no construction point; the five relations are the arc's own,
    // since the joint is gone.
    EXPECT_EQ(s.entities.size(), 3u);
    EXPECT_EQ(s.constraints.size(), 5u);
}

// The distance is measured along each line from the corner, so 3 cuts at (3, 0) and (0, 3) and the
// new line is 3 * sqrt(2), about 4.24, long. That length, not the 3, is what the Distance relation
// holds.
TEST_F(CornerTest, ChamferOfARightAngleHoldsItsOwnLength) {
    auto r = sketch_chamfer(s, a, b, 3);
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
    const SketchEntityId k = r->new_entity;
    EXPECT_EQ(geo<Line>(k), (Line{{3, 0}, {0, 3}}));
    EXPECT_EQ(geo<Line>(a).end, (Vec2{3, 0}));
    EXPECT_EQ(geo<Line>(b).start, (Vec2{0, 3}));
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(relations_naming(k).size(), 3u);
    EXPECT_EQ(relations_naming(k)[0], (Constraint{Coincident{start(k), end(a)}}));
    EXPECT_EQ(relations_naming(k)[1], (Constraint{Coincident{end(k), start(b)}}));
    EXPECT_DOUBLE_EQ(std::get<Distance>(relations_naming(k)[2]).value, 3 * std::sqrt(2.0));
    EXPECT_EQ(r->removed_relations.size(), 1u);
}

// Besides the joint, four relations touch the lines, and each meets a different rule: length and
// far move to the corner point, level stays as it is, and on_b goes because the corner point gets
// the same relation.
TEST_F(CornerTest, RelationsAtTheCornerMoveToAConstructionPointOrStay) {
    // With a radius of 1 the line itself shrinks to 9, so this 10 can hold only if it is measured
    // to the former corner.
    const ConstraintId length = rel(Distance{start(a), end(a), 10});
    const ConstraintId level = rel(Horizontal{start(a), end(a)});
    const ConstraintId on_b = rel(PointOnLine{end(a), b});  // repeats what the corner point gets
    const SketchEntityId other = add(point({-5, -5}));
    // The points are sqrt(50), about 7.07, apart, and the 7 survives the move: values are carried
    // over, not measured again.
    const ConstraintId far = rel(Distance{pos(other), start(b), 7});
    const std::string on_b_label = constraint_label(s, on_b);
    // Marks the length as the driver of a. The entry refers to the relation by id, so it stays
    // valid only if the move rewrites the relation in place.
    s.dimension_drivers[a] = length;

    auto r = sketch_fillet(s, a, b, 1);
    ASSERT_TRUE(r.has_value()) << r.error().to_string();

    // The construction point at the former corner, held on both lines.
    std::optional<SketchEntityId> corner;
    // The other point in the sketch is not construction, so the flag is needed to tell the two
    // apart.
    for (const auto& [id, e] : s.entities)
        if (e.construction && std::holds_alternative<Point>(e.geo)) corner = id;
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(geo<Point>(*corner).pos, (Vec2{0, 0}));
    // In id order: the moved relations keep their older ids.
    EXPECT_EQ(relations_naming(*corner),
              (std::vector<Constraint>{Distance{start(a), pos(*corner), 10}, Distance{pos(other), pos(*corner), 7},
                                       PointOnLine{pos(*corner), a}, PointOnLine{pos(*corner), b}}));

    // The untrimmed length stays driven under its own id; the level relation through the line's
    // own ends is left alone; the repeated PointOnLine is removed, not moved.
    EXPECT_EQ(s.constraints.at(length), (Constraint{Distance{start(a), pos(*corner), 10}}));
    EXPECT_EQ(s.dimension_drivers.at(a), length);
    EXPECT_EQ(s.constraints.at(level), (Constraint{Horizontal{start(a), end(a)}}));
    EXPECT_FALSE(s.constraints.contains(on_b));
    ASSERT_EQ(r->removed_relations.size(), 2u);
    EXPECT_EQ(r->removed_relations[0].first, joint);
    EXPECT_EQ(r->removed_relations[1], (std::pair{on_b, on_b_label}));
    ASSERT_EQ(r->moved_relations.size(), 2u);
    // A moved relation is reported with the label it has after the edit, so this one is read from
    // the changed sketch, while the label of the removed on_b had to be saved beforehand.
    EXPECT_EQ(r->moved_relations[0], (std::pair{length, constraint_label(s, length)}));
    EXPECT_EQ(r->moved_relations[1].first, far);
}

TEST_F(CornerTest, CornerFoundWithinTolerance) {
    // Ends 5e-8 apart share the corner, which is the first line's end; both corner ends move.
    const SketchEntityId c = add(line({0, 5e-8}, {0, 10}));
    auto r = sketch_chamfer(s, a, c, 1);
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
    EXPECT_EQ(geo<Line>(a).end, (Vec2{1, 0}));
    // Measured from the shared corner at (0, 0), not from the old start of c, which would give 1 +
    // 5e-8. No joint ties these two lines; near ends are enough.
    EXPECT_EQ(geo<Line>(c).start, (Vec2{0, 1}));
}

// One refused call. The setup may replace either id or the length through its references and may
// add entities through the fixture; the two texts are what fillet and chamfer answer to the same
// input.
struct Refusal {
    std::string what;
    std::function<void(CornerTest&, SketchEntityId&, SketchEntityId&, double&)> setup;
    std::string fillet, chamfer;
};

TEST_F(CornerTest, RefusalsInCheckOrderChangeNothing) {
    const std::vector<Refusal> cases = {
        {"same id with a zero length",
         [](CornerTest&, SketchEntityId& x, SketchEntityId& y, double& l) {
             // Two faults at once: the text about differing lines shows that the ids are compared
             // before the length.
             y = x;
             l = 0;
         },
         "fillet: the two lines must differ", "chamfer: the two lines must differ"},
        {"zero", [](CornerTest&, SketchEntityId&, SketchEntityId&, double& l) { l = 0; },
         "fillet: radius must be positive", "chamfer: distance must be positive"},
        {"negative", [](CornerTest&, SketchEntityId&, SketchEntityId&, double& l) { l = -1; },
         "fillet: radius must be positive", "chamfer: distance must be positive"},
        {"nan", [](CornerTest&, SketchEntityId&, SketchEntityId&, double& l) { l = kNaN; },
         "fillet: radius must be positive", "chamfer: distance must be positive"},
        {"infinite", [](CornerTest&, SketchEntityId&, SketchEntityId&, double& l) { l = kInf; },
         "fillet: radius must be positive", "chamfer: distance must be positive"},
        {"missing", [](CornerTest&, SketchEntityId&, SketchEntityId& y, double&) { y = SketchEntityId::new_id(); },
         "fillet: missing entity", "chamfer: missing entity"},
        {"a circle",
         [](CornerTest& t, SketchEntityId&, SketchEntityId& y, double&) {
             y = t.add(circle({0, 0}, 1));
         },
         "fillet: both entities must be lines", "chamfer: both entities must be lines"},
        {"ends 1e-7 apart",
         [](CornerTest& t, SketchEntityId&, SketchEntityId& y, double&) {
             // Just beyond the tolerance: the 5e-8 gap in the test above was still taken as a
             // shared corner.
             y = t.add(line({0, 1e-7}, {0, 9}));
         },
         "fillet: the two lines do not share an endpoint", "chamfer: the two lines do not share an endpoint"},
        {"zero-length line",
         [](CornerTest& t, SketchEntityId&, SketchEntityId& y, double&) {
             // Both ends lie on the corner, so the shared-endpoint check passes and the zero
             // length is what stops it.
             y = t.add(line({0, 0}, {0, 0}));
         },
         "fillet: degenerate (zero-length) line", "chamfer: degenerate (zero-length) line"},
        {"folded back",
         [](CornerTest& t, SketchEntityId&, SketchEntityId& y, double&) {
             // The line leaves the corner almost along a, at 1e-5 / 10 = 1e-6 radians, where the
             // tangent length for any ordinary radius would be enormous.
             y = t.add(line({0, 0}, {10, 1e-5}));
         },
         "fillet: corner angle too small for a fillet", "chamfer: corner angle too small for a chamfer"},
        {"straight on",
         [](CornerTest& t, SketchEntityId&, SketchEntityId& y, double&) {
             // Exactly opposite to a, so the lines meet at 180 degrees and there is no corner to
             // cut.
             y = t.add(line({0, 0}, {-10, 0}));
         },
         "fillet: the lines are straight through the corner", "chamfer: the lines are straight through the corner"},
        {"too long", [](CornerTest&, SketchEntityId&, SketchEntityId&, double& l) { l = 10 + 1e-6; },
         "fillet: radius too large for the selected lines", "chamfer: distance too large for the selected lines"},
    };
    for (const Refusal& k : cases) {
        SCOPED_TRACE(k.what);
        // Ids and length start afresh for each case, but the sketch does not: entities added by
        // one setup remain for the later ones.
        SketchEntityId x = a, y = b;
        double length = 2;
        k.setup(*this, x, y, length);
        // Copied after the setup, so that the entity a setup may add is not taken for a change
        // made by the refused call.
        const Sketch before = s;
        auto f = sketch_fillet(s, x, y, length);
        ASSERT_FALSE(f.has_value());
        EXPECT_EQ(f.error().to_string(), k.fillet);
        EXPECT_EQ(s, before);
        auto c = sketch_chamfer(s, x, y, length);
        ASSERT_FALSE(c.has_value());
        EXPECT_EQ(c.error().to_string(), k.chamfer);
        EXPECT_EQ(s, before);
        // The previews have to give the same texts as the edits, with the same prefix, so a user
        // sees one reason either way.
        auto fp = fillet_preview(s, x, y, length);
        ASSERT_FALSE(fp.has_value());
        EXPECT_EQ(fp.error().to_string(), k.fillet);
        auto cp = chamfer_preview(s, x, y, length);
        ASSERT_FALSE(cp.has_value());
        EXPECT_EQ(cp.error().to_string(), k.chamfer);
    }
}

TEST_F(CornerTest, LengthEqualToTheLineIsAcceptedAndTheSmallestPositiveToo) {
    // Taken before the fillet, which trims s; the chamfer further down needs the untouched corner.
    Sketch copy = s;
    auto r = sketch_fillet(s, a, b, 10);  // right angle: tangent length = radius
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
    // A length of exactly 10 uses up the whole line and leaves a with no length at (10, 0). Only
    // more than that is refused, as the 10 + 1e-6 case shows.
    expect_near(geo<Line>(a).end, geo<Line>(a).start, 1e-9);  // trimmed back to its far end
    // The smallest double above zero passes, so the check is for a positive length and sets no
    // minimum.
    auto tiny = sketch_chamfer(copy, a, b, std::numeric_limits<double>::denorm_min());
    EXPECT_TRUE(tiny.has_value());
}

TEST_F(CornerTest, PreviewsWorkOnACopy) {
    const Sketch before = s;
    auto fp = fillet_preview(s, a, b, 2);
    ASSERT_TRUE(fp.has_value()) << fp.error().to_string();
    EXPECT_EQ(s, before);
    // A preview holds the trimmed first line, the trimmed second line and then the new arc or
    // chamfer line, in the order of the arguments.
    expect_near(std::get<Line>((*fp)[0].geo).end, {2, 0});
    expect_near(std::get<Line>((*fp)[1].geo).start, {0, 2});
    expect_near(std::get<Arc>((*fp)[2].geo).center, {2, 2});

    auto cp = chamfer_preview(s, a, b, 3);
    ASSERT_TRUE(cp.has_value()) << cp.error().to_string();
    EXPECT_EQ(s, before);
    expect_near(std::get<Line>((*cp)[2].geo).start, {3, 0});
    expect_near(std::get<Line>((*cp)[2].geo).end, {0, 3});
}

// Equality is by structure: the same alternative, the same references in the same places and the
// same value.
TEST(ConstraintsEqual, ComparesVariantReferencesAndValues) {
    const SketchEntityId x = SketchEntityId::new_id(), y = SketchEntityId::new_id();
    EXPECT_TRUE(constraints_equal(Distance{start(x), end(y), 2}, Distance{start(x), end(y), 2}));
    EXPECT_FALSE(constraints_equal(Distance{start(x), end(y), 2}, Distance{start(x), end(y), 2.5}));
    EXPECT_FALSE(constraints_equal(Distance{start(x), end(y), 2}, HorizontalDistance{start(x), end(y), 2}));
    // The role kind and the entity agree here; the index of the control point alone makes the
    // difference.
    EXPECT_FALSE(constraints_equal(Coincident{{x, PointRole::control(1)}, start(y)},
                                   Coincident{{x, PointRole::control(2)}, start(y)}));
    // Swapped points state the same condition but do not compare equal, so callers must build both
    // relations in the same order.
    EXPECT_FALSE(constraints_equal(Coincident{start(x), start(y)}, Coincident{start(y), start(x)}));
}

}  // namespace
}  // namespace cad::sketch
