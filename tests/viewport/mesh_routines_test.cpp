// The pointer and mesh routines of the viewport: the triangles of a face (half triangles and
// triangles past the face-id list left out), the first usable polyline of an edge, the ray on a
// 3D sketch plane (parallel rays give nothing), the drag of a plane along its normal (looking
// along the normal gives nothing), a new instance sharing its mesh, polylines scaled for drawing
// views, and export meshes at each quality with the display mesh where the kernel fails.
#include "viewport/mesh_routines.h"

#include <gtest/gtest.h>

#include <limits>

#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"
#include "scene_fixtures.h"
#include "support/counting_kernel.h"
#include "support/mesh_pieces.h"

namespace cad {
namespace {

using test::edge_polyline;
using test::face_triangles;
using test::plane_points_to_world;
using test::scale_polylines;

TEST(MeshRoutines, FaceTrianglesAndEdgePolylines) {
    auto mesh = std::make_shared<BodyMesh>(*test::box_mesh({0, 0, 0}, {1, 2, 3}));
    const auto top = face_triangles(*mesh, 5);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->triangles.size(), 2u);
    for (const auto& t : top->triangles)
        for (const Vec3& p : t) EXPECT_EQ(p[2], 3.0);
    EXPECT_FALSE(face_triangles(*mesh, 6)) << "no such face";

    // A trailing half triangle and a triangle with no face id are not the face's.
    mesh->indices.insert(mesh->indices.end(), {0, 1});
    mesh->face_ids.resize(11);  // the last triangle (face 5) loses its id
    EXPECT_EQ(face_triangles(*mesh, 5)->triangles.size(), 1u);

    // The first polyline of an edge that has more than one point.
    EdgePolyline stub;
    stub.edge_id = 3;
    stub.points = {{9, 9, 9}};
    mesh->edges.insert(mesh->edges.begin(), stub);
    const auto edge = edge_polyline(*mesh, 3);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->points.size(), 2u) << "the one-point polyline is skipped";
    EXPECT_NE(edge->points[0], (Vec3{9, 9, 9}));
    EXPECT_FALSE(edge_polyline(*mesh, 99));
}

TEST(MeshRoutines, PlaneDragsAndPlanePoints) {
    const Ray down{{1, 2, 10}, {0, 0, -1}};
    // The XY plane at the origin dragged along +Z: a horizontal ray at height 7 crosses the
    // normal's line at 7; a ray along the normal cannot say where.
    const Ray level{{-20, 0, 7}, {1, 0, 0}};
    const auto s = plane_drag_offset(level, {1, 0, 0}, {0, 1, 0}, {0, 0, 0});
    ASSERT_TRUE(s);
    EXPECT_NEAR(*s, 7.0, 1e-12);
    EXPECT_FALSE(plane_drag_offset(down, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}));

    EXPECT_EQ(plane_points_to_world(std::vector<Vec2>{{2, 3}}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}),
              (std::vector<Vec3>{{1, 3, 4}}));
}

TEST(MeshRoutines, NewInstanceSharesTheMesh) {
    const auto mesh = test::square_mesh(1, 0);
    const SceneInstance inst = new_drawable_instance(mesh, test::key_of(4), Matrix4::identity(), {1, 0, 0, 1});
    EXPECT_EQ(inst.mesh, mesh);
    EXPECT_EQ(inst.face_highlight, (std::vector<std::uint32_t>{kNoHighlight}));
    EXPECT_EQ(inst.edge_highlight, (std::vector<std::uint32_t>{kNoHighlight}));
    EXPECT_EQ(inst.key, test::key_of(4));
    EXPECT_EQ(inst.pickable, 1);
    EXPECT_TRUE(inst.vertex_points && inst.vertex_points->empty());
}

TEST(MeshRoutines, ScaledPolylines) {
    const std::vector<std::vector<Vec2>> lines{{{1, 2}, {3, -4}}, {}};
    EXPECT_EQ(scale_polylines(lines, 2.0), (std::vector<std::vector<Vec2>>{{{2, 4}, {6, -8}}, {}}));
    for (double unchanged : {1.0, 1.0 + 1e-13, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(scale_polylines(lines, unchanged), lines) << unchanged;
}

TEST(MeshRoutines, ExportMeshesFollowTheQualityAndFallBackToTheDisplayMesh) {
    auto kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    auto shape = kernel->extrude(circle_profile(Plane{}, {0, 0}, 20), ExtrudeParams{40, false, false});
    ASSERT_TRUE(shape) << shape.error().to_string();
    const auto display = test::square_mesh(1, 0);
    const ExportBody body{*shape, display};

    std::size_t previous = 0;
    for (ExportQuality q : {ExportQuality::Coarse, ExportQuality::Normal, ExportQuality::Fine}) {
        const std::vector<BodyMesh> meshes = body_meshes_for_export(std::span(&body, 1), *kernel, q);
        ASSERT_EQ(meshes.size(), 1u);
        EXPECT_DOUBLE_EQ(meshes[0].deflection, export_deflection(q));
        EXPECT_GT(meshes[0].triangle_count(), previous) << "finer quality, more triangles";
        previous = meshes[0].triangle_count();
    }
    EXPECT_EQ(export_deflection(ExportQuality::Fine), 0.02);

    kernel->fail_next("tessellate", KernelError::operation_failed("no mesh"));
    const std::vector<BodyMesh> fallback = body_meshes_for_export(std::span(&body, 1), *kernel, ExportQuality::Fine);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0], *display) << "the display mesh, copied";
}

}  // namespace
}  // namespace cad
