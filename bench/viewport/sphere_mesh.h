#pragma once
// A UV sphere of about the requested number of triangles, one face, with its equator as a sharp
// polyline: curved enough to have silhouettes everywhere. The patched sphere splits the same
// triangles into patches x patches faces with a sharp polyline along every patch boundary, as a
// body of many faces has its edges all over it.

#include <cmath>
#include <memory>
#include <numbers>

#include "geometry/kernel_values.h"

namespace cad::bench {

inline std::shared_ptr<const BodyMesh> sphere_mesh(std::size_t triangles, float radius = 50) {
    const auto n = static_cast<std::uint32_t>(std::max(4.0, std::sqrt(static_cast<double>(triangles) / 2)));
    auto m = std::make_shared<BodyMesh>();
    for (std::uint32_t i = 0; i <= n; ++i) {
        const double theta = std::numbers::pi * i / n;
        for (std::uint32_t j = 0; j < n; ++j) {
            const double phi = 2 * std::numbers::pi * j / n;
            Vec3f d{static_cast<float>(std::sin(theta) * std::cos(phi)),
                    static_cast<float>(std::sin(theta) * std::sin(phi)), static_cast<float>(std::cos(theta))};
            m->positions.push_back({radius * d[0], radius * d[1], radius * d[2]});
            m->normals.push_back(d);
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            std::uint32_t a = i * n + j, b = i * n + (j + 1) % n, c = a + n, d = b + n;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
            m->face_ids.insert(m->face_ids.end(), {0, 0});
        }
    }
    EdgePolyline equator;
    for (std::uint32_t j = 0; j <= n; ++j) equator.points.push_back(m->positions[(n / 2) * n + j % n]);
    m->edges.push_back(equator);
    m->deflection = 0.1;
    return m;
}

inline std::shared_ptr<const BodyMesh> patched_sphere_mesh(std::size_t triangles, std::uint32_t patches) {
    auto sphere = sphere_mesh(triangles);
    auto m = std::make_shared<BodyMesh>(*sphere);
    // The grid sphere_mesh made: rows of as many quads, rows + 1 rings of points.
    const auto rows = static_cast<std::uint32_t>(std::max(4.0, std::sqrt(static_cast<double>(triangles) / 2)));
    const std::uint32_t step = std::max<std::uint32_t>(1, rows / patches);
    m->face_ids.clear();
    m->edges.clear();
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < rows; ++j) {
            const std::uint32_t face = std::min(i / step, patches - 1) * patches + std::min(j / step, patches - 1);
            m->face_ids.insert(m->face_ids.end(), {face, face});
        }
    }
    std::uint32_t id = 0;
    for (std::uint32_t k = 1; k < patches; ++k) {  // parallels
        EdgePolyline line;
        line.edge_id = id++;
        for (std::uint32_t j = 0; j <= rows; ++j) line.points.push_back(m->positions[k * step * rows + j % rows]);
        m->edges.push_back(std::move(line));
    }
    for (std::uint32_t k = 0; k < patches; ++k) {  // meridians, pole to pole
        EdgePolyline line;
        line.edge_id = id++;
        for (std::uint32_t i = 0; i <= rows; ++i) line.points.push_back(m->positions[i * rows + k * step]);
        m->edges.push_back(std::move(line));
    }
    return m;
}

}  // namespace cad::bench
