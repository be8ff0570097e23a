#include "viewport/silhouette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene_fixtures.h"

namespace cad {
namespace {

// The side of an n-sided prism around the Z axis (radius 10, z from 0 to 20), vertices at angles
// k * 360 / n, every triangle of one face.
BodyMesh prism_side(int n) {
    BodyMesh m;
    for (int k = 0; k < n; ++k) {
        double a = 2 * std::numbers::pi * k / n;
        float x = static_cast<float>(10 * std::cos(a)), y = static_cast<float>(10 * std::sin(a));
        m.positions.push_back({x, y, 0});
        m.positions.push_back({x, y, 20});
    }
    for (int k = 0; k < n; ++k) {
        auto b0 = static_cast<std::uint32_t>(2 * k), t0 = b0 + 1;
        auto b1 = static_cast<std::uint32_t>(2 * ((k + 1) % n)), t1 = b1 + 1;
        m.indices.insert(m.indices.end(), {b0, b1, t1, b0, t1, t0});
        m.face_ids.insert(m.face_ids.end(), {3, 3});
    }
    return m;
}

BodyMesh octahedron() {
    BodyMesh m;
    m.positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (std::uint32_t k = 0; k < 4; ++k) {
        std::uint32_t a = k, b = (k + 1) % 4;
        m.indices.insert(m.indices.end(), {a, b, 4, b, a, 5});
        m.face_ids.insert(m.face_ids.end(), {0, 0});
    }
    return m;
}

TEST(SilhouetteCandidates, CubeDiagonalsOnlyAndNeverASilhouette) {
    auto cube = test::box_mesh({0, 0, 0}, {10, 10, 10});
    SilhouetteData d = build_silhouette_data(*cube);
    ASSERT_EQ(d.candidates.size(), 6u);
    for (const auto& c : d.candidates) {
        EXPECT_EQ(cube->face_ids[c[2]], cube->face_ids[c[3]]);
        EXPECT_LT(c[0], c[1]);
    }
    for (Vec3f view : {Vec3f{1, 2, 3}, Vec3f{-50, 20, 7}, Vec3f{0, -100, 0}}) {
        EXPECT_TRUE(silhouette_polylines(d, view, false).empty());
        EXPECT_TRUE(silhouette_polylines(d, view, true).empty());
    }
}

TEST(SilhouetteCandidates, ThirdTrianglesAndOtherFacesAreNotPaired) {
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, -1, 0}};
    // Triangles 0 and 1 share (0, 1); triangle 2 is a third one on it.
    m.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    m.face_ids = {1, 1, 1};
    SilhouetteData d = build_silhouette_data(m);
    ASSERT_EQ(d.candidates.size(), 1u);
    EXPECT_EQ(d.candidates[0], (std::array<std::uint32_t, 4>{0, 1, 0, 1}));
    ASSERT_EQ(d.triangle_normals.size(), 3u);
    EXPECT_EQ(d.triangle_normals[0], (Vec3f{0, 0, 1}));

    m.face_ids = {1, 2, 1};  // between different faces: left to the model edges
    EXPECT_TRUE(build_silhouette_data(m).candidates.empty());
    m.indices = {0, 1};
    d = build_silhouette_data(m);
    EXPECT_TRUE(d.positions.empty() && d.triangle_normals.empty() && d.candidates.empty());
}

TEST(SilhouetteCandidates, RepeatedVerticesOfOneFaceJoinAcrossItsSeam) {
    // Two triangles of one face that meet through repeated vertices (3 and 4 sit where 0 and 1
    // are), as along the seam of a cylinder's triangulation; under another face id they stay apart.
    BodyMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, -1, 1}};
    m.indices = {0, 1, 2, 4, 3, 5};
    m.face_ids = {6, 6};
    SilhouetteData d = build_silhouette_data(m);
    ASSERT_EQ(d.candidates.size(), 1u);
    EXPECT_EQ(d.candidates[0], (std::array<std::uint32_t, 4>{0, 1, 0, 1}));
    // Normals (0, -1, 1) and (0, 1, 1): along Z both face one way, along Y opposite ways.
    EXPECT_EQ(silhouette_polylines(d, {0, 0, 1}, true).size(), 0u);
    EXPECT_EQ(silhouette_polylines(d, {0, 1, 0}, true).size(), 1u);
    m.face_ids = {6, 7};
    EXPECT_TRUE(build_silhouette_data(m).candidates.empty());
}

TEST(SilhouettePolylines, PrismSidesFromTheFront) {
    SilhouetteData d = build_silhouette_data(prism_side(8));
    // Looking along +Y: the outline is the two vertical lines at x = +10 and x = -10.
    auto lines = silhouette_polylines(d, {0, 1, 0}, true);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines) {
        ASSERT_EQ(l.size(), 2u);
        EXPECT_NEAR(std::abs(l[0][0]), 10, 1e-5);
        EXPECT_EQ(l[0][0], l[1][0]);
    }
    // A triangle seen exactly edge-on never makes a silhouette with its neighbour.
    BodyMesh hinge;
    hinge.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 1}};
    hinge.indices = {0, 1, 2, 1, 0, 3};  // normals (0, 0, -1) and (-1, 0, -1)
    hinge.face_ids = {0, 0};
    SilhouetteData h = build_silhouette_data(hinge);
    ASSERT_EQ(h.candidates.size(), 1u);
    EXPECT_TRUE(silhouette_polylines(h, {1, 0, 0}, true).empty());
    EXPECT_EQ(silhouette_polylines(h, {1, 0, -0.5f}, true).size(), 1u);
}

TEST(SilhouettePolylines, ClosedLoopIsOnePolylineRepeatingItsStart) {
    SilhouetteData d = build_silhouette_data(octahedron());
    auto lines = silhouette_polylines(d, {0.01f, 0.02f, -1}, true);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 5u);
    EXPECT_EQ(lines[0].front(), lines[0].back());
    std::vector<EdgeVertex> v;
    append_polyline_vertices(lines[0], kSilhouetteEdgeId, v);
    ASSERT_EQ(v.size(), 24u);
    EXPECT_EQ(v[0].prev[0], lines[0][3][0]);  // mitred at the first joint too
    EXPECT_EQ(v[0].prev[1], lines[0][3][1]);
    // In perspective from far above the result is the same loop.
    EXPECT_EQ(silhouette_polylines(d, {0, 0, 1000}, false).size(), 1u);
}

TEST(SilhouetteState, RecomputesOnlyWhenTheMeshSpaceViewChanges) {
    SilhouetteData d = build_silhouette_data(prism_side(16));
    SilhouetteState s;
    std::vector<EdgeVertex> out;
    Vec3f eye{0, -100, 10};
    EXPECT_TRUE(update_silhouettes(s, d, 1, 16, eye, false, out));
    EXPECT_EQ(s.vertex_count, 12u);
    EXPECT_EQ(s.projection, SilhouetteProjection::Perspective);
    EXPECT_FALSE(update_silhouettes(s, d, 1, 16, eye, false, out));
    EXPECT_TRUE(update_silhouettes(s, d, 1, 16, {0, -100, std::nextafter(10.0f, 11.0f)}, false, out));
    EXPECT_TRUE(update_silhouettes(s, d, 1, 16, {0, -100, 10}, false, out));
    EXPECT_EQ(s.vertex_count, 12u);
    EXPECT_TRUE(update_silhouettes(s, d, 2, 16, eye, false, out));  // another mesh entry
    EXPECT_TRUE(update_silhouettes(s, d, 2, 17, eye, false, out));
    EXPECT_TRUE(update_silhouettes(s, d, 2, 17, eye, true, out));
    EXPECT_EQ(s.projection, SilhouetteProjection::Orthographic);

    SilhouetteData none = build_silhouette_data(*test::square_mesh(5, 0));
    none.candidates.clear();
    EXPECT_FALSE(update_silhouettes(s, none, 3, 4, eye, true, out));
    EXPECT_EQ(s.vertex_count, 0u);
    EXPECT_EQ(s.mesh_identity, 2u);  // state left as it was
}

TEST(SilhouetteView, PlacementsGiveEachInstanceItsOwnView) {
    Mat4 left = test::translation(-100, 0, 0), right = test::translation(100, 0, 0);
    Vec3 eye{0, -300, 10};
    Vec3f a = mesh_space_view_vector(left, eye, false);
    Vec3f b = mesh_space_view_vector(right, eye, false);
    EXPECT_EQ(a, (Vec3f{100, -300, 10}));
    EXPECT_EQ(b, (Vec3f{-100, -300, 10}));
    EXPECT_EQ(mesh_space_view_vector(right, {0, 1, 0}, true), (Vec3f{0, 1, 0}));  // no translation
    SilhouetteData d = build_silhouette_data(prism_side(16));
    auto la = silhouette_polylines(d, a, false), lb = silhouette_polylines(d, b, false);
    ASSERT_EQ(la.size(), 2u);
    ASSERT_EQ(lb.size(), 2u);
    EXPECT_NE(la[0][0], lb[0][0]);
}

}  // namespace
}  // namespace cad
