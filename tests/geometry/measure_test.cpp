/*
 * Holds the kernel's measurements to figures worked out by hand: mass properties, solid counts,
 * bounding boxes, least distance and points inside a solid. Most tests build a shape directly with
 * the library, put it into the fixture's kernel through insert, and measure it by the handle they
 * get back. Refusals are compared by their full text, their kind or the handle they carry. The
 * point count and the eigenvalues are free functions, called without going through a kernel.
 */
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "fixtures.h"
#include "geometry/measure.h"
#include "geometry/occt/measure.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {
namespace {

using test::distance;
using test::ok;
using test::profile_of;
using test::rect_contour;

// A fresh fixture is made for each test, so handles and kept boxes never carry over from one test
// to the next.
class MeasureTest : public ::testing::Test {
protected:
    OcctKernel kernel;

    // The lock is held for the insertion alone. In a call such as
    // kernel.mass_properties(insert(c)) it is free again before the measuring starts.
    ShapeHandle insert(const TopoDS_Shape& shape) {
        PoisonGuard lock(occt_process_lock());
        return OcctKernelAccess::insert_shape(kernel, shape);
    }
    ShapeHandle box(double x0, double y0, double z0, double size) {
        return insert(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), size, size, size).Shape());
    }
};

TEST_F(MeasureTest, CentredCube) {
    // The body has to run from -5 to 5 along each axis, the extrusion being centred on the sketch
    // plane, or the centre below would not be 0.
    ShapeHandle h = ok(kernel.extrude(profile_of({rect_contour(-5, -5, 5, 5)}), distance(10, false, true)));
    MassProperties mp = ok(kernel.mass_properties(h));
    EXPECT_NEAR(mp.volume, 1000, 1e-9);
    EXPECT_NEAR(mp.area, 600, 1e-9);
    for (double c : mp.center) EXPECT_NEAR(c, 0, 1e-9);
    // A box's moment about its centre is m(b² + c²)/12. At unit density the mass is the volume, so
    // 1000 * 200 / 12 = 16666.67 on each axis.
    const double moment = 1000.0 * (100 + 100) / 12.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(mp.inertia_at(i, j), i == j ? moment : 0.0, 1e-6) << i << "," << j;
            // Compared exactly: mirrored entries must be the same number, not just close.
            EXPECT_EQ(mp.inertia_at(i, j), mp.inertia_at(j, i));
        }
    }
    for (double e : symmetric3x3_eigenvalues(mp)) EXPECT_NEAR(e, 16666.666666666668, 1e-6);
}

// Bodies bounded by B-splines held to their figures: an ellipse extruded (its edge interpolated
// through points of the ellipse, which the library's fixed Gauss rule read 0.52 % under its
// volume) and a sphere written as B-spline faces (read 0.4 % over its area).
TEST_F(MeasureTest, BodiesOfBSplinesMeasureTheirFigures) {
    constexpr double a = 30, b = 15, h = 10;
    Contour ellipse{{CurveSeg::Ellipse{{10, 5}, {a, 0}, b}}};
    const ShapeHandle prism = ok(kernel.extrude(profile_of({ellipse}), distance(h)));
    // The ellipse's perimeter, summed finely along its angle.
    double perimeter = 0;
    constexpr int kSteps = 100000;
    for (int i = 0; i < kSteps; ++i) {
        // Samples the middle of each step. The speed along the ellipse is smooth and periodic, so
        // the sum's error is far below the 1e-2 allowed for the area.
        const double t = 2 * std::numbers::pi * (i + 0.5) / kSteps;
        perimeter += std::hypot(a * std::sin(t), b * std::cos(t)) * 2 * std::numbers::pi / kSteps;
    }
    const double v = std::numbers::pi * a * b * h;
    MassProperties mp = ok(kernel.mass_properties(prism));
    // An error of 0.52 % would be about 73 here, thousands of times the tolerance.
    EXPECT_NEAR(mp.volume, v, 1e-2);  // 14,137.167
    // Two flat ends of pi * a * b each, and a wall as long as the perimeter and h high.
    EXPECT_NEAR(mp.area, 2 * std::numbers::pi * a * b + perimeter * h, 1e-2);

    BRepBuilderAPI_NurbsConvert spline(BRepPrimAPI_MakeSphere(20).Shape(), Standard_True);
    ASSERT_TRUE(spline.IsDone());
    mp = ok(kernel.mass_properties(insert(spline.Shape())));
    EXPECT_NEAR(mp.volume, 4.0 / 3.0 * std::numbers::pi * 8000, 1e-3);
    // The area is about 5026.5, so an error of 0.4 % would be about 20 against the 0.02 allowed.
    EXPECT_NEAR(mp.area, 4 * std::numbers::pi * 400, 2e-2);
}

TEST_F(MeasureTest, OffDiagonalInertiaOfAnOffsetPair) {
    // Two unit cubes on a diagonal: the product of inertia about the common centre is negative
    // for x and y (both cubes lie where x*y > 0).
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape());
    b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(2, 2, 0), 1, 1, 1).Shape());
    MassProperties mp = ok(kernel.mass_properties(insert(c)));
    EXPECT_NEAR(mp.volume, 2, 1e-9);
    // The cubes' centres are at x = 0.5 and x = 2.5 with equal volumes, which puts the common
    // centre halfway, at 1.5.
    EXPECT_NEAR(mp.center[0], 1.5, 1e-9);
    // Each cube's centre is (+-1, +-1) from the common centre: -sum(m x y) = -2.
    EXPECT_NEAR(mp.inertia_at(0, 1), -2.0, 1e-6);
    // Both cubes have their centre at the same z, so nothing couples x with z.
    EXPECT_NEAR(mp.inertia_at(0, 2), 0.0, 1e-6);
    auto eig = symmetric3x3_eigenvalues(mp);
    // The eigenvalues come in ascending order.
    EXPECT_LE(eig[0], eig[1]);
    EXPECT_LE(eig[1], eig[2]);
    // The trace is kept.
    EXPECT_NEAR(eig[0] + eig[1] + eig[2], mp.inertia_at(0, 0) + mp.inertia_at(1, 1) + mp.inertia_at(2, 2), 1e-9);
}

TEST_F(MeasureTest, CompoundOfSolidAndLooseFace) {
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    b.Add(c, BRepPrimAPI_MakeBox(2, 2, 2).Shape());
    // The last argument closes the polygon, without which the wire would not bound a face.
    BRepBuilderAPI_MakePolygon square(gp_Pnt(10, 0, 0), gp_Pnt(13, 0, 0), gp_Pnt(13, 3, 0), gp_Pnt(10, 3, 0), true);
    b.Add(c, BRepBuilderAPI_MakeFace(square.Wire()).Face());
    MassProperties mp = ok(kernel.mass_properties(insert(c)));
    EXPECT_NEAR(mp.volume, 8, 1e-9);
    // The loose face lies at x from 10 to 13 but has no volume, so the centre stays that of the 2
    // x 2 x 2 box.
    EXPECT_NEAR(mp.center[0], 1, 1e-9);
    // The area does take in the loose face: 6 * 4 for the box and 3 * 3 for the square.
    EXPECT_NEAR(mp.area, 24 + 9, 1e-9);
}

TEST_F(MeasureTest, SolidCount) {
    TopoDS_Shape solid = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    BRep_Builder b;
    TopoDS_Compound twice;
    b.MakeCompound(twice);
    b.Add(twice, solid);
    b.Add(twice, solid);
    // The compound holds the same solid twice, and it is counted once.
    EXPECT_EQ(ok(kernel.solid_count(insert(twice))), 1u);
    EXPECT_EQ(ok(kernel.solid_count(insert(solid))), 1u);
    TopExp_Explorer shells(solid, TopAbs_SHELL);
    // The box's shell taken out of its solid is a closed surface but no solid, so the count is 0
    // and not an error.
    EXPECT_EQ(ok(kernel.solid_count(insert(shells.Current()))), 0u);
}

TEST_F(MeasureTest, ConservativeBounds) {
    ShapeBounds bb = ok(kernel.conservative_bounds(box(0, 0, 0, 10)));
    for (int k = 0; k < 3; ++k) {
        // The box may stand off outwards by up to 1e-6 but must never cut into the body, hence a
        // one-sided test on each side.
        EXPECT_LE(bb.min[k], 0);
        EXPECT_GE(bb.min[k], -1e-6);
        EXPECT_GE(bb.max[k], 10);
        EXPECT_LE(bb.max[k], 10 + 1e-6);
    }
    TopoDS_Compound empty;
    BRep_Builder().MakeCompound(empty);
    EXPECT_EQ(kernel.conservative_bounds(insert(empty)).error().to_string(),
              "operation failed: conservative bounds: empty shape failed");
    // A shape with nothing in it at all is told apart from a compound without members, and each
    // has its own text.
    EXPECT_EQ(kernel.conservative_bounds(insert(TopoDS_Shape())).error().to_string(),
              "operation failed: conservative bounds: null shape failed");
}

// The exact box is the solid's own, where the conservative one stands off on the control points
// of a curved face (a torus of radius 35 reads 37.9) and the tolerances; its refusals read as
// the conservative box's.
TEST_F(MeasureTest, ExactBoundsAreTheSolidsOwn) {
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        Vec3 min;
        Vec3 max;
    };
    // The main direction is x, so the torus and the cylinder built on it turn about the x axis.
    const gp_Ax2 along_x(gp_Pnt(0, 0, 0), gp::DX());
    // A torus reaches its two radii added together: 30 + 5 = 35 across and 5 along its axis. The
    // three-quarter one still passes through all four quarter points of its circle, so it reaches
    // 15 + 5 = 20 both ways in y and z.
    const std::vector<Case> cases = {
        {"torus", BRepPrimAPI_MakeTorus(30, 5).Shape(), {-35, -35, -5}, {35, 35, 5}},
        {"three quarters of a torus",
         BRepPrimAPI_MakeTorus(along_x, 15, 5, 1.5 * std::numbers::pi).Shape(),
         {-5, -20, -20},
         {5, 20, 20}},
        {"cylinder on its side", BRepPrimAPI_MakeCylinder(along_x, 20, 100).Shape(), {0, -20, -20}, {100, 20, 20}},
        {"box", BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 10, 20, 30).Shape(), {1, 2, 3}, {11, 22, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeHandle h = insert(c.shape);
        const ShapeBounds exact = ok(kernel.exact_bounds(h));
        const ShapeBounds conservative = ok(kernel.conservative_bounds(h));
        for (int k = 0; k < 3; ++k) {
            // The library's search of a curved face stops within 1e-7 of the extremum.
            EXPECT_NEAR(exact.min[k], c.min[k], 2e-7) << k;
            EXPECT_NEAR(exact.max[k], c.max[k], 2e-7) << k;
            // No tolerance here: the conservative box must contain the exact one.
            EXPECT_LE(conservative.min[k], exact.min[k]) << k;
            EXPECT_GE(conservative.max[k], exact.max[k]) << k;
        }
    }
    // The true extent is 35, so this shows that the two boxes really differ and the exact test
    // above is not met by the conservative figure.
    EXPECT_GT(ok(kernel.conservative_bounds(insert(cases[0].shape))).max[0], 37) << "control points";
    TopoDS_Compound empty;
    BRep_Builder().MakeCompound(empty);
    EXPECT_EQ(kernel.exact_bounds(insert(empty)).error().to_string(),
              "operation failed: exact bounds: empty shape failed");
    EXPECT_EQ(kernel.exact_bounds(insert(TopoDS_Shape())).error().to_string(),
              "operation failed: exact bounds: null shape failed");
}

// The box is kept with the shape after the first request: asked again it is the same, it is
// each shape's own, and it goes with the shape.
TEST_F(MeasureTest, ConservativeBoundsAreKeptPerShapeUntilReleased) {
    const ShapeHandle small = box(0, 0, 0, 10);
    const ShapeHandle large = box(5, 5, 5, 20);
    const ShapeBounds first = ok(kernel.conservative_bounds(small));
    // Equal to the last bit, as the answer is the kept box.
    EXPECT_EQ(ok(kernel.conservative_bounds(small)), first);
    const ShapeBounds other = ok(kernel.conservative_bounds(large));
    // The larger cube runs from 5 to 25, so a box kept for the smaller one could not pass.
    EXPECT_GE(other.max[0], 25);
    EXPECT_LE(other.min[0], 5);
    EXPECT_GE(other.min[0], 5 - 1e-6);
    EXPECT_EQ(ok(kernel.conservative_bounds(small)), first);
    kernel.release_shape(small);
    // A kept box must not outlive its shape: after the release the handle is refused as stale,
    // while the other shape's box stays as it was.
    EXPECT_EQ(kernel.conservative_bounds(small).error().kind(), KernelError::Kind::StaleShapeHandle);
    EXPECT_EQ(ok(kernel.conservative_bounds(large)), other);
}

TEST_F(MeasureTest, MinimumDistance) {
    ShapeHandle a = box(0, 0, 0, 10);
    ShapeHandle b = box(15, 0, 0, 10);
    ShapeDistance d = ok(kernel.minimum_distance(a, b));
    EXPECT_NEAR(d.distance, 5, 1e-9);
    EXPECT_NEAR(d.point_a[0], 10, 1e-9);
    EXPECT_NEAR(d.point_b[0], 15, 1e-9);
    // This cube runs from 5 to 15 and overlaps the first, and overlapping solids are at distance
    // 0, not a negative depth.
    EXPECT_NEAR(ok(kernel.minimum_distance(a, box(5, 5, 5, 10))).distance, 0, 1e-9);

    const ShapeHandle stale1(900), stale2(901);
    EXPECT_EQ(kernel.minimum_distance(a, stale2).error().handle(), stale2);
    // With both handles stale, the error names the first argument.
    EXPECT_EQ(kernel.minimum_distance(stale1, stale2).error().handle(), stale1);
    EXPECT_EQ(kernel.minimum_distance(a, insert(TopoDS_Shape())).error().to_string(),
              "operation failed: minimum distance: null shape failed");
}

TEST_F(MeasureTest, CountPointsInsideSolid) {
    TopoDS_Shape solid = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    // count_points_inside_solid is called on the bare shape, so the test holds the process lock
    // itself, to its end.
    PoisonGuard lock(occt_process_lock());
    // Two complete triples and a stray value; the second point lies on the surface.
    auto n = count_points_inside_solid(solid, {5, 5, 5, 10, 5, 5, 7}, 1e-6);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 1u);
    // Two values make no complete point, which gives a count of 0 and no error.
    EXPECT_EQ(count_points_inside_solid(solid, {5, 5}, 1e-6), 0u);
    // The third point has x = 20, outside the box, so two of three count.
    EXPECT_EQ(count_points_inside_solid(solid, {1, 1, 1, 2, 2, 2, 20, 2, 2}, 1e-6), 2u);
}

TEST(EigenvaluesTest, NearlyDiagonalAndGeneral) {
    MassProperties mp;
    mp.inertia = {3, 1e-16, 0, 1e-16, 1, 0, 0, 0, 2};
    // Compared exactly: off-diagonal entries of 1e-16 must leave the diagonal values untouched,
    // only sorted.
    EXPECT_EQ(symmetric3x3_eigenvalues(mp), (std::array<double, 3>{1, 2, 3}));
    // [[2, 1, 0], [1, 2, 0], [0, 0, 5]] has eigenvalues 1, 3, 5; only the upper triangle is read.
    mp.inertia = {2, 1, 0, 99, 2, 0, 99, 99, 5};
    auto e = symmetric3x3_eigenvalues(mp);
    EXPECT_NEAR(e[0], 1, 1e-12);
    EXPECT_NEAR(e[1], 3, 1e-12);
    EXPECT_NEAR(e[2], 5, 1e-12);
    // A NaN on the diagonal must not upset the sorting: the finite values come first in order and
    // the NaN goes last.
    mp.inertia = {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 1, 0, 0, 0, -1};
    e = symmetric3x3_eigenvalues(mp);
    EXPECT_EQ(e[0], -1);
    EXPECT_EQ(e[1], 1);
    EXPECT_TRUE(std::isnan(e[2]));
}

}  // namespace
}  // namespace cad
