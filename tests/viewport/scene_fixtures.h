#pragma once
// Small meshes and instances shared by the viewport tests.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "viewport/scene.h"

namespace cad::test {

inline InstanceKey key_of(std::uint8_t b) {
    InstanceKey k{};
    k.fill(b);
    return k;
}

// A square of side 2 * half centred at (cx, cy) in the plane z, as two triangles of one face,
// wound counter-clockwise seen from +Z; its four sides as one closed sharp polyline (edge id
// face_id * 10) unless without_edges.
inline std::shared_ptr<BodyMesh> square_mesh(float half, float z, std::uint32_t face_id = 1, float cx = 0,
                                             float cy = 0) {
    auto m = std::make_shared<BodyMesh>();
    m->positions = {
        {cx - half, cy - half, z}, {cx + half, cy - half, z}, {cx + half, cy + half, z}, {cx - half, cy + half, z}};
    m->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->face_ids = {face_id, face_id};
    EdgePolyline outline;
    outline.points = {m->positions[0], m->positions[1], m->positions[2], m->positions[3], m->positions[0]};
    outline.edge_id = face_id * 10;
    m->edges.push_back(outline);
    m->deflection = 0.1;
    return m;
}

// The axis-aligned box [lo, hi] with 8 shared corners, 12 triangles wound outwards, face ids 0..5
// (-X, +X, -Y, +Y, -Z, +Z) and its 12 edges as sharp polylines with ids 0..11.
inline std::shared_ptr<BodyMesh> box_mesh(Vec3f lo, Vec3f hi) {
    auto m = std::make_shared<BodyMesh>();
    for (int i = 0; i < 8; ++i) {
        m->positions.push_back({(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]});
    }
    // Quads as corner indices, counter-clockwise seen from outside.
    const std::uint32_t quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (std::uint32_t f = 0; f < 6; ++f) {
        const auto& q = quads[f];
        for (std::uint32_t v : {q[0], q[1], q[2], q[0], q[2], q[3]}) m->indices.push_back(v);
        m->face_ids.push_back(f);
        m->face_ids.push_back(f);
    }
    for (const auto& p : m->positions) {
        Vec3f c{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        Vec3f n{p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        m->normals.push_back({n[0] / l, n[1] / l, n[2] / l});
    }
    const std::uint32_t edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (std::uint32_t e = 0; e < 12; ++e) {
        EdgePolyline line;
        line.points = {m->positions[edges[e][0]], m->positions[edges[e][1]]};
        line.edge_id = e;
        m->edges.push_back(line);
    }
    m->deflection = 0.1;
    return m;
}

// The side of an n-sided prism around the Z axis from z0 to z1, vertices at angles k * 360 / n,
// every triangle of face 0; no normals and no edges.
inline std::shared_ptr<BodyMesh> prism_side_mesh(int n, float radius, float z0, float z1) {
    auto m = std::make_shared<BodyMesh>();
    for (int k = 0; k < n; ++k) {
        double a = 2 * std::numbers::pi * k / n;
        float x = static_cast<float>(radius * std::cos(a)), y = static_cast<float>(radius * std::sin(a));
        m->positions.push_back({x, y, z0});
        m->positions.push_back({x, y, z1});
    }
    for (int k = 0; k < n; ++k) {
        auto b0 = static_cast<std::uint32_t>(2 * k), b1 = static_cast<std::uint32_t>(2 * ((k + 1) % n));
        m->indices.insert(m->indices.end(), {b0, b1, b1 + 1, b0, b1 + 1, b0 + 1});
        m->face_ids.insert(m->face_ids.end(), {0, 0});
    }
    return m;
}

inline SceneInstance instance_of(std::shared_ptr<const BodyMesh> mesh, std::uint8_t key) {
    SceneInstance s;
    s.mesh = std::move(mesh);
    s.key = key_of(key);
    return s;
}

inline Matrix4 translation(double x, double y, double z) {
    Matrix4 m = Matrix4::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

}  // namespace cad::test
