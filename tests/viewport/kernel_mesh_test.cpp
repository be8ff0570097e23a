// The viewport on meshes made by the real kernel: a cylinder's silhouettes from every side,
// unbroken where its seam lies on the outline; sharp-only picks that skip the seam; section
// clipping; picks on the kernel's section of a block naming the block's own faces and edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    BodyMesh upper = clip_mesh_by_plane(*mesh, mid, true);
    BodyMesh lower = clip_mesh_by_plane(*mesh, mid, false);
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

// A 60 x 40 x 40 block (x, y centred, z from 0) with a hole of radius 5 at x = 10, sectioned at
// z = 20 keeping the upper half: a pick on the section's mesh names what the same pick on the
// whole body's mesh names, and a pick on the cap or an edge around it names one of the section's
// own ids, listed as the caps.
TEST(KernelMesh, PicksOnASectionNameTheBodysFacesAndEdgesAndTheCapItsOwn) {
    OcctKernel kernel;
    Contour outline{{CurveSeg::Line{{-30, -20}, {30, -20}}, CurveSeg::Line{{30, -20}, {30, 20}},
                     CurveSeg::Line{{30, 20}, {-30, 20}}, CurveSeg::Line{{-30, 20}, {-30, -20}}}};
    Contour hole{{CurveSeg::Circle{{10, 0}, 5}}};
    auto shape = kernel.extrude(Profile{{outline, hole}, Plane{}}, ExtrudeParams{40, false, false});
    ASSERT_TRUE(shape) << shape.error().to_string();
    auto whole = kernel.tessellate(*shape, 0.1);
    ASSERT_TRUE(whole) << whole.error().to_string();
    auto cut = kernel.section_cut_with_report(*shape, Plane{{0, 0, 20}, {1, 0, 0}, {0, 1, 0}}, false);
    ASSERT_TRUE(cut) << cut.error().to_string();
    auto cut_mesh = kernel.tessellate(cut->result, 0.1);
    ASSERT_TRUE(cut_mesh) << cut_mesh.error().to_string();
    const BodyMesh raw = *cut_mesh;
    auto section = std::make_shared<const BodyMesh>(section_mesh_in_body_numbering(std::move(*cut_mesh), cut->body));
    ASSERT_EQ(section->face_ids.size(), raw.face_ids.size());
    ASSERT_EQ(section->cap_face_ids.size(), 1u);
    EXPECT_TRUE(is_section_own_id(section->cap_face_ids[0]));

    const std::vector<SceneInstance> body_scene{test::instance_of(std::make_shared<const BodyMesh>(*whole), 1)};
    const std::vector<SceneInstance> section_scene{test::instance_of(section, 1)};
    struct Case {
        const char* name;
        StandardView view;
        Vec3 at;
        PickFilter filter;
        bool own;  // the section's own: the cap, an edge around it
    } cases[] = {
        {"+x side", StandardView::Right, {30, 0, 30}, PickFilter::Faces, false},
        {"-x side", StandardView::Left, {-30, 5, 30}, PickFilter::Faces, false},
        {"-y side", StandardView::Front, {0, -20, 30}, PickFilter::Faces, false},
        {"+y side", StandardView::Back, {-10, 20, 30}, PickFilter::Faces, false},
        {"top", StandardView::Top, {-15, 10, 40}, PickFilter::Faces, false},
        {"top edge at +x", StandardView::Top, {30, 0, 40}, PickFilter::Edges, false},
        {"top rim of the hole", StandardView::Top, {15, 0, 40}, PickFilter::Edges, false},
        {"shortened vertical edge", StandardView::Front, {30, -20, 30}, PickFilter::Edges, false},
        {"cap", StandardView::Bottom, {-15, 10, 20}, PickFilter::Faces, true},
        {"edge round the cap", StandardView::Right, {30, 0, 20}, PickFilter::Edges, true},
    };
    bool renumbered = false;
    for (const Case& c : cases) {
        Camera cam = default_camera();
        camera_set_standard_view(cam, c.view);
        cam.projection = Projection::Orthographic;
        cam.distance = 400;
        cam.target = c.at;
        const double w = 800, h = 600, tol = 6 * camera_world_pixel(cam, h);
        const auto on_section = pick_filtered_sharp(section_scene, cam, w / 2, h / 2, w, h, tol, c.filter);
        ASSERT_TRUE(on_section) << c.name;
        if (c.own) {
            EXPECT_TRUE(is_section_own_id(on_section->index)) << c.name << ": " << on_section->index;
            if (c.filter == PickFilter::Faces) {
                EXPECT_EQ(on_section->index, section->cap_face_ids[0]) << c.name;
            }
            continue;
        }
        const auto on_body = pick_filtered_sharp(body_scene, cam, w / 2, h / 2, w, h, tol, c.filter);
        ASSERT_TRUE(on_body) << c.name;
        EXPECT_EQ(on_section->index, on_body->index) << c.name;
        EXPECT_NEAR(norm(on_section->point - on_body->point), 0, 1e-3) << c.name;
        if (c.filter == PickFilter::Faces) {
            const std::size_t t = std::find(section->face_ids.begin(), section->face_ids.end(), on_section->index) -
                                  section->face_ids.begin();
            renumbered |= t < raw.face_ids.size() && raw.face_ids[t] != on_section->index;
        }
    }
    EXPECT_TRUE(renumbered) << "the cut numbers its faces its own way, so the block shows the renumbering";
}

}  // namespace
}  // namespace cad
