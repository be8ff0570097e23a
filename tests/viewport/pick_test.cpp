#include "viewport/pick.h"

#include <gtest/gtest.h>

#include "scene_fixtures.h"

namespace cad {
namespace {

using test::instance_of;
using test::key_of;
using test::square_mesh;

constexpr double W = 800, H = 600;

Camera pick_camera(Projection projection = Projection::Perspective) {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Top);
    c.projection = projection;
    return c;
}

// A straight sharp polyline as its own mesh (no triangles), with the given class.
std::shared_ptr<BodyMesh> segment_mesh(Vec3f a, Vec3f b, std::uint32_t id, EdgeClass cls = EdgeClass::Sharp) {
    auto m = std::make_shared<BodyMesh>();
    EdgePolyline line;
    line.points = {a, b};
    line.edge_id = id;
    line.edge_class = cls;
    m->edges.push_back(line);
    m->positions = {a};  // one vertex candidate far from where the tests aim
    return m;
}

TEST(PickFaces, HitsTriangleAtCursorWithNormalAndFaceId) {
    std::vector<SceneInstance> scene{instance_of(square_mesh(50, 0, 7), 1)};
    Camera cam = pick_camera();
    auto hit = pick_filtered(scene, cam, W / 2 + 20, H / 2, W, H, 1.0, PickFilter::Faces);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->element, PickElement::Face);
    EXPECT_EQ(hit->index, 7u);
    EXPECT_EQ(hit->key, key_of(1));
    ASSERT_TRUE(hit->normal);
    EXPECT_NEAR((*hit->normal)[2], 1, 1e-12);
    EXPECT_NEAR(hit->point[2], 0, 1e-9);
    Ray ray = screen_ray(cam, W / 2 + 20, H / 2, W, H);
    EXPECT_NEAR(hit->t, norm(hit->point - ray.origin), 1e-9);
}

TEST(PickFaces, BoundaryCountsButParallelBehindAndOriginDoNot) {
    Camera cam = pick_camera();
    // The centre ray passes exactly through the square's diagonal (u + v = 1 for one triangle).
    std::vector<SceneInstance> scene{instance_of(square_mesh(50, 0), 1)};
    EXPECT_TRUE(pick_filtered(scene, cam, W / 2, H / 2, W, H, 1.0, PickFilter::Faces));
    // Behind the eye (the eye is at z = 400).
    std::vector<SceneInstance> behind{instance_of(square_mesh(50, 450), 1)};
    EXPECT_FALSE(pick_filtered(behind, cam, W / 2, H / 2, W, H, 1.0, PickFilter::Faces));
    // A triangle in a vertical plane that contains the ray: det is zero.
    auto wall = std::make_shared<BodyMesh>();
    wall->positions = {{0, -50, -50}, {0, 50, -50}, {0, 0, 50}};
    wall->indices = {0, 1, 2};
    wall->face_ids = {3};
    std::vector<SceneInstance> parallel{instance_of(wall, 1)};
    EXPECT_FALSE(pick_filtered(parallel, cam, W / 2, H / 2, W, H, 1.0, PickFilter::Faces));
    // A triangle through the ray origin itself (t = 0) is not hit.
    Ray ray = screen_ray(cam, W / 2, H / 2, W, H);
    auto at_origin = square_mesh(50, static_cast<float>(ray.origin[2]));
    std::vector<SceneInstance> origin{instance_of(at_origin, 1)};
    auto h = pick_filtered(origin, cam, W / 2, H / 2, W, H, 1.0, PickFilter::Faces);
    EXPECT_TRUE(!h || h->t > 1e-9);
}

TEST(PickFaces, EqualDistanceGoesToFirstInstanceAndUnpickableAreSkipped) {
    Camera cam = pick_camera();
    auto mesh = square_mesh(50, 0);
    std::vector<SceneInstance> scene{instance_of(mesh, 1), instance_of(mesh, 2)};
    EXPECT_EQ(pick_filtered(scene, cam, W / 2 + 30, H / 2, W, H, 0.01, PickFilter::All)->key, key_of(1));
    std::swap(scene[0], scene[1]);
    EXPECT_EQ(pick_filtered(scene, cam, W / 2 + 30, H / 2, W, H, 0.01, PickFilter::All)->key, key_of(2));
    for (std::uint8_t flag : {0, 2}) {
        scene[0].pickable = flag;
        scene[1].pickable = flag;
        EXPECT_FALSE(pick_filtered(scene, cam, W / 2 + 30, H / 2, W, H, 5, PickFilter::All)) << int(flag);
    }
    // A nearer body wins over an earlier one.
    std::vector<SceneInstance> stacked{instance_of(mesh, 1), instance_of(square_mesh(50, 10), 2)};
    EXPECT_EQ(pick_filtered(stacked, cam, W / 2 + 30, H / 2, W, H, 0.01, PickFilter::Faces)->key, key_of(2));
}

TEST(PickFaces, PlacementMovesTheBodyAndOutOfRangeIndicesAreIgnored) {
    Camera cam = pick_camera(Projection::Orthographic);
    SceneInstance moved = instance_of(square_mesh(10, 0), 1);
    moved.placement = test::translation(100, 0, 0);
    std::vector<SceneInstance> scene{moved};
    double px = camera_world_pixel(cam, H);
    EXPECT_FALSE(pick_filtered(scene, cam, W / 2, H / 2, W, H, 0.01, PickFilter::Faces));
    EXPECT_TRUE(pick_filtered(scene, cam, W / 2 + 100 / px, H / 2, W, H, 0.01, PickFilter::Faces));

    auto broken = square_mesh(50, 0);
    broken->indices = {0, 1, 9, 0, 2, 3};
    broken->face_ids = {};  // short face-id list: id 0
    std::vector<SceneInstance> bad{instance_of(broken, 1)};
    auto hit = pick_filtered(bad, cam, W / 2 - 20, H / 2 - 5, W, H, 0.01, PickFilter::Faces);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 0u);
}

TEST(PickVertices, MeshPositionsStandInForMissingVertexList) {
    Camera cam = pick_camera(Projection::Orthographic);
    double px = camera_world_pixel(cam, H);
    auto mesh = square_mesh(50, 0);
    std::vector<SceneInstance> scene{instance_of(mesh, 1)};
    // Corner 2 is (50, 50): right and up of the centre.
    double x = W / 2 + 50 / px + 2, y = H / 2 - 50 / px;
    auto hit = pick_filtered(scene, cam, x, y, W, H, 2.5 * px, PickFilter::Vertices);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->element, PickElement::Vertex);
    EXPECT_EQ(hit->index, 2u);
    EXPECT_NEAR(hit->point[0], 50, 1e-9);
    EXPECT_FALSE(pick_filtered(scene, cam, x + 1, y, W, H, 2.5 * px, PickFilter::Vertices));

    // An explicit vertex list replaces the mesh positions; its own index numbering is used.
    scene[0].vertex_points = std::make_shared<std::vector<Vec3f>>(std::vector<Vec3f>{{0, 0, 0}, {50, 50, 0}});
    hit = pick_filtered(scene, cam, x, y, W, H, 2.5 * px, PickFilter::Vertices);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 1u);
}

TEST(PickEdges, PixelToleranceIsScaledByDepthInPerspectiveOnly) {
    for (Projection proj : {Projection::Perspective, Projection::Orthographic}) {
        Camera cam = pick_camera(proj);
        double px = camera_world_pixel(cam, H);  // one pixel at the target depth (400)
        struct Case {
            float z;        // depth 400 - z
            double pixels;  // offset from the cursor ray in screen pixels at that depth
            bool perspective_hit, ortho_hit;
        } cases[] = {
            {0, 5, true, true},      {0, 7, false, false},
            {-400, 5, true, false},                         // twice as deep: 5 px there is 10 px of target-depth world
            {-400, 7, false, false}, {200, 5, true, true},  // half as deep
        };
        for (const auto& c : cases) {
            // The world offset that appears as `pixels` on screen at this depth in perspective.
            float off = static_cast<float>(c.pixels * px * (400 - c.z) / 400);
            std::vector<SceneInstance> scene{instance_of(segment_mesh({-50, off, c.z}, {50, off, c.z}, 4), 1)};
            auto hit = pick_filtered(scene, cam, W / 2, H / 2, W, H, 6 * px, PickFilter::Edges);
            bool expected = proj == Projection::Perspective ? c.perspective_hit : c.ortho_hit;
            EXPECT_EQ(hit.has_value(), expected) << int(proj) << " z=" << c.z << " px=" << c.pixels;
            if (hit) {
                EXPECT_EQ(hit->element, PickElement::Edge);
                EXPECT_EQ(hit->index, 4u);
                EXPECT_NEAR(hit->point[2], c.z, 1e-6);  // the point on the ray, not on the edge
                EXPECT_NEAR(hit->point[1], 0, 1e-6);
            }
        }
    }
}

TEST(PickEdges, SharpOnlySkipsSmoothAndSeamEdges) {
    Camera cam = pick_camera();
    double px = camera_world_pixel(cam, H);
    for (EdgeClass cls : {EdgeClass::Smooth, EdgeClass::Seam, EdgeClass::Sharp}) {
        std::vector<SceneInstance> scene{instance_of(segment_mesh({-50, 0, 0}, {50, 0, 0}, 9, cls), 1)};
        EXPECT_TRUE(pick_filtered(scene, cam, W / 2, H / 2, W, H, 6 * px, PickFilter::Edges));
        EXPECT_EQ(pick_filtered_sharp(scene, cam, W / 2, H / 2, W, H, 6 * px, PickFilter::Edges).has_value(),
                  cls == EdgeClass::Sharp);
        EXPECT_EQ(pick_scene(scene, cam, W / 2, H / 2, W, H, 6 * px, PickFilter::Edges, true).has_value(),
                  cls == EdgeClass::Sharp);
    }
}

TEST(PickAll, PrecedenceOfVertexEdgeAndFace) {
    Camera cam = pick_camera(Projection::Orthographic);
    auto face = square_mesh(50, 0, 5);
    face->edges.clear();
    face->positions.push_back({0, 0, -300});  // unused by triangles
    struct Case {
        const char* name;
        float edge_z;        // an edge under the cursor at this height (NaN: none)
        bool vertex_behind;  // a vertex under the cursor behind the face
        double tolerance;
        PickElement expected;
    } cases[] = {
        {"edge 0.5 behind, tol 1", -0.5f, false, 1.0, PickElement::Edge},
        {"edge 2 behind, tol 1", -2.0f, false, 1.0, PickElement::Face},
        {"edge in front", 3.0f, false, 1.0, PickElement::Edge},
        {"vertex behind the face", std::nanf(""), true, 1.0, PickElement::Vertex},
        {"face alone", std::nanf(""), false, 1.0, PickElement::Face},
    };
    for (const auto& c : cases) {
        SceneInstance inst = instance_of(face, 1);
        std::vector<SceneInstance> scene{inst};
        if (!std::isnan(c.edge_z))
            scene.push_back(instance_of(segment_mesh({-50, 0, c.edge_z}, {50, 0, c.edge_z}, 3), 2));
        std::vector<Vec3f> verts = {c.vertex_behind ? Vec3f{0, 0, -5} : Vec3f{40, 40, 0}};
        scene[0].vertex_points = std::make_shared<std::vector<Vec3f>>(verts);
        if (scene.size() > 1)
            scene[1].vertex_points = std::make_shared<std::vector<Vec3f>>(std::vector<Vec3f>{{-50, 40, 0}});
        auto hit = pick_filtered(scene, cam, W / 2, H / 2, W, H, c.tolerance, PickFilter::All);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->element, c.expected) << c.name;
    }
    std::vector<SceneInstance> scene{instance_of(face, 1)};
    EXPECT_FALSE(pick_filtered(scene, cam, 5, 5, W, H, 1.0, PickFilter::All));
}

}  // namespace
}  // namespace cad
