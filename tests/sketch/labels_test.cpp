// Relation labels, entity and point names, subject kinds.

#include <gtest/gtest.h>

#include <numbers>

#include "sketch/labels.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;
using Labels = SketchFixture;

// relation_label writes a point as entity/role. Horizontal and Vertical shorten to the entity's
// name when both points are the ends of one line, and list both points otherwise.
TEST_F(Labels, RelationLabels) {
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    SketchEntityId a = add(arc({0, 0}, {1, 0}, {0, 1}));
    SketchEntityId p = add(point({0, 0}));
    SketchEntityId sp = add(spline({{0, 0}, {1, 1}}));
    // This id is not in the sketch. A label has to show "?" in its place and still name the other
    // entity.
    const SketchEntityId gone = SketchEntityId::new_id();
    struct Case {
        Constraint c;
        std::string label;
    };
    // Lengths are stored in millimetres and angles in radians, so pi / 2 reads as 90 degrees. The
    // small values test the rounding in both directions: 0.0006 goes up to 0.001 and 2.0004 goes
    // down to 2.000.
    const std::vector<Case> cases = {
        {Coincident{end(l), start(a)}, "Coincident (Line/end \u2194 Arc/start)"},
        {Horizontal{start(l), end(l)}, "Horizontal (Line)"},
        {Horizontal{start(l), pos(p)}, "Horizontal (Line/start \u2194 Point/position)"},
        {Vertical{start(l), end(l)}, "Vertical (Line)"},
        {Parallel{l, gone}, "Parallel (Line \u2194 ?)"},
        {PointOnCircle{pos(p), a}, "Point on circle (Point/position)"},
        {PointOnLine{{sp, PointRole::control(1)}, l}, "On line (Spline/control point \u2194 Line)"},
        {Midpoint{center(a), l}, "Midpoint (Arc/center \u2194 Line)"},
        {Symmetric{pos(p), end(l), l}, "Symmetric about Line"},
        // Three decimals, correctly rounded, in millimetres.
        {Distance{pos(p), end(l), 25}, "Distance 25.000 mm"},
        {HorizontalDistance{pos(p), end(l), -12.5}, "Horizontal distance -12.500 mm"},
        {VerticalDistance{pos(p), end(l), 0.0006}, "Vertical distance 0.001 mm"},
        {Radius{a, 2.0004}, "Radius 2.000 mm"},
        {Diameter{a, 1e6}, "Diameter 1000000.000 mm"},
        {Angle{l, l, std::numbers::pi / 2}, "Angle 90.000 deg"},
    };
    for (const Case& c : cases) EXPECT_EQ(relation_label(s, c.c), c.label);

    // The relations list reads a point as its role of its entity, never the key-like form.
    const std::vector<Case> shown = {
        {Coincident{end(l), start(a)}, "Coincident (end of Line \u2194 start of Arc)"},
        {Horizontal{start(l), end(l)}, "Horizontal (Line)"},
        {PointOnLine{{sp, PointRole::control(1)}, l}, "On line (control point of Spline \u2194 Line)"},
        {Parallel{l, gone}, "Parallel (Line \u2194 ?)"},
        {Distance{pos(p), end(l), 25}, "Distance 25.000 mm"},
        // Too small for the three decimals: said so, not "0.000"; zero itself reads 0.000.
        {Diameter{a, 0.0001}, "Diameter < 0.001 mm"},
        {HorizontalDistance{pos(p), end(l), -0.0001}, "Horizontal distance > -0.001 mm"},
        {HorizontalDistance{pos(p), end(l), 0}, "Horizontal distance 0.000 mm"},
    };
    // The empty third argument supplies no vertex names, so entities appear by their kind. A
    // non-zero value that would round to 0.000 is shown as a bound on its own side of zero: 0.0001
    // is "< 0.001", while -0.0001 is "> -0.001" because it lies above that number.
    for (const Case& c : shown) EXPECT_EQ(relation_display_label(c.c, s, {}), c.label);

    // The list reads in the part's unit, with the same three decimals; angles stay degrees.
    const std::vector<std::pair<Case, UnitSystem>> in_units = {
        {{Distance{pos(p), end(l), 25.4}, "Distance 1.000 in"}, UnitSystem::Inches},
        {{Radius{a, 0.001}, "Radius < 0.001 in"}, UnitSystem::Inches},
        {{Diameter{a, 12.5}, "Diameter 1.250 cm"}, UnitSystem::Centimeters},
        {{Angle{l, l, std::numbers::pi / 2}, "Angle 90.000 deg"}, UnitSystem::Inches},
    };
    // The constraint values stay in millimetres and are converted for display: 25.4 mm is 1.000 in
    // and 12.5 mm is 1.250 cm. The small-value test applies after conversion, since 0.001 mm is
    // about 0.00004 in and would read as zero.
    for (const auto& [c, units] : in_units) EXPECT_EQ(relation_display_label(c.c, s, {}, units), c.label);
}

// An entry in vertex_links is what turns a Point into a Vertex in labels. A name from the map then
// replaces the word Vertex.
TEST_F(Labels, VertexLinkedEntities) {
    SketchEntityId v = add(point({0, 0}, true));
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    s.vertex_links[v] = VertexRef{};
    ConstraintId c = rel(Coincident{pos(v), start(l)});
    EXPECT_EQ(constraint_label(s, c), "Coincident (Vertex \u2194 Line/start)");
    // The line has an entry here as well, but it has no vertex link, so its label must remain
    // "Line".
    VertexNames names{{v, "Vertex 3 of Extrude1"}, {l, "not used"}};
    EXPECT_EQ(constraint_label_by_id(s, c, names), "Coincident (Vertex 3 of Extrude1 \u2194 Line/start)");
    EXPECT_EQ(entity_label(s, names, l), "Line");
    EXPECT_EQ(entity_kind_name(s, v), "Vertex");
    // An unknown constraint id gives a readable placeholder, so callers can print the result
    // without looking the id up first.
    EXPECT_EQ(constraint_label(s, ConstraintId::new_id()), "(removed constraint)");
}

TEST_F(Labels, KindNamesFollowTheVariantOrder) {
    const std::vector<std::pair<Entity, std::string>> kinds = {
        {text({0, 0}, 1), "Text"},
        {spline({}), "Spline"},
        {point({0, 0}), "Point"},
        {line({0, 0}, {1, 0}), "Line"},
        {circle({0, 0}, 1), "Circle"},
        {arc({0, 0}, {1, 0}, {0, 1}), "Arc"},
        {ellipse({0, 0}, {1, 0}, 1), "Ellipse"},
        {conic({0, 0}, {1, 1}, {2, 0}, 1), "Conic"},
    };
    // Each kind is added and asked for its name, so a name table out of step with the entity
    // variant fails here. The spline has no control points, which shows that the name does not
    // depend on the geometry.
    for (const auto& [e, name] : kinds) EXPECT_EQ(entity_kind_name(s, add(e)), name);
    EXPECT_EQ(entity_kind_name(s, SketchEntityId::new_id()), "?");
}

TEST_F(Labels, SubjectKinds) {
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    SketchEntityId p = add(point({0, 0}));
    ConstraintId on = rel(PointOnLine{pos(p), l});
    ConstraintId sym = rel(Symmetric{pos(p), end(l), l});
    EXPECT_EQ(relation_subject_kinds(s, on).value(), (std::vector<std::string>{"Point", "Line"}));
    // Kinds follow the order of the relation's operands and are not merged when they repeat. The
    // line's end counts as a Point here, because the operand is a point reference rather than the
    // line itself.
    EXPECT_EQ(relation_subject_kinds(s, sym).value(), (std::vector<std::string>{"Point", "Point", "Line"}));
    auto missing = relation_subject_kinds(s, ConstraintId::new_id());
    // An unknown id is reported as an error, which a caller can tell apart from an empty list of
    // kinds.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Relation not found");
}

}  // namespace
}  // namespace cad::sketch
