// Reference meshes survive being written and read again. Covers, on a table of meshes:
//   - the first read of an STL moves no corner further than half a merge cell (2.5e-7) plus the
//     float's own rounding from what the file holds, on either side of zero and far from it;
//   - a mesh as read, written as binary STL, text STL, OBJ and GLB and read back, has its own
//     corners again, within the float rounding of the format.
// The table holds corners a little below zero, corners 9e-7 apart across zero (which must stay
// apart), corners beyond the merge grid (3e13 beside 1e13) and corners past 8, where floats lie
// further apart than a merge cell.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "file_io/mesh_glb.h"
#include "file_io/mesh_glb_export.h"
#include "file_io/reference_mesh.h"
#include "file_io/stl_export.h"
#include "mesh_files.h"

namespace cad {
namespace {

struct MeshCase {
    std::string name;
    std::vector<StlFacet> facets;
};

std::vector<MeshCase> mesh_cases() {
    using test::facet;
    std::vector<MeshCase> out;
    out.push_back({"below zero",
                   {facet({-6e-7f, -1e-6f, 0}, {1, -5e-7f, 0}, {0, 1, -2.6e-7f}),
                    facet({-5e-7f, -3.3f, -0.75f}, {-2, -7.4e-7f, 1}, {-1.0000004f, 2, -0.1f})}});
    out.push_back({"corners 9e-7 apart across zero",
                   {facet({-7e-7f, 0, 0}, {1, 0, 0}, {0, 1, 0}), facet({2e-7f, 0, 1}, {1, 0, 1}, {0, 1, 1})}});
    out.push_back({"beyond the grid",
                   {facet({1e13f, 0, 0}, {3e13f, 1, 0}, {0, 2e13f, 0}),
                    facet({-1e13f, 0, 5e12f}, {-3e13f, 7, 0}, {0, -4.7e12f, 1})}});
    std::mt19937 random(78);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    MeshCase spread{"past eight", {}};
    for (int t = 0; t < 40; ++t) {
        StlFacet f{{0, 0, 1}, {}};
        for (auto& v : f.vertices)
            for (float& c : v) c = coordinate(random);
        spread.facets.push_back(f);
    }
    out.push_back(std::move(spread));
    return out;
}

// Corner k of the soup (three per triangle), through the indices.
const Vec3f& corner(const BodyMesh& mesh, std::size_t k) { return mesh.positions[mesh.indices[k]]; }

// The distance from `expected` that float rounding allows: one unit in the last place.
float float_step(float expected) {
    return std::nextafter(std::fabs(expected), std::numeric_limits<float>::infinity()) - std::fabs(expected);
}

void expect_corners_near(const BodyMesh& got, const BodyMesh& expected, double slack, const std::string& what) {
    ASSERT_EQ(got.indices.size(), expected.indices.size()) << what;
    for (std::size_t k = 0; k < expected.indices.size(); ++k)
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float e = corner(expected, k)[axis];
            const float g = corner(got, k)[axis];
            EXPECT_LE(std::fabs(double(g) - double(e)), slack + float_step(e))
                << what << ": corner " << k << " axis " << axis << " was " << e << ", read back as " << g;
        }
}

BodyMesh read_mesh(const std::string& bytes, std::string_view extension) {
    auto mesh = extension == "glb" ? parse_glb(bytes, "m.glb")
                                   : reference_mesh_from_bytes(bytes, extension, fmt::format("m.{}", extension));
    EXPECT_TRUE(mesh) << mesh.error().to_string();
    return mesh ? std::move(*mesh) : BodyMesh{};
}

std::string obj_text(const BodyMesh& mesh) {
    std::string text;
    for (const Vec3f& p : mesh.positions) text += fmt::format("v {} {} {}\n", p[0], p[1], p[2]);
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3)
        text += fmt::format("f {} {} {}\n", mesh.indices[k] + 1, mesh.indices[k + 1] + 1, mesh.indices[k + 2] + 1);
    return text;
}

TEST(MeshRoundTrip, CornersStayWhereTheFileHasThem) {
    for (const MeshCase& c : mesh_cases()) {
        SCOPED_TRACE(c.name);
        BodyMesh file;
        for (const StlFacet& f : c.facets)
            for (const auto& v : f.vertices) {
                file.indices.push_back(static_cast<std::uint32_t>(file.positions.size()));
                file.positions.push_back({v[0], v[1], v[2]});
            }
        const BodyMesh read = read_mesh(test::binary_stl(c.facets), "stl");
        expect_corners_near(read, file, 2.5e-7, "first read");

        auto triangles = mesh_to_stl_triangles(read, std::nullopt, "mesh");
        ASSERT_TRUE(triangles) << triangles.error().to_string();
        for (const StlFormat format : {StlFormat::Binary, StlFormat::Ascii}) {
            auto bytes = stl_bytes(*triangles, format);
            ASSERT_TRUE(bytes) << bytes.error().to_string();
            expect_corners_near(read_mesh(*bytes, "stl"), read, 0.0,
                                format == StlFormat::Binary ? "binary STL" : "text STL");
        }
        expect_corners_near(read_mesh(obj_text(read), "obj"), read, 0.0, "OBJ");
        auto glb = gltf_glb_bytes({GltfBody{std::nullopt, "mesh", std::make_shared<BodyMesh>(read), Appearance{}}});
        ASSERT_TRUE(glb) << glb.error().to_string();
        expect_corners_near(read_mesh(*glb, "glb"), read, 0.0, "GLB");
    }
}

}  // namespace
}  // namespace cad
