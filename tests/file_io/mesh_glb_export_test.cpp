// The GLB export of body meshes: the exact JSON and byte layout of one triangle, materials from
// sanitised appearances, placements in nodes with unit rotations, the refusals in body order
// (including non-finite values and a zero rotation, which would make an invalid file), the
// untouched target, our own GLB reader reading the file back, and the Khronos validator on a
// real tessellated part and an assembly.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "file_io/mesh_glb.h"
#include "file_io/mesh_glb_export.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "support/fixtures.h"
#include "support/gltf_validator.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The normals are taken unchecked, so a test can hand in bad ones; by default the mesh has none.
std::shared_ptr<const BodyMesh> triangle(std::vector<Vec3f> normals = {}) {
    auto mesh = std::make_shared<BodyMesh>();
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->normals = std::move(normals);
    mesh->indices = {0, 1, 2};
    return mesh;
}

// Copying the bytes avoids an unaligned read, as `at` may be any offset. The caller must leave
// four bytes from there on.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

struct Glb {
    std::string json;  // padding included
    std::string bin;
};

// Takes the container apart while checking its framing: 12 header bytes, an 8-byte chunk header, j
// JSON bytes from offset 20, another 8-byte chunk header, then b BIN bytes from offset 28 + j. The
// last check, that 28 + j + b is the file size, rules out trailing bytes and a third chunk.
Glb split(const std::string& bytes) {
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    EXPECT_EQ(u32_at(bytes, 4), 2u);
    EXPECT_EQ(u32_at(bytes, 8), bytes.size());
    const std::uint32_t j = u32_at(bytes, 12);
    EXPECT_EQ(j % 4, 0u);
    EXPECT_EQ(bytes.substr(16, 4), "JSON");
    const std::uint32_t b = u32_at(bytes, 20 + j);
    EXPECT_EQ(bytes.substr(24 + j, 4), std::string("BIN\0", 4));
    EXPECT_EQ(28 + j + b, bytes.size());
    return {bytes.substr(20, j), bytes.substr(28 + j, b)};
}

// Turns success into a text as well, so that a body written against expectation shows up as a
// plain string mismatch.
std::string glb_error(const std::vector<GltfBody>& bodies) {
    auto bytes = gltf_glb_bytes(bodies);
    return bytes ? std::string("(written)") : bytes.error().to_string();
}

// The appearance is unfit on purpose. The NaN red channel comes out as 0.62 while green and blue
// are kept, and the roughness of 3 is clamped to 1.
TEST(GlbExport, OneTriangleExactly) {
    Appearance a;
    a.color = {kNaN, 0.5f, 0.25f};
    a.roughness = 3;
    auto bytes = gltf_glb_bytes({GltfBody{std::nullopt, "Body", triangle(), a}});
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    const Glb glb = split(*bytes);
    // The keys stand in alphabetical order, the order in which nlohmann::json dumps its default
    // objects. The long red value is the float 0.62 widened to double.
    const std::string json =
        R"({"accessors":[{"bufferView":0,"componentType":5126,"count":3,"max":[1.0,1.0,0.0],"min":[0.0,0.0,0.0],)"
        R"("type":"VEC3"},{"bufferView":1,"componentType":5125,"count":3,"max":[2],"min":[0],"type":"SCALAR"}],)"
        R"("asset":{"generator":"cad file_io","version":"2.0"},)"
        R"("bufferViews":[{"buffer":0,"byteLength":36,"byteOffset":0,"target":34962},)"
        R"({"buffer":0,"byteLength":12,"byteOffset":36,"target":34963}],"buffers":[{"byteLength":48}],)"
        R"("materials":[{"name":"Body Material","pbrMetallicRoughness":{"baseColorFactor":)"
        R"([0.6200000047683716,0.5,0.25,1.0],"metallicFactor":0.0,"roughnessFactor":1.0}}],)"
        R"("meshes":[{"name":"Body","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0,"mode":4}]}],)"
        R"("nodes":[{"mesh":0,"name":"Body"}],"scene":0,"scenes":[{"nodes":[0]}]})";
    // The text is compared without its padding first; the rest must be spaces, and fewer than four
    // of them, as more would not be needed for alignment.
    EXPECT_EQ(glb.json.substr(0, json.size()), json);
    EXPECT_EQ(glb.json.substr(json.size()), std::string(glb.json.size() - json.size(), ' '));
    EXPECT_LT(glb.json.size() - json.size(), 4u);
    // Three positions of 12 bytes and three 32-bit indices of 4 bytes make 36 + 12 = 48.
    ASSERT_EQ(glb.bin.size(), 48u);
    float x1 = 0;
    // Byte 12 is the x of the second vertex, which is 1.
    std::memcpy(&x1, glb.bin.data() + 12, 4);
    EXPECT_EQ(x1, 1.0f);
    // Indices start at byte 36, so byte 44 holds the third one.
    EXPECT_EQ(u32_at(glb.bin, 44), 2u);
}

TEST(GlbExport, NormalsPlacementsAndBodyOrder) {
    Transform identity;
    Transform turned{{0, 0, 2, 2}, {1.5, -2, 3}};
    // Squaring 1e300 overflows a double to infinity, so a plain sum of squares cannot give this
    // quaternion's length; the result must still equal that of (0, 0, 2, 2).
    Transform huge{{0, 0, 1e300, 1e300}, {0, 0, 0}};
    auto bytes = gltf_glb_bytes({GltfBody{identity, "A", triangle({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}), {}},
                                 GltfBody{turned, "B", triangle(), {}}, GltfBody{huge, "C", triangle(), {}}});
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    const Glb glb = split(*bytes);
    const auto doc = nlohmann::json::parse(glb.json);
    EXPECT_EQ(doc["meshes"][0]["primitives"][0]["attributes"], nlohmann::json::parse(R"({"NORMAL":1,"POSITION":0})"));
    // Body A takes accessors 0 to 2 for positions, normals and indices, so B, which has no
    // normals, begins at 3.
    EXPECT_EQ(doc["meshes"][1]["primitives"][0]["attributes"], nlohmann::json::parse(R"({"POSITION":3})"));
    // Bounds are written for positions, where glTF requires them, but not for normals.
    EXPECT_EQ(doc["accessors"][1].contains("min"), false);
    // View 3 holds B's positions and follows A's 36 bytes of positions, 36 of normals and 12 of
    // indices, so it starts at 84.
    EXPECT_EQ(doc["bufferViews"][3]["byteOffset"], 36 + 36 + 12);
    EXPECT_EQ(doc["nodes"][1]["mesh"], 1);
    // The identity placement is still written.
    EXPECT_NE(glb.json.find(R"({"mesh":0,"name":"A","rotation":[0.0,0.0,0.0,1.0],"translation":[0.0,0.0,0.0]})"),
              std::string::npos);
    // (0, 0, 2, 2) has length sqrt(8), and 2 / sqrt(8) is 1 / sqrt(2), about 0.7071.
    const double r = 1 / std::sqrt(2.0);
    EXPECT_EQ(doc["nodes"][1]["rotation"], nlohmann::json::array({0.0, 0.0, r, r}));
    EXPECT_EQ(doc["nodes"][1]["translation"], nlohmann::json::array({1.5, -2.0, 3.0}));
    EXPECT_EQ(doc["nodes"][2]["rotation"], nlohmann::json::array({0.0, 0.0, r, r}));
    EXPECT_EQ(doc["scenes"][0]["nodes"], nlohmann::json::parse("[0,1,2]"));
    EXPECT_EQ(doc["buffers"][0]["byteLength"], glb.bin.size());
}

TEST(GlbExport, RefusalsInBodyOrder) {
    auto mesh = [](std::vector<Vec3f> positions, std::vector<std::uint32_t> indices, std::vector<Vec3f> normals = {}) {
        auto m = std::make_shared<BodyMesh>();
        m->positions = std::move(positions);
        m->indices = std::move(indices);
        m->normals = std::move(normals);
        return std::shared_ptr<const BodyMesh>(m);
    };
    // With eight positions the five indices 0 to 4 are all in range, so that case can fail only on
    // the triangle multiple. Index 8 in the next case is the first one outside.
    const std::vector<Vec3f> eight(8, Vec3f{0, 0, 0});
    const std::vector<Vec3f> four{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    struct Case {
        GltfBody body;
        std::string message;
    };
    // The first three cases lack indices, positions and the mesh itself, and share one message.
    // The order of the table matters: a later check picks an entry by its number.
    const std::vector<Case> cases = {
        {{std::nullopt, "p", mesh(four, {}), {}}, "cannot export empty tessellation for p"},
        {{std::nullopt, "p", mesh({}, {0, 1, 2}), {}}, "cannot export empty tessellation for p"},
        {{std::nullopt, "p", nullptr, {}}, "cannot export empty tessellation for p"},
        {{std::nullopt, "p", mesh(eight, {0, 1, 2, 3, 4}), {}},
         "tessellation for p has 5 index values, not a triangle multiple"},
        {{std::nullopt, "p", mesh(eight, {0, 1, 8}), {}}, "tessellation for p references vertex 8 outside 8 positions"},
        {{std::nullopt, "p", mesh(four, {0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}), {}},
         "tessellation for p has 3 normals for 4 positions"},
        {{std::nullopt, "p", mesh({{0, 0, 0}, {kNaN, 0, 0}, {0, 1, 0}}, {0, 1, 2}), {}},
         "tessellation for p has a non-finite position at vertex 1"},
        {{std::nullopt, "p", triangle({{0, 0, 1}, {0, 0, 1}, {0, 0, std::numeric_limits<float>::infinity()}}), {}},
         "tessellation for p has a non-finite normal at vertex 2"},
        {{std::nullopt, "p", triangle({{0, 0, 1}, {0, 0, 0}, {0, 0, 1}}), {}},
         "tessellation for p has a normal that is not of unit length at vertex 1"},
        {{Transform{{0, 0, 0, 0}, {0, 0, 0}}, "p", triangle(), {}}, "placement of p has a zero rotation quaternion"},
        {{Transform{{0, 0, 0, 1}, {0, std::nan(""), 0}}, "p", triangle(), {}}, "placement of p is not finite"},
        {{Transform{{0, 0, std::numeric_limits<double>::infinity(), 1}, {0, 0, 0}}, "p", triangle(), {}},
         "placement of p is not finite"},
        {{std::nullopt, "p\xff", triangle(), {}}, "a body name is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        // The faulty body comes second behind a good one, so the refusal must come from looking
        // past the first body.
        EXPECT_EQ(glb_error({GltfBody{std::nullopt, "good", triangle(), {}}, c.body}), c.message);
    }
    EXPECT_EQ(glb_error({}), "cannot write an empty glTF scene");

    test::TempDir dir;
    // Both calls on empty lists aim at a.glb, and the last check of this test confirms that
    // neither created it.
    EXPECT_EQ(export_part_gltf({}, dir / "a.glb").error().to_string(), "cannot export a part with no bodies");
    EXPECT_EQ(export_assembly_gltf({}, dir / "a.glb").error().to_string(),
              "cannot export an assembly with no components");
    const auto target = dir.write("old.glb", "old");
    // Entry 9 is the zero rotation quaternion. The refusal has to come before the target is
    // touched, or the old content would be lost.
    EXPECT_FALSE(export_gltf({cases[9].body}, target));
    EXPECT_EQ(test::read_all(target), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.glb"));
}

// Rounding leaves normals a little off unit length, which a glTF file may not hold: they are
// renormalised, and a normal without a direction drops them all (the reader then makes flat
// ones). A mesh that is already fit is handed back as it is.
TEST(GlbExport, MeshesAreMadeFitForTheFile) {
    const auto fit = triangle({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // This compares pointers, not contents: a fit mesh must come back as the same object, without
    // a copy.
    EXPECT_EQ(glb_ready_mesh(fit), fit);
    EXPECT_EQ(glb_ready_mesh(nullptr), nullptr);

    // The lengths are 1.01, 2 and 5, so the last normal (3, 0, 4) becomes (0.6, 0, 0.8).
    const auto off = triangle({{0, 0, 1.01f}, {0, 2, 0}, {3, 0, 4}});
    const auto ready = glb_ready_mesh(off);
    ASSERT_NE(ready, off);
    EXPECT_EQ(off->normals[1][1], 2) << "the mesh handed in is left alone";
    const std::vector<Vec3f> unit{{0, 0, 1}, {0, 1, 0}, {0.6f, 0, 0.8f}};
    ASSERT_EQ(ready->normals.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(ready->normals[i][k], unit[i][k], 1e-6) << i;
    EXPECT_EQ(glb_error({GltfBody{std::nullopt, "p", ready, {}}}), "(written)");
    // The exporter does not repair normals itself: the same mesh is refused when it has not gone
    // through glb_ready_mesh first, and already the 1.01 at vertex 0 is too far off.
    EXPECT_EQ(glb_error({GltfBody{std::nullopt, "p", off, {}}}),
              "tessellation for p has a normal that is not of unit length at vertex 0");

    // One normal without a direction, zero or NaN, costs the mesh its usable neighbours too, while
    // the positions stay.
    for (const Vec3f bad : {Vec3f{0, 0, 0}, Vec3f{kNaN, 0, 1}}) {
        const auto dropped = glb_ready_mesh(triangle({{0, 0, 2}, bad, {0, 0, 1}}));
        EXPECT_TRUE(dropped->normals.empty());
        EXPECT_EQ(dropped->positions.size(), 3u);
    }
}

// ---- other readers of our files ----

class GlbReaders : public test::TempDirTest {
protected:
    // Builds a 40 x 20 rectangle with a circular contour inside, extruded by 8, and tessellates
    // it. Null stands for a failure in either kernel step, so callers must test the pointer before
    // using it.
    static std::shared_ptr<const BodyMesh> holed_block() {
        const auto kernel = new_occt_kernel();
        const auto body = kernel->extrude(
            test::profile_of({test::rect_contour(0, 0, 40, 20), test::circle_contour(20, 10, 5)}), test::distance(8));
        if (!body) return nullptr;
        auto mesh = kernel->tessellate(*body, 0.1);
        return mesh ? std::make_shared<const BodyMesh>(std::move(*mesh)) : nullptr;
    }
};

TEST_F(GlbReaders, OurReaderGetsThePlacedTrianglesBack) {
    const auto mesh = holed_block();
    ASSERT_TRUE(mesh);
    const auto path = dir / "assembly.glb";
    ASSERT_TRUE(export_assembly_gltf({GltfAssemblyBody{"Block", mesh, Transform{}, {}},
                                      GltfAssemblyBody{"Moved", mesh, Transform{{0, 0, 0, 1}, {100, 0, 0}}, {}}},
                                     path));
    auto back = import_gltf(path);
    ASSERT_TRUE(back) << back.error().to_string();
    // Both bodies share one mesh, but the reader gives each placement its own triangles, hence
    // twice the count.
    EXPECT_EQ(back->triangle_count(), 2 * mesh->triangle_count());
    float largest_x = 0;
    for (const Vec3f& p : back->positions) largest_x = std::max(largest_x, p[0]);
    // The block reaches x = 40 and the second copy is moved by 100. Without the placement the
    // largest x would stay at 40.
    EXPECT_FLOAT_EQ(largest_x, 140.0f);
}

TEST_F(GlbReaders, ValidatorFindsNoErrorsInPartsAndAssemblies) {
    // The validator is an outside tool; where it is missing the test is skipped with the reason
    // rather than failed.
    if (const std::string missing = test::gltf_validator_missing(); !missing.empty()) GTEST_SKIP() << missing;
    const auto mesh = holed_block();
    ASSERT_TRUE(mesh);
    // Without normals in the mesh the validator would have no NORMAL accessor to judge.
    ASSERT_FALSE(mesh->normals.empty());
    Appearance red;
    red.color = {0.9f, 0.1f, 0.1f};
    ASSERT_TRUE(export_body_gltf(mesh, red, dir / "body.glb"));
    // The squares of this rotation add up to 0.95, so it is not a unit quaternion, and the
    // validator sees a unit rotation only if the writer normalises it.
    ASSERT_TRUE(export_assembly_gltf({GltfAssemblyBody{"Block", mesh, Transform{{0.1, 0.2, 0.3, 0.9}, {5, 6, 7}}, {}},
                                      GltfAssemblyBody{"Tri", triangle(), Transform{}, red}},
                                     dir / "assembly.glb"));
    for (const char* name : {"body.glb", "assembly.glb"}) {
        const nlohmann::json report = test::gltf_validation(dir / name);
        // A null report holds no error count, so that file is passed over.
        if (report.is_null()) continue;
        EXPECT_EQ(report["errors"], 0) << name << ": " << report["messages"];
    }
    // The validator does object: a file cut short has errors.
    const std::string bytes = test::read_all(dir / "body.glb");
    // The header still states the full length, eight bytes more than the shortened file has.
    const auto cut = dir.write("cut.glb", bytes.substr(0, bytes.size() - 8));
    EXPECT_GT(test::gltf_validation(cut, 1)["errors"], 0);
}

}  // namespace
}  // namespace cad
