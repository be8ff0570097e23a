// The viewport on meshes made by the real kernel: a cylinder's silhouettes from every side,
// unbroken where its seam lies on the outline; sharp-only picks that skip the seam; section
// clipping.

#include <gtest/gtest.h>

#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"
#include "render_fixture.h"
#include "scene_fixtures.h"
#include "viewport/pick.h"
#include "viewport/section_clip.h"

namespace cad {
namespace {

// A cylinder of radius 20 from z = 0 to z = 40 about the Z axis; its seam lies at +X.
std::shared_ptr<const BodyMesh> cylinder_mesh() {
    OcctKernel kernel;
    auto shape = kernel.extrude(circle_profile(Plane{}, {0, 0}, 20), ExtrudeParams{40, false, false});
    EXPECT_TRUE(shape) << shape.error().to_string();
    if (!shape) return nullptr;
    auto mesh = kernel.tessellate(*shape, 0.1);
    EXPECT_TRUE(mesh) << mesh.error().to_string();
    if (!mesh) return nullptr;
    return std::make_shared<const BodyMesh>(std::move(*mesh));
}

using test::render::RendererTest;

TEST_F(RendererTest, CylinderOutlinesFromEverySideIncludingAlongItsSeam) {
    using namespace test::render;
    auto mesh = cylinder_mesh();
    ASSERT_TRUE(mesh);
    // Looking along each direction at the axis's middle, the outlines are the vertical lines 20 mm
    // either side of the axis (column boundaries 90 and 110) from the bottom rim (row 110) to the
    // top one (row 90). From the front the seam at +X is one of them.
    struct Case {
        const char* name;
        Vec3 forward;
    } cases[] = {{"front", {0, 1, 0}}, {"right", {-1, 0, 0}}, {"oblique", {0.6, 0.8, 0}}};
    for (const auto& c : cases) {
        Camera cam = top_camera({0, 0, 20});
        cam.yaw = std::atan2(-c.forward[1], -c.forward[0]);
        cam.pitch = 0;
        Image img = render(frame_of({{test::instance_of(mesh, 1)}, {}}, cam, DisplayMode::Wireframe));
        for (int row = 93; row <= 106; ++row) {
            EXPECT_EQ(count_in_row(img, row, img.at(90, row)), 4) << c.name << " row " << row;
            for (int col : {89, 90, 109, 110}) EXPECT_EQ(img.at(col, row).a, 255) << c.name << " " << col << "," << row;
        }
    }
}

TEST(KernelMesh, SharpOnlyPicksNeverReturnTheSeam) {
    auto mesh = cylinder_mesh();
    ASSERT_TRUE(mesh);
    bool has_seam = false;
    for (const auto& e : mesh->edges) has_seam |= e.edge_class == EdgeClass::Seam;
    ASSERT_TRUE(has_seam);
    std::vector<SceneInstance> scene{test::instance_of(mesh, 1)};
    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Front);
    cam.projection = Projection::Orthographic;
    cam.target = {0, 0, 20};
    const double w = 800, h = 600, px = camera_world_pixel(cam, h);
    const double x = w / 2 + 20 / px, y = h / 2;  // on the seam, half way up
    auto any = pick_filtered(scene, cam, x, y, w, h, 6 * px, PickFilter::Edges);
    ASSERT_TRUE(any);
    EXPECT_EQ(mesh->edges[any->index].edge_class, EdgeClass::Seam);
    EXPECT_FALSE(pick_filtered_sharp(scene, cam, x, y, w, h, 6 * px, PickFilter::Edges));
    // The rim circles are sharp and still picked.
    auto rim = pick_filtered_sharp(scene, cam, w / 2, h / 2 - 20 / px, w, h, 6 * px, PickFilter::Edges);
    ASSERT_TRUE(rim);
    EXPECT_EQ(mesh->edges[rim->index].edge_class, EdgeClass::Sharp);
}

TEST(KernelMesh, SectionClipKeepsWholeTrianglesAboveThePlane) {
    auto mesh = cylinder_mesh();
    ASSERT_TRUE(mesh);
    Plane mid{{0, 0, 20}, {1, 0, 0}, {0, 1, 0}};
    BodyMesh upper = clip_mesh_by_plane(mesh, mid, true);
    BodyMesh lower = clip_mesh_by_plane(mesh, mid, false);
    ASSERT_FALSE(upper.face_ids.empty());
    for (const auto& p : upper.positions) EXPECT_GE(p[2], 20 - 1e-6);
    for (const auto& p : lower.positions) EXPECT_LE(p[2], 20 + 1e-6);
    EXPECT_EQ(upper.positions.size(), 3 * upper.face_ids.size());
    EXPECT_LE(upper.face_ids.size() + lower.face_ids.size(), mesh->indices.size() / 3);
    // Of the three edges only the top rim lies wholly above.
    ASSERT_EQ(upper.edges.size(), 1u);
    EXPECT_NEAR(upper.edges[0].points[0][2], 40, 1e-6);
    EXPECT_EQ(upper.deflection, mesh->deflection);
}

}  // namespace
}  // namespace cad
