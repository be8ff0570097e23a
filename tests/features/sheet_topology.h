#pragma once
// Hand-made topologies of one straight sheet edge, for the edge-frame and flange refusal tests.

#include <cstdint>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad::test {

inline FaceInfo plane_face(Vec3 normal, double area, Vec3 centroid = {0, 0, 0}) {
    return FaceInfo{.edges = {}, .centroid = centroid, .area = area, .normal = normal, .surface = SurfaceKind::Plane};
}

// One straight edge from the origin to `end` between the listed faces.
inline TopologyDescription edge_between(std::vector<FaceInfo> faces, Vec3 end = {10, 0, 0}) {
    TopologyDescription t;
    t.vertices = {{0, 0, 0}, end};
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < faces.size(); ++i) ids.push_back(i);
    t.faces = std::move(faces);
    t.edges.push_back(EdgeInfo{
        .vertices = {0, 1}, .faces = ids, .midpoint = end * 0.5, .length = norm(end), .curve = CurveKind::Line});
    return t;
}

}  // namespace cad::test
