// The distance from a point to one face of a body: to a plane within its bounds (the nearest
// point on its edge when the point lies beyond them), to a cylinder's surface, and the refusals
// for a face index past the body's faces, a handle the store no longer holds and a kernel that
// does not measure faces.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "geometry/null_kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"

namespace cad {
namespace {

using test::distance;
using test::ok;
using test::profile_of;

std::uint32_t face_of(OcctKernel& kernel, ShapeHandle body, SurfaceKind kind, Vec3 normal = {0, 0, 0}) {
    const TopologyDescription topology = ok(kernel.topology(body));
    for (std::uint32_t i = 0; i < topology.faces.size(); ++i) {
        const FaceInfo& f = topology.faces[i];
        if (f.surface == kind && (kind != SurfaceKind::Plane || norm(f.normal - normal) < 1e-9)) return i;
    }
    ADD_FAILURE() << "no such face";
    return 0;
}

TEST(PointFaceDistance, PlanesAndCylinders) {
    OcctKernel kernel;
    const OwnedShape block(kernel, ok(kernel.extrude(profile_of({test::rect_contour(0, 0, 20, 10)}), distance(5))));
    const std::uint32_t top = face_of(kernel, block.get(), SurfaceKind::Plane, {0, 0, 1});
    EXPECT_NEAR(ok(kernel.point_face_distance(block.get(), top, {5, 5, 12})), 7.0, 1e-9);
    // Beyond the face's bounds the nearest point is on its edge, not on its plane.
    EXPECT_NEAR(ok(kernel.point_face_distance(block.get(), top, {23, 5, 9})), 5.0, 1e-9);

    const OwnedShape rod(kernel, ok(kernel.extrude(profile_of({test::circle_contour(0, 0, 5)}), distance(10))));
    const std::uint32_t side = face_of(kernel, rod.get(), SurfaceKind::Cylinder);
    EXPECT_NEAR(ok(kernel.point_face_distance(rod.get(), side, {20, 0, 4})), 15.0, 1e-7);
    EXPECT_NEAR(ok(kernel.point_face_distance(rod.get(), side, {1, 2, 6})), 5.0 - std::hypot(1.0, 2.0), 1e-7);
}

TEST(PointFaceDistance, Refusals) {
    OcctKernel kernel;
    const OwnedShape block(kernel, ok(kernel.extrude(profile_of({test::rect_contour(0, 0, 20, 10)}), distance(5))));
    EXPECT_EQ(kernel.point_face_distance(block.get(), 6, {0, 0, 0}).error().to_string(),
              "invalid input: face index 6 out of range (shape has 6 faces)");
    EXPECT_EQ(kernel.point_face_distance(ShapeHandle(987654321), 0, {0, 0, 0}).error().kind(),
              KernelError::Kind::StaleShapeHandle);
    NullKernel null;
    EXPECT_EQ(null.point_face_distance(ShapeHandle(1), 0, {0, 0, 0}).error().to_string(),
              "unsupported by this kernel: point to face distance");
    EXPECT_EQ(kernel.stored_shape_count(), 1u) << "the face and point shapes are released";
}

}  // namespace
}  // namespace cad
