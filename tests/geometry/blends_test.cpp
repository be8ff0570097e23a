/*
 * Runs fillets, variable fillets and chamfers through the kernel and checks both what it refuses,
 * by exact message, and how much volume a blend takes off a cube of side 10. Together the refusal
 * tests pin an order: arguments first, then the shape handle, and a blend's size before its edge
 * indices. The last test goes beneath the kernel and calls the chamfer helper on raw library
 * shapes, reading its status number.
 */
#include <gtest/gtest.h>

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <limits>
#include <numbers>

#include "fixtures.h"
#include "geometry/occt/chamfer_edge.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::ok;
using test::store_cube;
using test::store_shape;
using test::volume;

using cad::test::kInf;
using cad::test::kNaN;
using cad::test::kPi;

// The kernel must be declared before the cube, as members are initialised in that order and the
// cube is stored in the kernel.
class BlendTest : public ::testing::Test {
protected:
    OcctKernel kernel;
    ShapeHandle cube = store_cube(kernel);
};

TEST_F(BlendTest, ArgumentChecksComeBeforeTheLookUp) {
    // No shape has this handle. An argument message in spite of it shows that the arguments were
    // looked at first; only the last case, with sound arguments, gets as far as the handle.
    const ShapeHandle stale(9999);
    struct Case {
        KernelResult<ShapeHandle> result;
        std::string text;
    };
    // The radii probe the edges of "positive": -0.0 equals zero, NaN fails every ordered
    // comparison, and infinity is above zero yet refused. The chamfer with no edges and distance 0
    // has two faults, and the distance is the one reported.
    const Case cases[] = {
        {kernel.fillet(stale, {}, {}), "invalid input: fillet requires at least one edge"},
        {kernel.fillet(stale, {0, 1}, {1}), "invalid input: fillet radii count (1) must match edge count (2)"},
        {kernel.fillet(stale, {0}, {-0.0}), "invalid input: fillet radius must be positive"},
        {kernel.fillet(stale, {0}, {kNaN}), "invalid input: fillet radius must be positive"},
        {kernel.fillet(stale, {0}, {kInf}), "invalid input: fillet radius must be positive"},
        {kernel.variable_fillet(stale, {0}, {1}, {}),
         "invalid input: fillet radii counts (1 start, 0 end) must match edge count (1)"},
        {kernel.variable_fillet(stale, {0}, {1}, {-1}), "invalid input: fillet radius must be positive"},
        {kernel.chamfer(stale, {}, 0), "invalid input: chamfer distance must be positive"},
        {kernel.chamfer(stale, {}, 1), "invalid input: chamfer requires at least one edge"},
        {kernel.chamfer_distance_angle(stale, {0}, 1, kPi / 2),
         "invalid input: chamfer angle must be strictly between 0 and 90 degrees"},
        {kernel.chamfer_distance_angle(stale, {0}, 1, 0),
         "invalid input: chamfer angle must be strictly between 0 and 90 degrees"},
        {kernel.fillet(stale, {0}, {1}), "stale shape handle ShapeHandle(9999)"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error().to_string(), c.text);
    }
    EXPECT_GT(std::numeric_limits<double>::denorm_min(), 0.0);
}

TEST_F(BlendTest, SizeAndIndexChecks) {
    // Counted before the refusals, to show at the end that none of them left a shape in the store.
    const std::size_t before = kernel.stored_shape_count();
    // Index and radius are both out of bounds here, and the radius is reported. The diagonal is 10
    // * √3 = 17.321.
    auto big = kernel.fillet(cube, {99}, {100});
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().to_string(),
              "operation failed: fillet radius 100 exceeds the shape's bounding diagonal (17.321); infeasible");
    EXPECT_EQ(kernel.chamfer(cube, {0}, 20).error().to_string(),
              "operation failed: chamfer distance 20 exceeds the shape's bounding diagonal (17.321); infeasible");
    // Distance 10 would fit, but the other leg is 10 * tan(1.2) = 25.722, so the derived leg is
    // held to the limit too.
    EXPECT_EQ(kernel.chamfer_distance_angle(cube, {0}, 10, 1.2).error().to_string(),
              "operation failed: chamfer leg 25.722 exceeds the shape's bounding diagonal (17.321); infeasible");
    // Indices are zero-based: 11 is the cube's last edge, so the message names 12.
    EXPECT_EQ(kernel.fillet(cube, {11, 12}, {1, 1}).error().to_string(),
              "invalid input: edge index 12 out of range (shape has 12 edges)");
    EXPECT_EQ(kernel.chamfer(cube, {12}, 1).error().to_string(),
              "invalid input: edge index 12 out of range (shape has 12 edges)");
    EXPECT_EQ(kernel.stored_shape_count(), before);
}

TEST_F(BlendTest, BlendsOfOneCubeEdge) {
    const double r = 2;
    // A rounded square edge loses the square r² less a quarter disc, along its length of 10: 4 *
    // 0.2146 * 10 = 8.58.
    const double fillet_loss = r * r * (1 - kPi / 4) * 10;
    EXPECT_NEAR(volume(kernel, ok(kernel.fillet(cube, {0}, {r}))), 1000 - fillet_loss, 1e-3);
    EXPECT_NEAR(volume(kernel, ok(kernel.variable_fillet(cube, {0}, {r}, {r}))), 1000 - fillet_loss, 1e-3);
    // A radius growing from 1 to 3 must take off something, but less than a constant 3 would
    // (19.31), so the volume lies between 980.69 and 1000.
    const double variable = volume(kernel, ok(kernel.variable_fillet(cube, {0}, {1}, {3})));
    EXPECT_LT(variable, 1000);
    EXPECT_GT(variable, 1000 - 9 * (1 - kPi / 4) * 10);
    EXPECT_NEAR(volume(kernel, ok(kernel.chamfer(cube, {0}, 2))), 1000 - 2 * 10, 1e-6);
    // Distance 2 on one face and 2·tan(π/3) on the other.
    EXPECT_NEAR(volume(kernel, ok(kernel.chamfer_distance_angle(cube, {0}, 2, kPi / 3))),
                1000 - 0.5 * 2 * 2 * std::tan(kPi / 3) * 10, 1e-6);
    // Radius 6 is below the diagonal, so the size check does not stop it. Either outcome is
    // accepted, but a refusal must carry this message.
    auto fails = kernel.fillet(cube, {0, 1, 2, 3}, {4.9, 4.9, 4.9, 6});
    if (!fails) {
        EXPECT_EQ(fails.error().to_string(),
                  "operation failed: fillet failed: radius infeasible for the selected edges");
    }
}

TEST(ChamferEdgeTest, StatusByFacesOfTheEdge) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(5, 10).Shape();
    // These maps count from 1 and hold an edge shared by two faces once.
    TopTools_IndexedMapOfShape box_edges, cylinder_edges;
    TopExp::MapShapes(box, TopAbs_EDGE, box_edges);
    TopExp::MapShapes(cylinder, TopAbs_EDGE, cylinder_edges);

    BRepFilletAPI_MakeChamfer on_box(box);
    EXPECT_EQ(chamfer_edge_two_distances(on_box, 1, 2, TopoDS::Edge(box_edges(1)), box, false), 2);
    EXPECT_EQ(on_box.NbContours(), 1);
    // An edge of the cylinder borders no face of the box, which gives status 0 and leaves the
    // contour from the call before as the only one.
    EXPECT_EQ(chamfer_edge_two_distances(on_box, 1, 2, TopoDS::Edge(cylinder_edges(1)), box, false), 0);
    EXPECT_EQ(on_box.NbContours(), 1) << "nothing added for a foreign edge";

    int seams = 0;
    for (int i = 1; i <= cylinder_edges.Extent(); ++i) {
        // A new maker for each edge keeps one edge's contour from affecting the next one's status.
        BRepFilletAPI_MakeChamfer on_cylinder(cylinder);
        if (chamfer_edge_two_distances(on_cylinder, 1, 1, TopoDS::Edge(cylinder_edges(i)), cylinder, false) == 1) {
            ++seams;
        }
    }
    // Of the cylinder's three edges, the two rims each join two faces; the seam has the side face
    // on both sides, so it alone gives status 1.
    EXPECT_EQ(seams, 1);
}

}  // namespace
}  // namespace cad
