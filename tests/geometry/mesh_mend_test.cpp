#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "fixtures.h"
#include "geometry/mesh_mend.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

using test::circle_contour;
using test::distance;
using test::ok;
using test::profile_of;
using test::rect_contour;

BodyMesh mesh_of(std::vector<Vec3f> positions, std::vector<std::uint32_t> indices) {
    BodyMesh m;
    m.positions = std::move(positions);
    m.normals.assign(m.positions.size(), Vec3f{0, 0, 1});
    m.indices = std::move(indices);
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) m.face_ids.push_back(static_cast<std::uint32_t>(t % 2));
    return m;
}

std::size_t degenerate_count(const BodyMesh& m) {
    std::size_t n = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        n += degenerate_triangle(m.positions[m.indices[t]], m.positions[m.indices[t + 1]],
                                 m.positions[m.indices[t + 2]]);
    }
    return n;
}

// Twice the signed area seen from +z, summed over the triangles.
double area_z(const BodyMesh& m) {
    double sum = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3f& a = m.positions[m.indices[t]];
        const Vec3f& b = m.positions[m.indices[t + 1]];
        const Vec3f& c = m.positions[m.indices[t + 2]];
        sum += (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    }
    return sum;
}

// Every side of every triangle, by the positions of its ends, meets the same side run the other
// way exactly as often: the mesh is closed, and no side is split on one face of it only.
bool closed_by_positions(const BodyMesh& m) {
    std::map<std::tuple<float, float, float, float, float, float>, int> sides;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const Vec3f& a = m.positions[m.indices[t + k]];
            const Vec3f& b = m.positions[m.indices[t + (k + 1) % 3]];
            if (a == b) continue;
            ++sides[{a[0], a[1], a[2], b[0], b[1], b[2]}];
            --sides[{b[0], b[1], b[2], a[0], a[1], a[2]}];
        }
    }
    for (const auto& [side, count] : sides) {
        if (count != 0) return false;
    }
    return true;
}

TEST(DegenerateTriangle, AreaOrNone) {
    EXPECT_FALSE(degenerate_triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(degenerate_triangle({0, 0, 0}, {1e-3f, 0, 0}, {0, 1e-3f, 0}));
    EXPECT_TRUE(degenerate_triangle({0, 0, 0}, {0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(degenerate_triangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
    EXPECT_TRUE(degenerate_triangle({0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}));
}

TEST(MendDegenerateTriangles, SmallMeshes) {
    // The square (0,0)-(2,2) as two triangles: nothing to mend, nothing copied or moved.
    BodyMesh square = mesh_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, 1, 2, 0, 2, 3});
    const BodyMesh before = square;
    EXPECT_EQ(mend_degenerate_triangles(square), 0u);
    EXPECT_EQ(square, before);

    // A fan closing on a pole: node 4 lies where node 3 does, so the triangle (2, 3, 4) has no
    // area and goes; the others stay in their order with their faces.
    BodyMesh pole = mesh_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 2, 0}}, {0, 1, 2, 2, 3, 4, 0, 2, 4});
    EXPECT_EQ(mend_degenerate_triangles(pole), 1u);
    EXPECT_EQ(pole.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 4}));
    EXPECT_EQ(pole.face_ids, (std::vector<std::uint32_t>{0, 0}));

    // A sliver (0, 2, 4) whose middle corner 4 lies on its longest side, the square's diagonal,
    // between the two triangles (4, 2, 3) and (0, 4, 3) that share it above the diagonal:
    // flipped with the triangle across that side into two halves of it, the area and the closure
    // as they were.
    BodyMesh sliver =
        mesh_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}}, {0, 1, 2, 0, 2, 4, 4, 2, 3, 0, 4, 3});
    const double area = area_z(sliver);
    EXPECT_EQ(mend_degenerate_triangles(sliver), 1u);
    EXPECT_EQ(sliver.indices.size(), 12u);
    EXPECT_EQ(degenerate_count(sliver), 0u);
    EXPECT_DOUBLE_EQ(area_z(sliver), area);
    EXPECT_NEAR(area_z(sliver), 8.0, 1e-12);
    for (std::size_t t = 0; t < 4; ++t) {
        const Vec3f& a = sliver.positions[sliver.indices[3 * t]];
        const Vec3f& b = sliver.positions[sliver.indices[3 * t + 1]];
        const Vec3f& c = sliver.positions[sliver.indices[3 * t + 2]];
        EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0) << "triangle " << t;
    }

    // A sliver with no triangle across its longest side is dropped; a triangle reaching past the
    // positions and a loose index value stay for the writer to refuse.
    BodyMesh open = mesh_of({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 9, 3, 1});
    EXPECT_EQ(mend_degenerate_triangles(open), 1u);
    EXPECT_EQ(open.indices, (std::vector<std::uint32_t>{0, 9, 3, 1}));
}

// What the library's mesher and the clipping of planes of many holes leave: the apex of a cone,
// the poles of a sphere, and triangles along the rows of a 64-hole plate's hole edges at the
// coarse deflection. Each comes out with none, closed, its volume held by the exact figure.
TEST(MendDegenerateTriangles, KernelBodiesComeOutWhole) {
    OcctKernel k;
    const Plane front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const ShapeHandle sphere = ok(k.revolve(
        profile_of({Contour{{CurveSeg::Arc{{0, 0}, {0, -20}, {0, 20}}, CurveSeg::Line{{0, 20}, {0, -20}}}}}, front),
        {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi));
    const ShapeHandle cone =
        ok(k.revolve(profile_of({Contour{{CurveSeg::Line{{0, 0}, {10, 0}}, CurveSeg::Line{{10, 0}, {0, 20}},
                                          CurveSeg::Line{{0, 20}, {0, 0}}}}},
                                front),
                     {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi));
    Profile plate = profile_of({rect_contour(0, 0, 160, 160)});
    for (int i = 0; i < 64; ++i)
        plate.contours.push_back(circle_contour(20 + 120.0 / 7 * (i % 8), 20 + 120.0 / 7 * (i / 8), 5));
    const ShapeHandle holed = ok(k.extrude(plate, distance(10)));
    const struct {
        const char* name;
        ShapeHandle shape;
        double volume;
    } cases[] = {
        {"sphere", sphere, 4.0 / 3.0 * std::numbers::pi * 8000},
        {"cone", cone, std::numbers::pi * 100 * 20 / 3},
        {"plate", holed, 160 * 160 * 10 - 64 * std::numbers::pi * 25 * 10},
    };
    for (const auto& c : cases) {
        for (double deflection : {1.0, 0.1, 0.02}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << deflection);
            const BodyMesh mesh = ok(k.tessellate(c.shape, deflection));
            EXPECT_EQ(degenerate_count(mesh), 0u);
            EXPECT_EQ(mesh.face_ids.size(), mesh.triangle_count());
            EXPECT_TRUE(closed_by_positions(mesh));
            double volume = 0;
            for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
                const Vec3f& a = mesh.positions[mesh.indices[t]];
                const Vec3f& b = mesh.positions[mesh.indices[t + 1]];
                const Vec3f& p = mesh.positions[mesh.indices[t + 2]];
                volume += dot(Vec3{a[0], a[1], a[2]}, cross(Vec3{b[0], b[1], b[2]}, Vec3{p[0], p[1], p[2]})) / 6;
            }
            // Inscribed in its curved faces: within their area times the deflection.
            const double area = ok(k.mass_properties(c.shape)).area;
            EXPECT_NEAR(volume, c.volume, area * deflection);
        }
    }
}

}  // namespace
}  // namespace cad
