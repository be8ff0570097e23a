// The view cube: where it stands in the view, which faces a camera sees, what the pointer is
// over (corners before edges before faces, the home button beside them), what a click turns the
// camera to, and what the painter draws (backdrop only while the cube is hovered, highlighted
// faces, labels only where they fit, the corner index checks).
#include "ui/view3d/view_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include "support/special_values.h"

namespace cad::ui {
namespace {

using cad::test::kPi;
const Rect kCubeView{{100, 50}, {900, 650}};

Camera looking(StandardView view) {
    Camera c = default_camera();
    camera_set_standard_view(c, view);
    return c;
}

Camera looking_from(double yaw, double pitch) {
    Camera c = default_camera();
    c.yaw = yaw;
    c.pitch = pitch;
    return c;
}

Pos2 at(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

TEST(ViewCube, CentreFollowsTheViewWidth) {
    EXPECT_EQ(view_cube_centre(kCubeView), (CubePoint{840, 108}));
    EXPECT_EQ(view_cube_centre({{0, 0}, {120, 300}}), (CubePoint{60, 58}));
    EXPECT_EQ(view_cube_centre({{10, 0}, {129, 300}}), (CubePoint{69.5, 58}));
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
    const CubePoint c = view_cube_centre(kCubeView);
    struct Case {
        const char* name;
        std::optional<Pos2> pointer;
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
        const ViewCubeHover h = view_cube_hit_test(kCubeView, front, k.pointer);
        EXPECT_EQ(h.kind, k.kind) << k.name;
        EXPECT_EQ(h.home_hovered, k.home) << k.name;
        if (k.kind == ViewCubeHoverKind::Face) {
            EXPECT_EQ(h.face, k.index) << k.name;
        }
        if (k.kind == ViewCubeHoverKind::Edge) {
            EXPECT_EQ(h.edge, k.index) << k.name;
        }
    }
    const ViewCubeHover corner = view_cube_hit_test(kCubeView, front, at(c[0] - 30, c[1] + 30));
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
    const ViewCubeProjection p = project_view_cube(cam, view_cube_centre(kCubeView)[0], view_cube_centre(kCubeView)[1]);
    const Pos2 mid = at((p.corners[0][0] + p.corners[2][0]) / 2, (p.corners[0][1] + p.corners[2][1]) / 2);
    const ViewCubeHover edge = view_cube_hit_test(kCubeView, cam, mid);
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

int texts_named(const RecordingPainter& painter, std::string_view label) {
    int n = 0;
    for (const auto& t : painter.all<RecordingPainter::Text>()) n += t.text == label;
    return n;
}

TEST(ViewCube, PaintsHighlightsLabelsAndTheHomeButton) {
    const Color32 hover_fill{235, 234, 245, 255};
    const Color32 overlay{213, 214, 216, 216};

    // Face-on: the Front label fits; nothing hovered, so no backdrop and a plain home button.
    RecordingPainter plain;
    paint_view_cube(plain, kCubeView, looking(StandardView::Front), {}, false);
    EXPECT_EQ(texts_named(plain, "Front"), 1);
    ASSERT_EQ(plain.all<RecordingPainter::RectFilled>().size(), 1u) << "only the home button";
    EXPECT_EQ(plain.all<RecordingPainter::RectFilled>()[0].fill, overlay);

    // A face seen almost edge-on is too small for its label.
    RecordingPainter grazing;
    paint_view_cube(grazing, kCubeView, looking_from(-kPi / 2, 0.05), {}, false);
    EXPECT_EQ(texts_named(grazing, "Front"), 1);
    EXPECT_EQ(texts_named(grazing, "Top"), 0);

    // An edge lights its two faces, draws its mark and the backdrop at 40 %.
    const Camera iso = looking(StandardView::Isometric);
    ViewCubeHover edge;
    edge.kind = ViewCubeHoverKind::Edge;
    edge.edge = 9;  // Front and Right
    edge.edge_faces = {0, 3};
    RecordingPainter lit;
    paint_view_cube(lit, kCubeView, iso, edge, false);
    int highlighted = 0;
    for (const auto& f : lit.all<RecordingPainter::ConvexFill>()) highlighted += f.fill == hover_fill;
    EXPECT_EQ(highlighted, 2);
    ASSERT_EQ(lit.all<RecordingPainter::RectFilled>().size(), 2u);
    EXPECT_EQ(lit.all<RecordingPainter::RectFilled>()[0].fill, (Color32{85, 86, 86, 86}));
    ASSERT_EQ(lit.all<RecordingPainter::Line>().size(), 4u) << "the edge mark and the house's three lines";
    EXPECT_EQ(lit.all<RecordingPainter::Line>()[0].stroke.width, 3.0f);

    // The home button alone: hovered colours, no backdrop, nothing on the cube lit.
    ViewCubeHover home;
    home.home_hovered = true;
    RecordingPainter at_home;
    paint_view_cube(at_home, kCubeView, iso, home, false);
    const auto rects = at_home.all<RecordingPainter::RectFilled>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].fill, hover_fill);
    for (const auto& f : at_home.all<RecordingPainter::ConvexFill>()) EXPECT_NE(f.fill, hover_fill);
}

TEST(ViewCube, FaceAndEdgePointsByCornerIndex) {
    std::array<CubePoint, 8> corners{};
    for (std::size_t i = 0; i < 8; ++i) corners[i] = {static_cast<double>(i), 10.0 * static_cast<double>(i)};
    EXPECT_EQ(view_cube_face_points({4, 5, 7, 6}, corners)[2], (CubePoint{7, 70}));
    EXPECT_EQ(view_cube_edge_points({3, 7}, corners)[0], (CubePoint{3, 30}));
    EXPECT_DEATH(view_cube_edge_points({3, 8}, corners), "corner index");
}

}  // namespace
}  // namespace cad::ui
