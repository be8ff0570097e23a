// Relation subjects, their rewriting, and the refusals on ellipses and conics.

#include <gtest/gtest.h>

#include "sketch/constraint_refs.h"
#include "sketch_test_util.h"
#include "support/entity_id_pairs.h"

namespace cad::sketch {
namespace {

using namespace test;

// Subjects come in the order of the relation's fields, points with their role and whole entities
// as bare ids. The id list drops the roles.
TEST(ConstraintRefs, SubjectsInOrder) {
    const SketchEntityId a(cad::test::SeededIds::nth(4, 0));
    const SketchEntityId b(cad::test::SeededIds::nth(4, 1));
    const SketchEntityId c(cad::test::SeededIds::nth(4, 2));
    EXPECT_EQ(constraint_point_refs(Symmetric{pos(a), end(b), c}), (std::vector<RelationSubject>{pos(a), end(b), c}));
    EXPECT_EQ(constraint_point_refs(Radius{a, 1}), std::vector<RelationSubject>{a});
    EXPECT_EQ(constraint_point_refs(PointOnLine{pos(a), b}), (std::vector<RelationSubject>{pos(a), b}));
    // Both ends belong to one line, and its id is listed twice: duplicates are kept so that
    // positions still match the subjects.
    EXPECT_EQ(constraint_entity_ids(Coincident{start(a), end(a)}), (std::vector<SketchEntityId>{a, a}));
    EXPECT_EQ(constraint_entity_ids(Symmetric{pos(a), end(b), c}), (std::vector<SketchEntityId>{a, b, c}));
    EXPECT_EQ(constraint_entity_ids(Angle{b, a, 1}), (std::vector<SketchEntityId>{b, a}));
}

// New subjects replace the old ones by position, and a value such as the 7.5 is carried over. The
// list must have the same length and the same kind, point or entity, at each place; otherwise the
// result is empty.
TEST(ConstraintRefs, RewritingSubjects) {
    const SketchEntityId a(cad::test::SeededIds::nth(4, 0));
    const SketchEntityId b(cad::test::SeededIds::nth(4, 1));
    const Constraint d = Distance{start(a), end(b), 7.5};
    EXPECT_EQ(constraint_with_refs(d, constraint_point_refs(d)), d);
    EXPECT_EQ(constraint_with_refs(d, {end(b), start(a)}), (Constraint{Distance{end(b), start(a), 7.5}}));
    EXPECT_FALSE(constraint_with_refs(d, {start(a)}));
    // The count is right, but a whole entity stands where Distance needs a point; the Parallel
    // below has the opposite mismatch.
    EXPECT_FALSE(constraint_with_refs(d, {start(a), b}));
    EXPECT_FALSE(constraint_with_refs(Parallel{a, b}, {a, pos(b)}));
    EXPECT_EQ(constraint_with_refs(Radius{a, 3}, {b}), (Constraint{Radius{b, 3}}));
}

// Default-made relations are enough, since the names asked for here do not depend on subjects or
// values. The wording is not always the type name split into words: PointOnLine reads "On line".
TEST(ConstraintRefs, DisplayNames) {
    EXPECT_EQ(constraint_display_name(Constraint{PointOnCircle{}}), "Point on circle");
    EXPECT_EQ(constraint_display_name(Constraint{PointOnLine{}}), "On line");
    EXPECT_EQ(constraint_display_name(Constraint{LineDistance{}}), "Line distance");
    EXPECT_EQ(constraint_display_name(Constraint{VerticalDistance{}}), "Vertical distance");
    EXPECT_EQ(constraint_display_name(Constraint{Angle{}}), "Angle");
}

// One entity of each kind the checks tell apart, apart from text, which KindPhrases adds itself.
// check() passes the relation directly with the entity map, so nothing is added to the sketch; an
// empty result means accepted, a string is the reason for refusing.
struct Check : SketchFixture {
    SketchEntityId l, c, a, e, k, p, sp;
    void SetUp() override {
        l = add(line({0, 0}, {1, 0}));
        c = add(circle({0, 0}, 1));
        a = add(arc({0, 0}, {1, 0}, {0, 1}));
        e = add(ellipse({0, 0}, {2, 0}, 1));
        k = add(conic({0, 0}, {1, 1}, {2, 0}, 1));
        p = add(point({0, 0}));
        sp = add(spline({{0, 0}, {1, 1}}));
    }
    std::optional<std::string> check(const Constraint& r) { return check_constraint_geometry(r, s.entities); }
};

// Fitting is a matter of entity kinds, not of coordinates: the line runs through the circle's
// centre and so is not tangent to it, yet Tangent{l, c} passes.
TEST_F(Check, RelationsThatFit) {
    const SketchEntityId gone = SketchEntityId::new_id();
    // Pairs without an ellipse or conic pass even where they make little sense, such as
    // Concentric{l, c}. Parallel with a missing entity passes too; dangling_constraint_id is what
    // reports missing subjects. Control point 0 is accepted on the conic, while Refusals shows
    // that 1 does not exist.
    for (const Constraint& r : std::vector<Constraint>{
             Tangent{l, e}, Tangent{e, l}, Tangent{l, c}, Concentric{l, c}, Concentric{e, c}, Equal{l, sp},
             Coincident{center(e), {e, PointRoleKind::MajorAxisEnd}}, Coincident{{k, PointRole::control(0)}, pos(p)},
             PointOnCurve{pos(p), e}, PointOnCircle{pos(p), a}, Parallel{l, gone}, Radius{c, 1},
             Symmetric{pos(p), pos(p), l}}) {
        // The name table is read by the variant's index, so its order has to follow the order of
        // the alternatives in Constraint.
        SCOPED_TRACE(kConstraintNames[r.index()]);
        EXPECT_EQ(check(r), std::nullopt);
    }
}

TEST_F(Check, Refusals) {
    const SketchEntityId gone = SketchEntityId::new_id();
    struct Case {
        Constraint r;
        std::string text;
    };
    // The texts are compared in full, including articles and advice. Both orders of ellipse and
    // circle give the same Tangent text, and Concentric names the entity without a centre whether
    // it stands first or second. A missing entity is refused by PointOnCurve, unlike by Parallel
    // above.
    const std::vector<Case> cases = {
        {Coincident{start(e), pos(p)}, "An ellipse has no start point"},
        {Distance{pos(p), {k, PointRole::control(1)}, 1}, "A conic has no such control point"},
        {Parallel{l, k}, "Parallel needs two lines; a conic has no straight direction"},
        {Angle{e, l, 1}, "Angle needs two lines; an ellipse has no straight direction"},
        {Tangent{e, c},
         "Tangent between an ellipse and a circle is not supported; only a line can be tangent to an ellipse"},
        {Tangent{c, e},
         "Tangent between an ellipse and a circle is not supported; only a line can be tangent to an ellipse"},
        {Tangent{k, l}, "Tangent to a conic is not supported; only a line can be tangent to an ellipse"},
        {Equal{e, k}, "Equal is not supported for ellipses; dimension the major and minor radii instead"},
        {Equal{l, k}, "Equal is not supported for conics; a conic has no single length or radius"},
        {Concentric{c, k}, "A conic has no center, so it cannot be concentric"},
        {Concentric{e, l}, "Concentric needs circles, arcs or ellipses; a line has no center"},
        {Concentric{p, e}, "Concentric needs circles, arcs or ellipses; a point has no center"},
        {PointOnCircle{pos(p), e}, "Point on circle needs a circle or arc; use Point on curve for an ellipse"},
        {PointOnCurve{center(e), e}, "A curve's own point cannot be held on the same curve"},
        {PointOnCurve{pos(p), gone},
         "Point on curve supports ellipses and conics; use On line or Point on circle for a missing entity"},
        {PointOnCurve{pos(p), a},
         "Point on curve supports ellipses and conics; use On line or Point on circle for an arc"},
        {PointOnLine{pos(p), k}, "On line needs a line; use Point on curve to hold a point on a conic"},
        {Midpoint{pos(p), e}, "Midpoint needs a line; use Point on curve to hold a point on an ellipse"},
        {Symmetric{pos(p), pos(p), e}, "Symmetric needs a line to mirror about, not an ellipse"},
        {Radius{e, 1},
         "Radius does not apply to an ellipse, which has two radii; dimension from its center to a major or minor axis "
         "point instead"},
        {Diameter{k, 1}, "Diameter does not apply to a conic, which has no radius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the optional itself makes a relation that was wrongly accepted fail here,
        // without reading an empty value.
        EXPECT_EQ(check(c.r), c.text);
    }
}

// The phrases bring their own article, so messages can insert them as they are; "text" takes none.
// A missing id still gets a phrase, but does not count as an ellipse or conic.
TEST_F(Check, KindPhrases) {
    EXPECT_EQ(entity_kind_phrase(s.entities, add(text({0, 0}, 1))), "text");
    EXPECT_EQ(entity_kind_phrase(s.entities, sp), "a spline");
    EXPECT_EQ(entity_kind_phrase(s.entities, a), "an arc");
    EXPECT_EQ(entity_kind_phrase(s.entities, SketchEntityId::new_id()), "a missing entity");
    EXPECT_TRUE(is_ellipse_or_conic(s.entities, k));
    EXPECT_FALSE(is_ellipse_or_conic(s.entities, SketchEntityId::new_id()));
}

TEST(ConstraintFilters, DanglingAndWithinSet) {
    const SketchEntityId a(cad::test::SeededIds::nth(4, 0));
    const SketchEntityId b(cad::test::SeededIds::nth(4, 1));
    const ConstraintId id(cad::test::SeededIds::nth(4, 2));
    EntityMap none;
    EntityMap one{{a, line({0, 0}, {1, 0})}};
    EXPECT_EQ(dangling_constraint_id(none, id, Parallel{a, b}), id);
    // One missing subject is enough: a is in the map, b is not, and the relation's own id comes
    // back.
    EXPECT_EQ(dangling_constraint_id(one, id, Parallel{a, b}), id);
    EXPECT_EQ(dangling_constraint_id(one, id, Horizontal{start(a), end(a)}), std::nullopt);
    // A relation is within a set when the set holds all its entities, so Parallel{a, b} is outside
    // {a}.
    EXPECT_FALSE(constraint_within_set({}, Radius{a, 1}));
    EXPECT_TRUE(constraint_within_set({a}, Radius{a, 1}));
    EXPECT_FALSE(constraint_within_set({a}, Parallel{a, b}));
    std::map<SketchEntityId, SketchEntityId> m1{{a, b}}, m2{{b, a}};
    // The first id is looked up in the first map and the second in the second: a gives b, and b
    // gives a. For {b, b} the first map has no entry, and half a pair is not returned.
    EXPECT_EQ(map_id_pair(m1, m2, {a, b}), std::make_pair(b, a));
    EXPECT_FALSE(map_id_pair(m1, m2, {b, b}));
}

}  // namespace
}  // namespace cad::sketch
