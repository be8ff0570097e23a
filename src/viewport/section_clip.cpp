#include "viewport/section_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cad {

BodyMesh clip_mesh_by_plane(const BodyMesh& mesh, const Plane& plane, bool keep_positive) {
    // Parallel axes give a zero cross product and so a NaN normal: every point then fails the
    // test below and nothing is kept, rather than everything.
    Vec3 c = cross(plane.x_axis, plane.y_axis);
    Vec3 n = c * (1.0 / norm(c));
    auto passes = [&](const Vec3f& p) {
        double d = dot(Vec3{p[0], p[1], p[2]} - plane.origin, n);
        return keep_positive ? d >= -1e-9 : d <= 1e-9;
    };

    BodyMesh out;
    out.deflection = mesh.deflection;
    const std::size_t count = mesh.positions.size();
    const std::size_t triangles = mesh.indices.size() / 3;
    for (std::size_t j = 0; j < triangles; ++j) {
        std::uint32_t idx[3] = {mesh.indices[3 * j], mesh.indices[3 * j + 1], mesh.indices[3 * j + 2]};
        if (idx[0] >= count || idx[1] >= count || idx[2] >= count) continue;
        const Vec3f& p0 = mesh.positions[idx[0]];
        const Vec3f& p1 = mesh.positions[idx[1]];
        const Vec3f& p2 = mesh.positions[idx[2]];
        if (!passes(p0) || !passes(p1) || !passes(p2)) continue;
        float ax = p1[0] - p0[0], ay = p1[1] - p0[1], az = p1[2] - p0[2];
        float bx = p2[0] - p0[0], by = p2[1] - p0[1], bz = p2[2] - p0[2];
        float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        if (!(cx * cx + cy * cy + cz * cz > 1e-12f)) continue;
        auto s = static_cast<std::uint32_t>(out.positions.size());
        for (std::uint32_t i : idx) {
            out.positions.push_back(mesh.positions[i]);
            out.normals.push_back(i < mesh.normals.size() ? mesh.normals[i] : Vec3f{0, 0, 1});
        }
        out.indices.insert(out.indices.end(), {s, s + 1, s + 2});
        out.face_ids.push_back(j < mesh.face_ids.size() ? mesh.face_ids[j] : 0);
    }
    for (const EdgePolyline& line : mesh.edges) {
        if (line.points.empty()) continue;
        bool keep = true;
        for (const Vec3f& p : line.points) {
            if (!passes(p)) {
                keep = false;
                break;
            }
        }
        if (keep) out.edges.push_back(line);
    }
    return out;
}

namespace {

constexpr std::uint32_t kNoOrigin = 0xFFFFFFFFu;

// Index in the cut -> the lowest id of the body that became it, kNoOrigin for the cut's own;
// dense, as the mesh asks it once per triangle.
std::vector<std::uint32_t> origins_of(const IndexListMap& history) {
    std::vector<std::uint32_t> origins;
    for (const auto& [source, images] : history) {
        for (std::uint32_t image : images) {
            if (image >= origins.size()) origins.resize(std::size_t{image} + 1, kNoOrigin);
            origins[image] = std::min(origins[image], source);
        }
    }
    return origins;
}

std::uint32_t body_id(const std::vector<std::uint32_t>& origins, std::uint32_t index) {
    const std::uint32_t origin = index < origins.size() ? origins[index] : kNoOrigin;
    return origin != kNoOrigin ? origin : kSectionOwnIdBase + index;
}

}  // namespace

BodyMesh section_mesh_in_body_numbering(BodyMesh cut, const ShapeHistory& body) {
    const std::vector<std::uint32_t> faces = origins_of(body.faces);
    const std::vector<std::uint32_t> edges = origins_of(body.edges);
    // The own faces by their index in the cut, so that each is listed once and in order.
    std::vector<bool> own;
    for (std::uint32_t& face : cut.face_ids) {
        const std::uint32_t index = face;
        face = body_id(faces, index);
        if (!is_section_own_id(face)) continue;
        if (index >= own.size()) own.resize(std::size_t{index} + 1, false);
        own[index] = true;
    }
    cut.cap_face_ids.clear();
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i]) cut.cap_face_ids.push_back(kSectionOwnIdBase + static_cast<std::uint32_t>(i));
    }
    for (EdgePolyline& line : cut.edges) line.edge_id = body_id(edges, line.edge_id);
    return cut;
}

}  // namespace cad
