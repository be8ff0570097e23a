/*
 * Moves a mesh's points by a placement matrix and, when the determinant shows a reflection,
 * rewinds its triangles so that they keep facing outward.
 */
#include "geometry/mesh_placement.h"

#include <utility>

namespace cad {

std::vector<Vec3f> transform_mesh_points(std::span<const Vec3f> positions, const Matrix4& placement) {
    std::vector<Vec3f> out;
    out.reserve(positions.size());
    for (const Vec3f& p : positions) {
        const double x = p[0], y = p[1], z = p[2];
        Vec3f q{};
        for (int row = 0; row < 3; ++row) {
            const double v =
                placement.at(row, 0) * x + placement.at(row, 1) * y + placement.at(row, 2) * z + placement.at(row, 3);
            q[static_cast<std::size_t>(row)] = static_cast<float>(v);
        }
        out.push_back(q);
    }
    return out;
}

bool placement_mirrors(const Matrix4& placement) {
    auto m = [&](int r, int c) { return placement.at(r, c); };
    const double det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    // Scaling by (-1, 1, 1) gives -1 and mirrors; negating two axes gives +1 and does not, nor
    // does a flattening placement, whose determinant is 0.
    return det < 0;
}

PlacedTriangles place_mesh_triangles(const BodyMesh& mesh, const Matrix4& placement) {
    PlacedTriangles out{transform_mesh_points(mesh.positions, placement), mesh.indices};
    if (placement_mirrors(placement)) {
        // Corners 0, 1, 2 become 0, 2, 1. Adding 2 on the left avoids wrapping the unsigned size
        // of an empty list, and skips an incomplete last triple.
        for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
    }
    return out;
}

}  // namespace cad
