/*
 * Drives the kernel's three split-line operations, by projected sketch, by plane and by
 * silhouette, and checks that they divide faces without changing the solid. A small fixture
 * supplies a block and a circle drawn above it, and successful splits are judged by face count
 * and, for the projection, by volume. Failures are compared by their full message text, so
 * rewording a message breaks these tests. Several refusals use a handle that was never stored,
 * which pins argument checks ahead of the handle lookup.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <limits>

#include "fixtures.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::circle_contour;
using test::ok;
using test::profile_of;
using test::store_box;
using test::store_shape;
using test::volume;

using cad::test::kNaN;

// Returns the first face whose normal leans towards +z, since tests should not depend on how the
// kernel numbers faces. With no such face it returns 0, which a caller cannot tell from a real
// match.
std::uint32_t top_face(OcctKernel& kernel, ShapeHandle h) {
    const TopologyDescription t = ok(kernel.topology(h));
    for (std::uint32_t i = 0; i < t.faces.size(); ++i) {
        if (t.faces[i].normal[2] > 0.5) return i;
    }
    return 0;
}

class SplitLineTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the kernel must stay above the block stored
    // in it.
    OcctKernel kernel;
    ShapeHandle block = store_box(kernel, {0, 0, 0}, {10, 10, 10});
    // The circle lies at z = 20, 10 above the block's top, and spans 3 to 7 in x and y, well
    // inside the face.
    Profile circle = profile_of({circle_contour(5, 5, 2)}, Plane{{0, 0, 20}, {1, 0, 0}, {0, 1, 0}});
};

TEST_F(SplitLineTest, ProjectionDividesTheFace) {
    const ShapeHandle split = ok(kernel.split_line_by_projection(block, {top_face(kernel, block)}, circle, {0, 0, -1}));
    // The circle cuts a disc out of the top face, so 6 faces become 7.
    EXPECT_EQ(ok(kernel.topology(split)).faces.size(), 7u);
    EXPECT_NEAR(volume(kernel, split), 1000, 1e-6);

    const std::size_t before = kernel.stored_shape_count();
    // The block's faces are numbered 0 to 5, so 6 is the first index past the end.
    EXPECT_EQ(kernel.split_line_by_projection(block, {6}, circle, {0, 0, 1}).error().to_string(),
              "operation failed: Split Line: a selected face no longer exists");
    const Profile beside = profile_of({circle_contour(50, 50, 2)}, circle.plane);
    EXPECT_EQ(kernel.split_line_by_projection(block, {top_face(kernel, block)}, beside, {0, 0, 1}).error().to_string(),
              "operation failed: Split Line: the sketch does not project onto the selected faces");
    EXPECT_EQ(kernel.stored_shape_count(), before);

    const struct {
        IndexList faces;
        Profile profile;
        Vec3 direction;
        const char* text;
    } refusals[] = {
        {{0}, circle, {0, 0, 0}, "invalid input: split-line projection direction must be finite and non-zero"},
        {{0}, circle, {kNaN, 0, 1}, "invalid input: split-line projection direction must be finite and non-zero"},
        {{}, circle, {0, 0, 1}, "invalid input: split-line projection requires at least one selected face"},
        {{0}, Profile{}, {0, 0, 1}, "invalid input: split-line projection requires a closed sketch profile"},
        {{0},
         circle,
         {0, 0.002, 1},
         "invalid input: split-line projection currently requires a direction normal to the sketch plane"},
    };
    // Handle 999 is stale, yet each row expects its own argument's message.
    for (const auto& r : refusals) {
        EXPECT_EQ(
            kernel.split_line_by_projection(ShapeHandle(999), r.faces, r.profile, r.direction).error().to_string(),
            r.text);
    }
}

TEST_F(SplitLineTest, PlaneAndSilhouette) {
    const ShapeHandle split = ok(kernel.split_line_by_plane(block, Plane{{0, 0, 4}, {1, 0, 0}, {0, 1, 0}}));
    // The plane z = 4 crosses the four side faces and misses top and bottom: 6 + 4 = 10.
    EXPECT_EQ(ok(kernel.topology(split)).faces.size(), 10u) << "each side face divided in two";
    EXPECT_EQ(kernel.split_line_by_plane(block, Plane{{0, 0, 40}, {1, 0, 0}, {0, 1, 0}}).error().to_string(),
              "operation failed: Split Line: the plane does not cross any face of the body");
    // Equal axes span no plane.
    EXPECT_EQ(kernel.split_line_by_plane(block, Plane{{0, 0, 4}, {1, 0, 0}, {1, 0, 0}}).error().to_string(),
              "invalid input: split-line intersection plane must be finite");

    // Two boxes with a 10 wide gap, both crossed by z = 4, give two solids where one is demanded.
    BRep_Builder builder;
    TopoDS_Compound two;
    builder.MakeCompound(two);
    builder.Add(two, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    builder.Add(two, BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 10, 10, 10).Shape());
    EXPECT_EQ(kernel.split_line_by_plane(store_shape(kernel, two), Plane{{0, 0, 4}, {1, 0, 0}, {0, 1, 0}})
                  .error()
                  .to_string(),
              "operation failed: Split Line: the imprint did not leave exactly one solid");

    const ShapeHandle cylinder = store_shape(kernel, BRepPrimAPI_MakeCylinder(5, 10).Shape());
    auto silhouette = kernel.split_line_by_silhouette(cylinder, {1, 0, 0});
    ASSERT_TRUE(silhouette) << silhouette.error().to_string();
    EXPECT_GT(ok(kernel.topology(*silhouette)).faces.size(), 1u);
    // A zero direction is reported before the stale handle; with a usable direction the same
    // handle is reported as stale.
    EXPECT_EQ(kernel.split_line_by_silhouette(ShapeHandle(999), {0, 0, 0}).error().to_string(),
              "invalid input: split-line silhouette direction must be finite and non-zero");
    EXPECT_EQ(kernel.split_line_by_silhouette(ShapeHandle(999), {0, 0, 1}).error(),
              KernelError::stale_handle(ShapeHandle(999)));
}

}  // namespace
}  // namespace cad
