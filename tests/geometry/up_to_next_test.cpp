/*
 * Checks how far `extrude_up_to_next` carries a square profile into stored blocks, and what it
 * leaves behind in the kernel. Shapes go into the kernel and come back as handles, and the
 * resulting pieces are judged by volume and by their bounds in z. The fixture is built anew for
 * each test, so stored-shape counts start from that test's own kernel. With profiles in an xy
 * plane, `true` sends the sweep towards lower z and `false` towards higher z.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>

#include "fixtures.h"
#include "kernel_shapes.h"

namespace cad {
namespace {

using test::ok;
using test::profile_of;
using test::rect_contour;
using test::store_box;
using test::store_shape;
using test::volume;

Plane xy_at(double z) { return Plane{{0, 0, z}, {1, 0, 0}, {0, 1, 0}}; }

class UpToNextTest : public ::testing::Test {
protected:
    OcctKernel kernel;
    // The square is 10 by 10, so a volume divided by 100 is the depth in z: 4000 means 40 deep.
    const Profile on_top = profile_of({rect_contour(15, 15, 25, 25)}, xy_at(40));
};

// The cavity spans 10 to 30 in x and y and 10 to 20 in z, so its ceiling covers the whole 15 to 25
// profile. From z = 40 the sweep stops there after 20, giving 2000, while the solid block is
// crossed to z = 0 and gives 4000.
TEST_F(UpToNextTest, StopsAtTheCavityCeiling) {
    const ShapeHandle solid = store_box(kernel, {0, 0, 0}, {40, 40, 40});
    const TopoDS_Shape cavity_block = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 40, 40).Shape(),
                                                      BRepPrimAPI_MakeBox(gp_Pnt(10, 10, 10), 20, 20, 10).Shape())
                                          .Shape();
    const ShapeHandle hollow = store_shape(kernel, cavity_block);
    // Counted after both inputs are stored, so the two results alone may raise it.
    const std::size_t before = kernel.stored_shape_count();
    const ShapeHandle through = ok(kernel.extrude_up_to_next(on_top, solid, true));
    EXPECT_NEAR(volume(kernel, through), 4000, 1e-3);
    const ShapeHandle to_ceiling = ok(kernel.extrude_up_to_next(on_top, hollow, true));
    EXPECT_NEAR(volume(kernel, to_ceiling), 2000, 1e-3);
    const ShapeBounds b = ok(kernel.conservative_bounds(to_ceiling));
    EXPECT_NEAR(b.min[2], 20, 1e-6);
    EXPECT_NEAR(b.max[2], 40, 1e-6);
    EXPECT_EQ(kernel.stored_shape_count(), before + 2) << "the sweep and the seed are released";
}

// The profile starts 10 below the block. That gap adds nothing to the piece: the volume is 4000
// and not 5000, and the bounds begin at z = 0.
TEST_F(UpToNextTest, ProfileInFrontOfTheBlock) {
    const ShapeHandle block = store_box(kernel, {0, 0, 0}, {40, 40, 40});
    const Profile below = profile_of({rect_contour(15, 15, 25, 25)}, xy_at(-10));
    const ShapeHandle piece = ok(kernel.extrude_up_to_next(below, block, false));
    EXPECT_NEAR(volume(kernel, piece), 4000, 1e-3);
    const ShapeBounds b = ok(kernel.conservative_bounds(piece));
    EXPECT_NEAR(b.min[2], 0, 1e-6);
    EXPECT_NEAR(b.max[2], 40, 1e-6);
    // Away from the block there is nothing to reach.
    auto away = kernel.extrude_up_to_next(below, block, true);
    ASSERT_FALSE(away);
    EXPECT_EQ(away.error().kind(), KernelError::Kind::OperationFailed);
}

TEST_F(UpToNextTest, RefusalsAndNoLeftovers) {
    const ShapeHandle block = store_box(kernel, {0, 0, 0}, {40, 40, 40});
    const std::size_t before = kernel.stored_shape_count();
    // A torus crossing the sweep is a terminating surface the operation cannot resolve.
    TopoDS_Shape ring = BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(20, 20, 20), gp_Dir(1, 0, 0)), 10, 3).Shape();
    // The ring spans z 7 to 33 and the plate ends at z = 5, so the sweep coming down from 40 meets
    // the torus first.
    const ShapeHandle with_torus =
        store_shape(kernel, BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(40, 40, 5).Shape(), ring).Shape());
    auto torus = kernel.extrude_up_to_next(on_top, with_torus, true);
    ASSERT_FALSE(torus);
    EXPECT_EQ(torus.error().to_string(),
              "operation failed: Up to Next cannot resolve this complex terminating surface; select an explicit end "
              "condition");
    EXPECT_EQ(kernel.extrude_up_to_next(on_top, ShapeHandle(123456), true).error(),
              KernelError::stale_handle(ShapeHandle(123456)));
    EXPECT_EQ(kernel.extrude_up_to_next(Profile{}, block, true).error().to_string(),
              "invalid input: profile has no contours");
    // A profile beside the block: no face covers it.
    auto beside = kernel.extrude_up_to_next(profile_of({rect_contour(100, 100, 110, 110)}, xy_at(40)), block, true);
    ASSERT_FALSE(beside);
    EXPECT_EQ(beside.error().to_string(),
              "operation failed: Up to Next: no forward surface covers the complete profile");
    // The one extra shape is `with_torus`, stored by the test itself. None of the four refused
    // calls may leave anything in the kernel.
    EXPECT_EQ(kernel.stored_shape_count(), before + 1);
}

}  // namespace
}  // namespace cad
