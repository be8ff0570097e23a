// The handedness of a view's projection: the kernel's hidden-line result for an L-shaped block,
// seen from a tilted frame, lands where the view frame's formula puts each model corner, so a
// mirrored view (a frame with ey = d × ex) would fail here.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/view_frame.h"

namespace cad {
namespace {

using namespace cad::test;

TEST(ViewProjection, KernelProjectionFollowsTheViewFrameFormula) {
    OcctKernel kernel;
    const Contour l_shape{{CurveSeg::Line{{0, 0}, {30, 0}}, CurveSeg::Line{{30, 0}, {30, 10}},
                           CurveSeg::Line{{30, 10}, {10, 10}}, CurveSeg::Line{{10, 10}, {10, 25}},
                           CurveSeg::Line{{10, 25}, {0, 25}}, CurveSeg::Line{{0, 25}, {0, 0}}}};
    const ShapeHandle body = ok(kernel.extrude(profile_of({l_shape}), distance(8)));
    // Looking down from above, x direction not perpendicular to the view direction, origin off zero.
    const HlrView view{{5, -3, 2}, {2, 1, 0.5}, {0, 0, -2}};
    const auto frame = orthonormal_view_frame(view);
    ASSERT_TRUE(frame);
    const auto projected = kernel.hlr_project_many({body}, view);
    ASSERT_TRUE(projected) << projected.error().to_string();

    auto near_an_edge_point = [&](const Vec2& q) {
        for (const HlrPolyline& line : *projected)
            for (const Vec2& p : line.points)
                if (!line.hidden && std::hypot(p[0] - q[0], p[1] - q[1]) < 1e-6) return true;
        return false;
    };
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{30, 0}, Vec2{30, 10}, Vec2{10, 10}, Vec2{10, 25}, Vec2{0, 25}}) {
        const Vec3 d = Vec3{corner[0], corner[1], 8} - view.origin;
        const Vec2 expected{dot(d, frame->x_axis), dot(d, frame->y_axis)};
        EXPECT_TRUE(near_an_edge_point(expected)) << corner[0] << ", " << corner[1];
        const Vec2 mirrored{expected[0], -expected[1]};
        EXPECT_FALSE(near_an_edge_point(mirrored)) << "mirrored " << corner[0] << ", " << corner[1];
    }
    // ey = ex × d: with d pointing down and ex along the x direction's horizontal part, ey is the
    // left-hand perpendicular, so the L's long arm (model +y) goes up the page.
    const Vec3 ex = frame->x_axis;
    EXPECT_NEAR(dot(cross(ex, frame->normal) - frame->y_axis, {1, 1, 1}), 0, 1e-12);
}

}  // namespace
}  // namespace cad
