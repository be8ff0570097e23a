// The view cube's geometry: where it stands in the view, which faces a camera sees, what the
// pointer is over (corners before edges before faces, the home button beside them), the order its
// faces are drawn in, what a click turns the camera to, and the corner index checks.
#include "viewport/view_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include "support/special_values.h"
#include "support/top_view_camera.h"

namespace cad {
namespace {

using cad::test::kPi;
using cad::test::looking;
using cad::test::looking_from;
// The cube of a view from (100, 50) to (900, 650).
const CubePoint kCentre{840, 108};

CubePoint at(double x, double y) { return {x, y}; }

TEST(ViewCube, CentreFollowsTheViewWidth) {
    EXPECT_EQ(view_cube_centre(100, 50, 900), (CubePoint{840, 108}));
    EXPECT_EQ(view_cube_centre(0, 0, 120), (CubePoint{60, 58}));
    EXPECT_EQ(view_cube_centre(10, 0, 129), (CubePoint{69.5, 58}));
}

TEST(ViewCube, VisibleFacesOfTheStandardViews) {
    struct Case {
        StandardView view;
        std::array<bool, 6> visible;
    } cases[] = {
        {StandardView::Front, {true, false, false, false, false, false}},
        {StandardView::Top, {false, false, false, false, true, false}},
        {StandardView::Right, {false, false, false, true, false, false}},
        {StandardView::Isometric, {true, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        const ViewCubeProjection p = project_view_cube(looking(c.view), 0, 0);
        EXPECT_EQ(p.face_visible, c.visible) << static_cast<int>(c.view);
    }
    // Seen face-on the Front face is a 64-point square around the centre.
    const ViewCubeProjection front = project_view_cube(looking(StandardView::Front), 500, 300);
    EXPECT_NEAR(front.corners[0][0], 468, 1e-9);
    EXPECT_NEAR(front.corners[0][1], 332, 1e-9);
    EXPECT_NEAR(front.corners[5][0], 532, 1e-9);
    EXPECT_NEAR(front.corners[5][1], 268, 1e-9);
    EXPECT_GT(front.depths[0], front.depths[2]) << "the front corners are nearer the eye";
}

TEST(ViewCube, HitTestPrefersCornersThenEdgesThenFaces) {
    const Camera front = looking(StandardView::Front);
    const CubePoint c = kCentre;
    struct Case {
        const char* name;
        std::optional<CubePoint> pointer;
        ViewCubeHoverKind kind;
        std::uint8_t index;  // face or edge
        bool home;
    } cases[] = {
        {"no pointer", std::nullopt, ViewCubeHoverKind::None, 0, false},
        {"face centre", at(c[0], c[1]), ViewCubeHoverKind::Face, 0, false},
        {"on the bottom edge", at(c[0], c[1] + 30), ViewCubeHoverKind::Edge, 0, false},
        {"near the top edge, outside", at(c[0] + 5, c[1] - 38), ViewCubeHoverKind::Edge, 2, false},
        {"near a corner and an edge", at(c[0] - 30, c[1] + 30), ViewCubeHoverKind::Corner, 0, false},
        {"far outside", at(c[0] - 200, c[1]), ViewCubeHoverKind::None, 0, false},
        {"home button", at(c[0] - 64, c[1] + 14), ViewCubeHoverKind::None, 0, true},
        {"just beside home", at(c[0] - 64, c[1] + 14.5), ViewCubeHoverKind::None, 0, false},
    };
    for (const Case& k : cases) {
        const ViewCubeHover h = view_cube_hit_test(kCentre, front, k.pointer);
        EXPECT_EQ(h.kind, k.kind) << k.name;
        EXPECT_EQ(h.home_hovered, k.home) << k.name;
        if (k.kind == ViewCubeHoverKind::Face) {
            EXPECT_EQ(h.face, k.index) << k.name;
        }
        if (k.kind == ViewCubeHoverKind::Edge) {
            EXPECT_EQ(h.edge, k.index) << k.name;
        }
    }
    const ViewCubeHover corner = view_cube_hit_test(kCentre, front, at(c[0] - 30, c[1] + 30));
    EXPECT_EQ(corner.corner_signs, (std::array<std::int8_t, 3>{-1, -1, -1}))
        << "the visible corner, not the hidden one";
}

TEST(ViewCube, ClicksTurnTheCamera) {
    // A face: orthographic, animated to its standard view.
    Camera cam = default_camera();
    ViewCubeHover top;
    top.kind = ViewCubeHoverKind::Face;
    top.face = 4;
    ASSERT_TRUE(apply_view_cube_click(cam, top));
    EXPECT_EQ(cam.projection, Projection::Orthographic);
    ASSERT_TRUE(cam.animation);
    EXPECT_DOUBLE_EQ(cam.animation->to_pitch, kPi / 2);

    // The edge between Left and Bottom, hovered from below on the left: looks along (-1, 0, -1).
    cam = looking_from(kPi * 0.9, -0.5);
    cam.projection = Projection::Perspective;
    const ViewCubeProjection p = project_view_cube(cam, kCentre[0], kCentre[1]);
    const CubePoint mid = at((p.corners[0][0] + p.corners[2][0]) / 2, (p.corners[0][1] + p.corners[2][1]) / 2);
    const ViewCubeHover edge = view_cube_hit_test(kCentre, cam, mid);
    ASSERT_EQ(edge.kind, ViewCubeHoverKind::Edge);
    EXPECT_EQ(edge.edge, 4);
    EXPECT_EQ(edge.edge_faces, (std::array<std::uint8_t, 2>{2, 5}));
    ASSERT_TRUE(apply_view_cube_click(cam, edge));
    EXPECT_EQ(cam.projection, Projection::Perspective) << "edges and corners keep the projection";
    EXPECT_NEAR(cam.animation->to_yaw, kPi, 1e-12);
    EXPECT_NEAR(cam.animation->to_pitch, -kPi / 4, 1e-12);

    // A corner looks along its diagonal.
    ViewCubeHover corner;
    corner.kind = ViewCubeHoverKind::Corner;
    corner.corner_signs = {1, -1, 1};
    cam = default_camera();
    ASSERT_TRUE(apply_view_cube_click(cam, corner));
    EXPECT_NEAR(cam.animation->to_yaw, -kPi / 4, 1e-12);
    EXPECT_NEAR(cam.animation->to_pitch, std::atan2(1, std::sqrt(2.0)), 1e-12);

    // The home button wins over the cube.
    ViewCubeHover home = top;
    home.home_hovered = true;
    cam = looking(StandardView::Front);
    ASSERT_TRUE(apply_view_cube_click(cam, home));
    EXPECT_EQ(cam.projection, Projection::Orthographic);
    EXPECT_DOUBLE_EQ(cam.animation->to_pitch, kIsometricPitch);

    cam = default_camera();
    EXPECT_FALSE(apply_view_cube_click(cam, ViewCubeHover{}));
    EXPECT_EQ(cam, default_camera());
}

TEST(ViewCube, FacesDrawFarthestFirstAndLightByHover) {
    // From below on the left the Left and Bottom faces show; from the isometric view the Top is
    // the farthest of the three, the Front and Right tie and keep their face order.
    const ViewCubeFaceOrder iso = view_cube_paint_order(project_view_cube(looking(StandardView::Isometric), 0, 0));
    ASSERT_EQ(iso.count, 3u);
    EXPECT_EQ(iso.faces[0], 4u);
    EXPECT_EQ(iso.faces[1], 0u);
    EXPECT_EQ(iso.faces[2], 3u);
    EXPECT_EQ(view_cube_paint_order(project_view_cube(looking(StandardView::Front), 0, 0)).count, 1u);

    ViewCubeHover corner;
    corner.kind = ViewCubeHoverKind::Corner;
    corner.corner_signs = {1, -1, 1};  // Right, Front, Top
    EXPECT_EQ(view_cube_corner_index(corner), 5u);
    for (std::size_t face = 0; face < 6; ++face)
        EXPECT_EQ(view_cube_face_highlighted(face, corner), face == 0 || face == 3 || face == 4) << face;
    EXPECT_FALSE(view_cube_face_highlighted(0, ViewCubeHover{}));
}

TEST(ViewCube, FaceAndEdgePointsByCornerIndex) {
    std::array<CubePoint, 8> corners{};
    for (std::size_t i = 0; i < 8; ++i) corners[i] = {static_cast<double>(i), 10.0 * static_cast<double>(i)};
    EXPECT_EQ(view_cube_face_points({4, 5, 7, 6}, corners)[2], (CubePoint{7, 70}));
    EXPECT_EQ(view_cube_edge_points({3, 7}, corners)[0], (CubePoint{3, 30}));
    EXPECT_DEATH(view_cube_edge_points({3, 8}, corners), "corner index");
}

}  // namespace
}  // namespace cad
