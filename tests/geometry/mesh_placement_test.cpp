// Meshes moved by a placement: positions through the first three rows only (a bottom row other
// than (0, 0, 0, 1) changes nothing), translations that only shift, and a mirroring placement of
// a real tessellated box whose rewound triangles still face outwards.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "geometry/mesh_placement.h"
#include "kernel_shapes.h"

namespace cad {
namespace {

// Column-major, as Matrix4 holds it; rows given as the reader sees them.
Matrix4 rows(std::array<std::array<double, 4>, 4> r) {
    Matrix4 m;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m.m[static_cast<std::size_t>(4 * col + row)] =
                r[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    return m;
}

// Six times the enclosed volume by the divergence theorem: positive when the triangles face out.
double signed_volume(const std::vector<Vec3f>& p, const std::vector<std::uint32_t>& idx) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3f &a = p[idx[t]], &b = p[idx[t + 1]], &c = p[idx[t + 2]];
        v += static_cast<double>(a[0]) * (static_cast<double>(b[1]) * c[2] - static_cast<double>(b[2]) * c[1]) -
             static_cast<double>(a[1]) * (static_cast<double>(b[0]) * c[2] - static_cast<double>(b[2]) * c[0]) +
             static_cast<double>(a[2]) * (static_cast<double>(b[0]) * c[1] - static_cast<double>(b[1]) * c[0]);
    }
    return v / 6.0;
}

TEST(MeshPlacement, PositionsUseTheFirstThreeRowsOnly) {
    const std::vector<Vec3f> points = {{1, 2, 3}, {-4, 0.5f, 0}};
    struct Case {
        const char* what;
        Matrix4 placement;
        std::vector<Vec3f> want;
    };
    const Case cases[] = {
        {"identity", Matrix4::identity(), points},
        {"translation",
         rows({{{1, 0, 0, 10}, {0, 1, 0, -2}, {0, 0, 1, 0.25}, {0, 0, 0, 1}}}),
         {{11, 0, 3.25f}, {6, -1.5f, 0.25f}}},
        {"quarter turn about z",
         rows({{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}),
         {{-2, 1, 3}, {-0.5f, -4, 0}}},
        // No perspective division: the bottom row is never read.
        {"bottom row ignored",
         rows({{{1, 0, 0, 10}, {0, 1, 0, -2}, {0, 0, 1, 0.25}, {5, 6, 7, 8}}}),
         {{11, 0, 3.25f}, {6, -1.5f, 0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(transform_mesh_points(points, c.placement), c.want);
    }
    EXPECT_TRUE(transform_mesh_points({}, Matrix4::identity()).empty());
}

TEST(MeshPlacement, MirroredBoxIsRewoundAndStillFacesOut) {
    OcctKernel kernel;
    const BodyMesh mesh = test::ok(kernel.tessellate(test::store_box(kernel, {1, 2, 3}, {4, 5, 6}), 0.1));
    ASSERT_GT(mesh.triangle_count(), 0u);
    ASSERT_NEAR(signed_volume(mesh.positions, mesh.indices), 120.0, 1e-3);

    // x -> 7 - x: positions mirrored, every triangle rewound, the volume still positive.
    const Matrix4 mirror = rows({{{-1, 0, 0, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    ASSERT_TRUE(placement_mirrors(mirror));
    const PlacedTriangles mirrored = place_mesh_triangles(mesh, mirror);
    ASSERT_EQ(mirrored.positions.size(), mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3f& p = mesh.positions[i];
        EXPECT_EQ(mirrored.positions[i], (Vec3f{7 - p[0], p[1], p[2]}));
    }
    ASSERT_EQ(mirrored.indices.size(), mesh.indices.size());
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        EXPECT_EQ(mirrored.indices[t], mesh.indices[t]);
        EXPECT_EQ(mirrored.indices[t + 1], mesh.indices[t + 2]);
        EXPECT_EQ(mirrored.indices[t + 2], mesh.indices[t + 1]);
    }
    EXPECT_NEAR(signed_volume(mirrored.positions, mirrored.indices), 120.0, 1e-3);

    // A translation keeps the winding and only shifts.
    const Matrix4 shift = rows({{{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, -1}, {0, 0, 0, 1}}});
    EXPECT_FALSE(placement_mirrors(shift));
    const PlacedTriangles shifted = place_mesh_triangles(mesh, shift);
    EXPECT_EQ(shifted.indices, mesh.indices);
    EXPECT_EQ(shifted.positions[0], (Vec3f{mesh.positions[0][0] + 5, mesh.positions[0][1], mesh.positions[0][2] - 1}));
    EXPECT_NEAR(signed_volume(shifted.positions, shifted.indices), 120.0, 1e-3);
}

}  // namespace
}  // namespace cad
