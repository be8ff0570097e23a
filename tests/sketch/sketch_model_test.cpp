// The sketch values: a new sketch and the points of entities by role.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sketch/sketch.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

// Covers the plain values a sketch is made of: what a new sketch contains, that copies share
// nothing, how point roles compare, which point a role names on each kind of geometry, and how
// dimension values are read and set. Roles get the most attention because ordered containers of
// point references depend on their order. Tests that make a sketch first create seeded ids, so the
// ids drawn are the same on every run.
TEST(SketchModel, NewSketchHoldsOnlyItsOrigin) {
    cad::test::SeededIds ids(11);
    Sketch s = new_sketch();
    ASSERT_EQ(s.entities.size(), 1u);
    // The origin takes the first id drawn from the seed, so the seeded ids must be in place before
    // new_sketch runs.
    EXPECT_EQ(s.origin, SketchEntityId(cad::test::SeededIds::nth(11, 0)));
    const Entity& o = s.entities.at(s.origin);
    EXPECT_EQ(o.geo, (EntityGeo{Point{{0, 0}}}));
    EXPECT_TRUE(o.construction);
    EXPECT_TRUE(o.fixed);
    EXPECT_TRUE(s.constraints.empty());
    EXPECT_FALSE(s.revolve_axis);
    EXPECT_EQ(s.plane_basis, PlaneBasis::Legacy);
    EXPECT_EQ(s.plane_origin, PlaneOrigin::FaceCentroid);
    // The state is empty, not a default verdict, until something solves the sketch.
    EXPECT_FALSE(s.solve_state.state);
}

TEST(SketchModel, CopiesAreIndependent) {
    cad::test::SeededIds ids(12);
    Sketch a = new_sketch();
    a.solve_state.state = FullyConstrained{};
    Sketch b = a;
    // Changes one value inside the entity map and one inside the solve state, so sharing in either
    // place would show up in a.
    std::get<Point>(b.entities.at(b.origin).geo).pos = {1, 1};
    b.solve_state.free_entities.push_back(b.origin);
    EXPECT_EQ(std::get<Point>(a.entities.at(a.origin).geo).pos, (Vec2{0, 0}));
    EXPECT_TRUE(a.solve_state.free_entities.empty());
    EXPECT_EQ(b.solve_state.state, a.solve_state.state);
}

TEST(SketchModel, ControlRolesCompareTheirIndex) {
    EXPECT_EQ(PointRole::control(2), PointRole::control(2));
    EXPECT_NE(PointRole::control(2), PointRole::control(3));
    // A bare Control role means control point 0, so both spellings name the same point and find
    // the same entry in a map.
    EXPECT_EQ(PointRole(PointRoleKind::Control), PointRole::control(0));
    EXPECT_EQ(PointRole::control(4).control_index(), 4u);
    EXPECT_EQ(PointRole(PointRoleKind::End).kind(), PointRoleKind::End);
    EXPECT_LT(PointRole(PointRoleKind::Start), PointRole(PointRoleKind::End));
}

// The role's own comparisons order roles as the variant's do: by kind, then a control point's
// index. Maps and sets of point references (and the order files list them in) depend on it.
TEST(SketchModel, RoleOrderIsTheVariantOrder) {
    std::vector<PointRole> roles;
    // Relies on the enum values running from 0 without gaps in step with kPointRoleNames. The
    // Control kind comes out with index 0.
    for (std::uint8_t k = 0; k < kPointRoleNames.size(); ++k) roles.emplace_back(static_cast<PointRoleKind>(k));
    // Further control points, needed to test that the index decides the order when the kinds are
    // equal.
    for (std::size_t i : {1u, 2u, 7u}) roles.push_back(PointRole::control(i));
    // Takes each pair in both orders, and each role with itself, so less, equal and greater all
    // occur.
    for (const PointRole& a : roles) {
        for (const PointRole& b : roles) {
            // Viewing the role as its base variant picks the standard variant comparison instead
            // of the role's own operators, which gives an independent answer to compare with.
            const auto& va = static_cast<const PointRoleVariant&>(a);
            const auto& vb = static_cast<const PointRoleVariant&>(b);
            SCOPED_TRACE(std::string(kPointRoleNames[a.index()]) + " " + std::to_string(a.control_index()) + " vs " +
                         std::string(kPointRoleNames[b.index()]) + " " + std::to_string(b.control_index()));
            EXPECT_EQ(a == b, va == vb);
            EXPECT_EQ(a <=> b, va <=> vb);
        }
    }
}

struct RoleCase {
    const char* name;
    EntityGeo geo;
    PointRole role;
    // Empty means the geometry has no point for that role, which is an ordinary answer and not an
    // error.
    std::optional<Vec2> expected;
};

TEST(SketchModel, PointsByRole) {
    using K = PointRoleKind;
    // Center, major axis vector, minor radius. The major ends are the center plus and minus (2,
    // 0), the minor ends the center plus and minus (0, 1).
    const Ellipse e{{0, 0}, {2, 0}, 1};
    // A zero major axis gives no direction for the minor one, so the axis points checked fall on
    // the center (3, 4) despite the minor radius of 1.
    const Ellipse flat{{3, 4}, {0, 0}, 1};
    // Control indexes count from 0: on a spline of three points, control 2 is the last one and
    // control 3 has no point. A conic has just control 0, its middle point. The text top is the
    // position raised by the height, 2 + 5 = 7.
    const std::vector<RoleCase> cases = {
        {"text position", Text{{1, 2}, 5, "x"}, K::Position, Vec2{1, 2}},
        {"text top", Text{{1, 2}, 5, "x"}, K::TextTop, Vec2{1, 7}},
        {"point has no text top", Point{{1, 2}}, K::TextTop, std::nullopt},
        {"point position", Point{{1, 2}}, K::Position, Vec2{1, 2}},
        {"empty spline start", Spline{}, K::Start, std::nullopt},
        {"empty spline end", Spline{}, K::End, std::nullopt},
        {"spline end", Spline{{{0, 0}, {1, 1}, {2, 0}}}, K::End, Vec2{2, 0}},
        {"spline control 2", Spline{{{0, 0}, {1, 1}, {2, 0}}}, PointRole::control(2), Vec2{2, 0}},
        {"spline control 3", Spline{{{0, 0}, {1, 1}, {2, 0}}}, PointRole::control(3), std::nullopt},
        {"line end", Line{{0, 0}, {3, 4}}, K::End, Vec2{3, 4}},
        {"line center", Line{{0, 0}, {3, 4}}, K::Center, std::nullopt},
        {"circle center", Circle{{5, 6}, 1}, K::Center, Vec2{5, 6}},
        {"circle start", Circle{{5, 6}, 1}, K::Start, std::nullopt},
        {"arc start", Arc{{0, 0}, {1, 0}, {0, 1}}, K::Start, Vec2{1, 0}},
        {"ellipse major start", e, K::MajorAxisStart, Vec2{-2, 0}},
        {"ellipse major end", e, K::MajorAxisEnd, Vec2{2, 0}},
        {"ellipse minor start", e, K::MinorAxisStart, Vec2{0, -1}},
        {"ellipse minor end", e, K::MinorAxisEnd, Vec2{0, 1}},
        {"ellipse start", e, K::Start, std::nullopt},
        {"flat ellipse major end", flat, K::MajorAxisEnd, Vec2{3, 4}},
        {"flat ellipse minor start", flat, K::MinorAxisStart, Vec2{3, 4}},
        {"conic control 0", Conic{{0, 0}, {1, 2}, {3, 0}, 1}, PointRole::control(0), Vec2{1, 2}},
        {"conic control 1", Conic{{0, 0}, {1, 2}, {3, 0}, 1}, PointRole::control(1), std::nullopt},
        {"conic end", Conic{{0, 0}, {1, 2}, {3, 0}, 1}, K::End, Vec2{3, 0}},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entity_point_by_role(c.geo, c.role), c.expected);
    }
}

TEST(SketchModel, DimensionValues) {
    Constraint d = Distance{{}, {}, 3};
    EXPECT_EQ(dimension_value(d), 3.0);
    // Changes the constraint in place and reports whether it had a value to set; a relation
    // without one, such as Horizontal below, gives false.
    EXPECT_TRUE(set_dimension_value_of(d, 4));
    EXPECT_EQ(std::get<Distance>(d).value, 4.0);
    Constraint h = Horizontal{};
    EXPECT_FALSE(dimension_value(h));
    EXPECT_FALSE(set_dimension_value_of(h, 1));
    EXPECT_FALSE(is_dimension(h));
    EXPECT_TRUE(is_dimension(Constraint{LineDistance{}}));
    EXPECT_FALSE(is_dimension(Constraint{Symmetric{}}));
}

}  // namespace
}  // namespace cad::sketch
