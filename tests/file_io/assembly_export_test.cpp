// The placement check and the placed copy of a mesh an assembly export writes: mirroring swaps
// the winding, trailing indices go, a zero scale or a number that is not finite is refused.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "file_io/assembly_export.h"
#include "file_io/stl_export.h"

namespace cad {
namespace {

TEST(ExportPlacement, TheCheckAndThePlacedCopy) {
    Matrix4 mirror;
    mirror.m[0] = -1;  // x -> -x
    mirror.m[12] = 5;
    Matrix4 flat;
    flat.m[10] = 0;  // no extent along z
    Matrix4 not_finite;
    not_finite.m[13] = std::numeric_limits<double>::quiet_NaN();
    Matrix4 tiny;
    tiny.m[0] = tiny.m[5] = tiny.m[10] = 1e-5;  // determinant 1e-15
    EXPECT_TRUE(valid_export_placement(Matrix4::identity()));
    EXPECT_TRUE(valid_export_placement(mirror));
    EXPECT_FALSE(valid_export_placement(flat));
    EXPECT_FALSE(valid_export_placement(not_finite));
    EXPECT_FALSE(valid_export_placement(tiny));

    BodyMesh mesh;
    mesh.positions = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.indices = {0, 1, 2, 0, 1};  // one whole triangle and two trailing indices
    mesh.face_ids = {0};
    const BodyMesh placed = placed_export_mesh(mesh, mirror);
    EXPECT_EQ(placed.positions, (std::vector<Vec3f>{{4, 0, 0}, {5, 1, 0}, {5, 0, 1}}));
    EXPECT_EQ(placed.indices, (std::vector<std::uint32_t>{0, 2, 1})) << "wound the other way";
    EXPECT_TRUE(placed.normals.empty());
    EXPECT_TRUE(placed.face_ids.empty());
    EXPECT_EQ(placed_export_mesh(mesh, Matrix4::identity()).indices, (std::vector<std::uint32_t>{0, 1, 2}));

    // A sliver 0.001 wide placed 1e8 away, where single precision steps by 8: its corners meet,
    // and it goes, leaving the triangle beside it for the STL writer.
    BodyMesh sliver;
    sliver.positions = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {1e-3f, 0, 0}, {0, 1e-3f, 0}};
    sliver.indices = {0, 1, 2, 0, 3, 4};
    Matrix4 far = Matrix4::identity();
    far.m[12] = 1e8;
    const BodyMesh placed_far = placed_export_mesh(sliver, far);
    EXPECT_EQ(placed_far.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    ASSERT_TRUE(mesh_to_stl_triangles(placed_far, std::nullopt, "far"));
}

}  // namespace
}  // namespace cad
