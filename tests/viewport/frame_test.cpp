/*
 * Checks the data built for drawing one frame: the highlight record, a body's colour and the
 * camera uniform with its view vector. build_viewport_frame takes a scene, camera, display mode,
 * appearance and size and returns a callback holding the uniform, the instances and the
 * annotations. Positions reach the uniform's matrix relative to the camera's target, so a view far
 * from the origin keeps its precision in floats.
 */
#include "viewport/frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixtures.h"

namespace cad {
namespace {

TEST(HighlightRecord, SelectionThenHoverEntry) {
    struct Case {
        std::vector<std::uint32_t> list;
        std::vector<std::uint32_t> selected;
        std::uint32_t hover;
    } cases[] = {
        {{}, {}, kNoHighlight},
        {{kNoHighlight}, {}, kNoHighlight},
        {{7, 9, kNoHighlight}, {7, 9}, kNoHighlight},
        {{7, 9, 4}, {7, 9}, 4},
        {{4}, {}, 4},
    };
    for (const auto& c : cases) {
        // The last entry of the list is the hover and the ones before it are the selection, so {4}
        // is a hover alone and {7, 9, kNoHighlight} a selection without one.
        HighlightUniform h = highlight_record(c.list, {0.1f, 0.2f, 0.3f, 0.4f}, false, {});
        EXPECT_EQ(h.hover_id, c.hover);
        ASSERT_EQ(h.selected_count, c.selected.size());
        for (std::size_t i = 0; i < c.selected.size(); ++i) EXPECT_EQ(h.selected_ids[i][0], c.selected[i]);
        EXPECT_EQ(h.selected_ids[c.selected.size()][0], 0u);  // zero-filled past the count
        EXPECT_EQ(h.material[3], 0.4f);
        EXPECT_EQ(h.ghost, 0u);
    }
    // Twenty selected ids are cut to 16, the last kept being 100 + 15 = 115. The hover still comes
    // from the end of the list, not from the first id cut off. Caps are cut to 32 in the same way.
    std::vector<std::uint32_t> many;
    for (std::uint32_t i = 0; i < 20; ++i) many.push_back(100 + i);
    many.push_back(3);
    std::vector<std::uint32_t> caps(40);
    for (std::uint32_t i = 0; i < 40; ++i) caps[i] = 500 + i;
    HighlightUniform h = highlight_record(many, {1, 1, 1, 1}, true, caps);
    EXPECT_EQ(h.selected_count, 16u);
    EXPECT_EQ(h.selected_ids[15][0], 115u);
    EXPECT_EQ(h.hover_id, 3u);
    EXPECT_EQ(h.cap_count, 32u);
    EXPECT_EQ(h.cap_ids[31][0], 531u);
    EXPECT_EQ(h.ghost, 1u);
}

TEST(BodyColor, StoredDefaultsFollowTheTheme) {
    ViewportAppearance a;
    a.material = {0.3f, 0.4f, 0.5f};
    EXPECT_EQ(body_color({0.894f, 0.91f, 0.925f, 0.7f}, a), (std::array<float, 4>{0.3f, 0.4f, 0.5f, 0.7f}));
    EXPECT_EQ(body_color({0.62f, 0.64f, 0.68f, 1}, a), (std::array<float, 4>{0.3f, 0.4f, 0.5f, 1}));
    // Blue differs from the stored default by only 0.001, and the colour is kept: near matches are
    // not replaced. Where the theme does take over, alpha stays the body's own.
    EXPECT_EQ(body_color({0.894f, 0.91f, 0.926f, 1}, a), (std::array<float, 4>{0.894f, 0.91f, 0.926f, 1}));
}

TEST(ViewportFrame, CameraUniformAndViewVector) {
    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Front);
    // Near 2e6 neighbouring floats are 0.125 apart, too coarse for a matrix applied to absolute
    // positions.
    cam.target = {1e6, -2e6, 3e5};  // panned far from the origin
    ViewportAppearance a;
    a.background = {0.1f, 0.2f, 0.3f};
    a.face_floor = 0.25f;
    a.grid_color = {0.5f, 0.5f, 0.5f, 0.6f};
    SceneInstance inst = test::instance_of(test::square_mesh(1, 0), 1);
    ViewportScene scene{{inst}, {{{0, 0, 0}, {1, 1, 1}, {1, 0, 0}}}};
    ViewportPaintCallback f = build_viewport_frame(scene, cam, 2.0, DisplayMode::Wireframe, a, {640, 320});

    EXPECT_EQ(f.camera.camera_target[0], 1e6f);
    EXPECT_EQ(f.camera.viewport_size[0], 640.0f);
    EXPECT_EQ(f.camera.viewport_size[1], 320.0f);
    EXPECT_EQ(f.camera.edge_half_width_px, 1.0f);
    EXPECT_EQ(f.camera.face_floor, 0.25f);
    EXPECT_EQ(f.camera.grid_color[3], 0.6f);
    EXPECT_EQ(f.camera.background[2], 0.3f);
    EXPECT_EQ(f.default_display_mode, 2);
    ASSERT_EQ(f.instances.size(), 1u);
    EXPECT_EQ(f.instances[0].mesh, inst.mesh);  // shared, not copied
    EXPECT_EQ(f.annotations.size(), 1u);

    // The light comes from above, the left and the viewer: for the front view that is
    // normalize(-0.35 right + 0.55 up + 0.75 back) with right +X, up +Z and back -Y.
    Vec3 l = normalized(Vec3{-0.35, -0.75, 0.55});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.camera.light_dir[i], l[static_cast<std::size_t>(i)], 1e-6);

    // The eye-relative matrix applied to (p - target) equals the camera's matrix applied to p.
    Matrix4 full = camera_matrices(cam, 2.0);
    Vec3 p = cam.target + Vec3{30, 40, -50};
    auto expect = transform_homogeneous(full, {p[0], p[1], p[2], 1});
    Matrix4 vp;
    for (int i = 0; i < 16; ++i) vp.m[static_cast<std::size_t>(i)] = f.camera.view_proj[i];
    // Takes the offset from the target, not the world point p. Both results are compared after
    // dividing by w, with a tolerance that allows for the float matrix.
    auto got = transform_homogeneous(vp, {30, 40, -50, 1});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[static_cast<std::size_t>(i)] / got[3], expect[static_cast<std::size_t>(i)] / expect[3], 1e-5);

    EXPECT_FALSE(f.view.orthographic);
    EXPECT_NEAR(f.view.vector[1], cam.target[1] - 400, 1e-6);  // the eye
    cam.projection = Projection::Orthographic;
    f = build_viewport_frame(scene, cam, 2.0, DisplayMode::Shaded, a, {640, 320});
    EXPECT_TRUE(f.view.orthographic);
    // The same field changes meaning with the flag: a position in perspective, a direction in
    // orthographic, where there is no single eye point for the rays.
    EXPECT_NEAR(f.view.vector[1], 1, 1e-12);  // the forward direction
}

TEST(ViewportFrame, StraightDownViewAndDisplayModeDefaulting) {
    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Top);
    ViewportPaintCallback f = build_viewport_frame({}, cam, 1.0, DisplayMode::Shaded, {}, {100, 100});
    // Looking along world Z is the case where an up vector of +Z would give no screen axes, so the
    // matrix is checked for NaN and infinity.
    for (float v : f.camera.view_proj) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(f.camera.light_dir[2], 0.5f);

    // A default instance has no mode of its own and takes the frame's; once set, its own wins.
    SceneInstance i;
    EXPECT_EQ(effective_display_mode(i, 1), 1);
    i.display_mode = 2;
    EXPECT_EQ(effective_display_mode(i, 1), 2);
}

}  // namespace
}  // namespace cad
