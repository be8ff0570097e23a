/*
 * Builds solids from profiles with the OCCT kernel and measures them, after checking the bounds
 * and boolean steps on plain shapes. Extrude and revolve are judged by volume, bounds and solid
 * count against values worked out by hand. Contours are combined by nesting depth, so even depth
 * is material and odd depth a hole, whatever their order. Bad arguments are checked for exact
 * texts and for which check comes first, and refused extrusions must leave the kernel's shape
 * store empty.
 */
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <limits>
#include <numbers>

#include "fixtures.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::circle_contour;
using test::distance;
using test::ok;
using test::profile_of;
using test::rect_contour;

using cad::test::kInf;
using cad::test::kNaN;
using cad::test::kPi;

// Bounds come from points sampled on edges. A box is exact because its corners are edge ends,
// while a shape without edges has no bounds at all.
TEST(BuildStepsTest, EdgeSampledBounds) {
    auto box = edge_sampled_bounds(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, (Vec3{0, 0, 0}));
    EXPECT_EQ(box->max, (Vec3{10, 20, 30}));

    auto cyl = edge_sampled_bounds(BRepPrimAPI_MakeCylinder(5, 10).Shape());
    ASSERT_TRUE(cyl);
    // Only x and y depend on where the samples fall on the round edges, so they may miss the true
    // extreme a little. Samples lie on the circle, so they cannot pass the radius by more than
    // rounding.
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(cyl->min[k], -5, 0.01);
        EXPECT_NEAR(cyl->max[k], 5, 0.01);
        EXPECT_GE(cyl->min[k], -5 - 1e-12);
    }
    EXPECT_DOUBLE_EQ(cyl->min[2], 0);
    EXPECT_DOUBLE_EQ(cyl->max[2], 10);

    TopoDS_Compound empty;
    BRep_Builder().MakeCompound(empty);
    EXPECT_FALSE(edge_sampled_bounds(empty));
    // Missing bounds count as infinitely large, not as size zero.
    EXPECT_EQ(sampled_diagonal(std::nullopt), kInf);
}

// Subtracting a block from its equal leaves nothing, and that is reported as an error rather than
// returned as an empty shape. The fuse afterwards reuses the first block, so a refused cut must
// leave its input usable.
TEST(BuildStepsTest, CutOfIdenticalBlocksIsEmpty) {
    TopoDS_Shape a = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    TopoDS_Shape b = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    auto r = cut_shapes(a, b);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              "operation failed: boolean cut produced an empty result: the tool does not intersect the body, or "
              "removes it entirely");
    auto fused = fuse_shapes(a, BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 10, 10, 10).Shape());
    ASSERT_TRUE(fused);
    EXPECT_TRUE(edge_sampled_bounds(*fused));
}

// The test framework builds a new fixture for each test, so the kernel starts with no stored
// shapes and the counts below can be compared with fixed numbers.
class ExtrudeTest : public ::testing::Test {
protected:
    OcctKernel kernel;

    ShapeBounds bounds_of(const Profile& p, ExtrudeParams params) {
        ShapeHandle h = ok(kernel.extrude(p, params));
        ShapeBounds b = ok(kernel.conservative_bounds(h));
        // The bounds are copied out before the handle is released, so repeated calls leave nothing
        // in the store.
        kernel.release_shape(h);
        return b;
    }
};

TEST_F(ExtrudeTest, RectangleDirectionReverseAndSymmetric) {
    const Profile rect = profile_of({rect_contour(0, 0, 4, 2)});
    struct Case {
        ExtrudeParams params;
        double z0, z1;
    };
    // A symmetric extrusion puts half the distance on each side of the plane, 10 giving -5 to 5,
    // which makes the reverse flag irrelevant.
    const Case cases[] = {
        {distance(10), 0, 10},
        {distance(10, true), -10, 0},
        {distance(10, false, true), -5, 5},
        {distance(10, true, true), -5, 5},
    };
    for (const Case& c : cases) {
        ShapeBounds b = bounds_of(rect, c.params);
        EXPECT_NEAR(b.min[2], c.z0, 1e-6);
        EXPECT_NEAR(b.max[2], c.z1, 1e-6);
        EXPECT_NEAR(b.max[0], 4, 1e-6);
    }
    // On a plane facing +x (x_axis = y, y_axis = z) the extrusion goes along +x.
    Profile side = profile_of({rect_contour(0, 0, 4, 2)}, Plane{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // The plane's origin is at x = 1, so a distance of 3 ends at x = 4.
    ShapeBounds b = bounds_of(side, distance(3));
    EXPECT_NEAR(b.min[0], 1, 1e-6);
    EXPECT_NEAR(b.max[0], 4, 1e-6);
}

TEST_F(ExtrudeTest, ArgumentChecksInOrder) {
    struct Case {
        Profile profile;
        double d;
        std::string text;
    };
    const Profile rect = profile_of({rect_contour(0, 0, 1, 1)});
    Profile flat = rect;
    // Equal axes have a zero cross product, so there is no normal to extrude along.
    flat.plane.y_axis = flat.plane.x_axis;
    const std::string positive = "invalid input: extrude distance must be positive";
    // The first case breaks two rules at once, no contours and zero distance, and expects the
    // contour message. That fixes the order of these checks.
    const Case cases[] = {
        {Profile{}, 0, "invalid input: profile has no contours"},
        {rect, 0, positive},
        {rect, -1, positive},
        {rect, kInf, positive},
        {rect, kNaN, positive},
        {flat, 1, "invalid input: profile plane axes are parallel"},
    };
    for (const Case& c : cases) {
        auto r = kernel.extrude(c.profile, distance(c.d));
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().to_string(), c.text);
    }
    EXPECT_EQ(kernel.stored_shape_count(), 0u);
    // A positive subnormal distance passes the check.
    auto tiny = kernel.extrude(rect, distance(std::numeric_limits<double>::denorm_min()));
    // Whether so thin a solid can be built is left open. Only the reason matters: a failure must
    // not come from the distance check.
    if (!tiny) {
        EXPECT_NE(tiny.error().text(), "extrude distance must be positive");
    }
}

// A square with a round hole and a square island in the hole: material, hole, material again.
Profile square_hole_island(std::vector<int> order) {
    // Areas are 400 for the square, 64 pi for the hole and 16 for the island. The values in the
    // order list index this vector and must be 0 to 2.
    std::vector<Contour> all = {rect_contour(-10, -10, 10, 10), circle_contour(0, 0, 8), rect_contour(-2, -2, 2, 2)};
    std::vector<Contour> contours;
    for (int i : order) contours.push_back(all[static_cast<std::size_t>(i)]);
    return profile_of(std::move(contours));
}

TEST_F(ExtrudeTest, IslandInsideHoleSurvivesInAnyOrder) {
    // Height 10 times (400 - 64 pi + 16). Losing the island would give 400 in place of 416.
    const double expected = 10.0 * (416.0 - 64.0 * kPi);
    // The outer square comes first, last and last again, so treating the first contour as the
    // outline would fail. The two solids are the holed square and the island, which do not touch.
    for (const auto& order : std::vector<std::vector<int>>{{0, 1, 2}, {2, 1, 0}, {1, 2, 0}}) {
        ShapeHandle h = ok(kernel.extrude(square_hole_island(order), distance(10)));
        EXPECT_EQ(ok(kernel.solid_count(h)), 2u);
        EXPECT_NEAR(ok(kernel.mass_properties(h)).volume, expected, 1e-6 * expected);
        kernel.release_shape(h);
    }
}

TEST_F(ExtrudeTest, DisjointOutlinesBecomeOneShapeWithTwoSolids) {
    ShapeHandle h = ok(kernel.extrude(profile_of({rect_contour(0, 0, 1, 1), rect_contour(5, 0, 7, 1)}), distance(2)));
    EXPECT_EQ(ok(kernel.solid_count(h)), 2u);
    // Areas 1 and 2 times distance 2 make 6.
    EXPECT_NEAR(ok(kernel.mass_properties(h)).volume, 6.0, 1e-9);
}

// The first contour is fine and the second has a radius of 5e-7, below the 1e-6 limit. The
// segment's own message must arrive unchanged, and nothing from the valid square may stay stored.
TEST_F(ExtrudeTest, SegmentErrorsPassThrough) {
    auto r = kernel.extrude(profile_of({rect_contour(0, 0, 1, 1), circle_contour(0.5, 0.5, 5e-7)}), distance(1));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              "invalid input: circle radius 0.0000005 is below the modelling resolution (must be >= 1e-6 mm)");
    EXPECT_EQ(kernel.stored_shape_count(), 0u);
}

// Inherits the kernel and helper; the separate class only gives the revolve tests their own suite
// name.
class RevolveTest : public ExtrudeTest {};

TEST_F(RevolveTest, FullTurnOfRectangleGivesTube) {
    // Rectangle from r = 2 to 4, height 3, in the XZ plane, turned about Z.
    Profile p = profile_of({rect_contour(2, 0, 4, 3)}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    ShapeHandle h = ok(kernel.revolve(p, {0, 0, 0}, {0, 0, 1}, 2 * kPi));
    EXPECT_NEAR(ok(kernel.mass_properties(h)).volume, kPi * (16 - 4) * 3, 1e-6);
    // Half a turn each way fills opposite halves.
    ShapeHandle pos = ok(kernel.revolve(p, {0, 0, 0}, {0, 0, 1}, kPi));
    ShapeHandle neg = ok(kernel.revolve(p, {0, 0, 0}, {0, 0, 1}, -kPi));
    EXPECT_NEAR(ok(kernel.conservative_bounds(pos)).min[1], 0, 1e-6);
    EXPECT_NEAR(ok(kernel.conservative_bounds(neg)).max[1], 0, 1e-6);
}

// A turn past a full one sweeps the whole solid of revolution, never just the excess: the
// library alone turns 2 pi + 5e-10 into a sliver and 7 radians into a 41-degree wedge.
TEST_F(RevolveTest, MoreThanAFullTurnIsAFullTurn) {
    const Profile p = profile_of({rect_contour(2, 0, 4, 3)}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    const double full = kPi * (16 - 4) * 3;
    // Covers both signs, since a negative angle beyond a full turn must be limited too. The full
    // volume is 36 pi, about 113.1; keeping only the excess of 7 radians would give about 12.9.
    for (const double angle : {2 * kPi + 5e-10, 2 * kPi + 1e-9, 7.0, -2 * kPi - 5e-10, -7.0}) {
        const ShapeHandle h = ok(kernel.revolve(p, {0, 0, 0}, {0, 0, 1}, angle));
        EXPECT_NEAR(ok(kernel.mass_properties(h)).volume, full, 1e-6) << angle;
    }
}

TEST_F(RevolveTest, ArgumentChecks) {
    const Profile p = profile_of({rect_contour(2, 0, 4, 3)}, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    struct Case {
        Profile profile;
        Vec3 dir;
        double angle;
        std::string text;  // empty: accepted
    };
    const std::string degenerate = "invalid input: revolve axis direction is degenerate";
    const std::string nonzero = "invalid input: revolve angle must be nonzero";
    // The limits differ at the edge: a direction of length 1e-9 is accepted, while an angle of
    // 1e-9 is still refused and 2e-9 passes. The first case has a bad axis and angle as well,
    // which shows that the contour check runs first.
    const Case cases[] = {
        {Profile{}, {0, 0, 0}, 0, "invalid input: profile has no contours"},
        {p, {0, 0, 1e-10}, 1, degenerate},
        {p, {0, 0, kNaN}, 1, degenerate},
        {p, {0, 0, 1e-9}, 1, ""},
        {p, {0, 0, 1}, 1e-9, nonzero},
        {p, {0, 0, 1}, -1e-9, nonzero},
        {p, {0, 0, 1}, kInf, nonzero},
        {p, {0, 0, 1}, kNaN, nonzero},
        {p, {0, 0, 1}, 2e-9, ""},
    };
    for (const Case& c : cases) {
        auto r = kernel.revolve(c.profile, {0, 0, 0}, c.dir, c.angle);
        if (c.text.empty()) {
            EXPECT_TRUE(r) << (r ? "" : r.error().to_string());
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().to_string(), c.text);
        }
    }
}

// Contours after the first are holes only where they nest as holes: an island inside a hole and
// a disjoint second region stay material.
TEST_F(RevolveTest, ContoursCombineByNestingDepth) {
    const Plane xz{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The square with its hole and island, moved off the axis to x = 20 .. 40.
    Profile p = square_hole_island({0, 1, 2});
    // Moving by 30 keeps the whole profile on one side of the axis. Lines and circles are the only
    // segment kinds in this profile; another kind would stay where it was.
    for (Contour& c : p.contours) {
        for (CurveSeg& s : c.segments) {
            if (auto* l = std::get_if<CurveSeg::Line>(&s.geo)) {
                // Both ends must move together, or the outline would no longer close.
                l->start[0] += 30;
                l->end[0] += 30;
            } else if (auto* ci = std::get_if<CurveSeg::Circle>(&s.geo)) {
                ci->center[0] += 30;
            }
        }
    }
    p.plane = xz;
    ShapeHandle h = ok(kernel.revolve(p, {0, 0, 0}, {0, 0, 1}, 2 * kPi));
    EXPECT_EQ(ok(kernel.solid_count(h)), 2u);
    // Pappus: every region's area times the path of its centroid (all centroids at x = 30).
    const double area = 416.0 - 64.0 * kPi;
    // The square, hole and island share one center, so a single path length of 2 pi * 30 serves
    // them all: about 214.94 * 188.5 = 40515.
    const double expected = area * 2 * kPi * 30;
    EXPECT_NEAR(ok(kernel.mass_properties(h)).volume, expected, 1e-6 * expected);

    Profile two = profile_of({rect_contour(2, 0, 4, 1), rect_contour(6, 0, 8, 1)}, xz);
    ShapeHandle both = ok(kernel.revolve(two, {0, 0, 0}, {0, 0, 1}, 2 * kPi));
    // Height 1 rings from r = 2 to 4 and 6 to 8 add up to (12 + 28) pi. Had the second been taken
    // as a hole, its 28 pi would be missing.
    EXPECT_NEAR(ok(kernel.mass_properties(both)).volume, kPi * ((16 - 4) + (64 - 36)), 1e-6);
}

}  // namespace
}  // namespace cad
