/*
 * Checks the GLB reader by building small containers in memory and comparing either the decoded
 * mesh or the exact error text. Most documents come from one template whose JSON parts are swapped
 * one at a time, over an 80-byte buffer holding one triangle. The expected messages also pin the
 * order of the reader's steps: container framing, a count of JSON values, document checks, a count
 * of claimed triangles and instances, and then decoding node by node. The size limits are tested
 * on both sides of their edge, with claims the buffer cannot back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include "file_io/mesh_glb.h"

#include "mesh_files.h"

namespace cad {
namespace {

using test::glb;
using test::triangle_buffer;

constexpr std::string_view kSource = "m.glb";
// Opens the messages about malformed files. Refusals by a size guard and the report of a mesh
// without triangles are worded differently and carry the source name at another place.
const std::string kOpening = "GLB parse error (m.glb): ";

// One triangle mesh over the 80-byte buffer of triangle_buffer(); `nodes`, `mesh_extra` and
// `root_extra` replace or extend parts of it.
struct Doc {
    // The parts are raw JSON text pasted together without checks, so a test can also put in a
    // value of the wrong kind.
    std::string nodes = R"([{"mesh":0}])";
    // The text lands inside the brackets of the primitives array, so it may hold several objects
    // separated by commas.
    std::string primitive = R"({"attributes":{"POSITION":0},"indices":1})";
    // Accessor 0 is the positions, 1 the 16-bit indices and 2 the normals. The default primitive
    // leaves 2 unused, so the reader has to compute normals.
    std::string accessors = R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
                            R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},)"
                            R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC3"}])";
    // The third view starts at 44 rather than 42, where the indices end, to keep its floats on a
    // 4-byte boundary.
    std::string views = R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},)"
                        R"({"buffer":0,"byteOffset":44,"byteLength":36}])";
    std::string buffers = R"([{"byteLength":80}])";
    // Follows the nodes value directly, so it must begin with a comma. It may repeat an earlier
    // key such as "asset", in which case the later value is the one that counts.
    std::string root_extra;
    std::string text() const {
        return R"({"asset":{"version":"2.0"},"buffers":)" + buffers + R"(,"bufferViews":)" + views +
               R"(,"accessors":)" + accessors + R"(,"meshes":[{"primitives":[)" + primitive + R"(]}],"nodes":)" +
               nodes + root_extra + "}";
    }
    // The buffer is always the unchanged triangle; tests that alter its bytes call parse_glb with
    // text() themselves.
    std::expected<BodyMesh, CadError> parse() const { return parse_glb(glb(text(), triangle_buffer()), kSource); }
};

// Gives success a text of its own, so one string comparison covers both outcomes and an unexpected
// mesh reads clearly in the failure output.
std::string error_of(const std::expected<BodyMesh, CadError>& r) {
    return r ? std::string("<no error>") : r.error().to_string();
}

TEST(Glb, ReadsOneTriangleWithFaceNormals) {
    auto mesh = Doc{}.parse();
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    EXPECT_EQ(mesh->positions, (std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // No NORMAL attribute is given, so each corner gets the face normal: (1,0,0) x (0,1,0) =
    // (0,0,1).
    EXPECT_EQ(mesh->normals, (std::vector<Vec3f>{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->face_ids, (std::vector<std::uint32_t>{0}));
}

TEST(Glb, InstancesAreTransformedAndCountedPerNode) {
    Doc doc;
    // Node 2 has no mesh and only passes its scale on to node 3, so three instances come out:
    // positions 0-2 from node 0, 3-5 from node 1 and 6-8 from node 3.
    doc.nodes = R"([{"mesh":0},{"mesh":0,"translation":[10,0,0]},{"children":[3],"scale":[2,1,1]},)"
                R"({"mesh":0,"matrix":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,5,1],"translation":[99,99,99]}])";
    doc.primitive = R"({"attributes":{"POSITION":0,"NORMAL":2},"indices":1})";
    auto mesh = doc.parse();
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    ASSERT_EQ(mesh->triangle_count(), 3u);
    // Position 4 is the second vertex of node 1: (1,0,0) moved by 10.
    EXPECT_EQ(mesh->positions[4], (Vec3f{11, 0, 0}));
    // The second instance's indices are shifted by the three positions already in the mesh, so its
    // first index 0 becomes 3.
    EXPECT_EQ(mesh->indices[3], 3u);
    // Node 3's matrix wins over its translation; its parent's scale applies.
    EXPECT_EQ(mesh->positions[7], (Vec3f{2, 0, 5}));
    EXPECT_EQ(mesh->normals[7], (Vec3f{0, 0, 1}));
}

TEST(Glb, NormalsFollowTheInverseTransposeAndUnnormalisedRotation) {
    // Normal (1, 1, 0) under a (2, 1, 1) scale.
    std::string bin = triangle_buffer();
    for (int k = 0; k < 3; ++k) {
        bin.replace(44 + 12 * k, 12, std::string(12, '\0'));
        std::string n;
        test::put_f32(n, 1.f);
        test::put_f32(n, 1.f);
        test::put_f32(n, 0.f);
        // The replacement is as long as what it replaces, so the offsets declared in the views
        // still hold.
        bin.replace(44 + 12 * k, 12, n);
    }
    Doc doc;
    doc.primitive = R"({"attributes":{"POSITION":0,"NORMAL":2},"indices":1})";
    // The three nodes give positions and normals 0-2, 3-5 and 6-8, in the order of the nodes.
    doc.nodes = R"([{"mesh":0,"scale":[2,1,1]},{"mesh":0,"scale":[0,1,1]},{"mesh":0,"rotation":[0,0,1,1]}])";
    auto mesh = parse_glb(glb(doc.text(), bin), kSource);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    // The inverse transpose divides x by 2, turning (1, 1, 0) into (0.5, 1, 0), which has length
    // 1.118 and normalises to (0.447, 0.894, 0). Scaling the normal like a position would swap the
    // two values.
    EXPECT_NEAR(mesh->normals[0][0], 0.4472136f, 1e-6);
    EXPECT_NEAR(mesh->normals[0][1], 0.8944272f, 1e-6);
    // A zero scale keeps the identity as normal matrix.
    EXPECT_NEAR(mesh->normals[3][0], 0.7071068f, 1e-6);
    EXPECT_NEAR(mesh->normals[3][1], 0.7071068f, 1e-6);
    // The quaternion (0, 0, 1, 1) is used as written: column 0 is (-1, 2, 0).
    EXPECT_EQ(mesh->positions[7], (Vec3f{-1, 2, 0}));
    // Column 1 is (-2, -1, 0), the image of (0, 1, 0). A normalised quaternion would be a plain
    // quarter turn and give (-1, 0, 0).
    EXPECT_EQ(mesh->positions[8], (Vec3f{-2, -1, 0}));
}

TEST(Glb, CyclicHierarchyDoesNotHang) {
    Doc doc;
    doc.nodes = R"([{"mesh":0,"children":[1],"translation":[1,0,0]},{"children":[0],"translation":[0,1,0]}])";
    auto mesh = doc.parse();
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    // Node 1 is reached last on node 0's walk and acts as root.
    EXPECT_EQ(mesh->positions[0], (Vec3f{1, 1, 0}));
}

TEST(Glb, NonIndexedAndEmptyPrimitives) {
    Doc doc;
    // Two primitives in one string: the first takes its three positions in order as one triangle,
    // the second names an accessor of count 0 and adds nothing.
    doc.primitive = R"({"attributes":{"POSITION":0}},{"attributes":{"POSITION":3}})";
    // Drops the closing bracket so that accessor 3 can be appended to the array.
    doc.accessors.pop_back();
    doc.accessors += R"(,{"bufferView":0,"componentType":5126,"count":0,"type":"VEC3"}])";
    auto mesh = doc.parse();
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    EXPECT_EQ(mesh->triangle_count(), 1u);
    // Degenerate triangle: the face normal is left unnormalised (zero).
    std::string bin = triangle_buffer();
    // Bytes 24 to 35 are the third vertex. Zeroed, it falls on the first one, so the cross product
    // is zero and dividing by its length would give NaN.
    bin.replace(24, 12, std::string(12, '\0'));
    auto degenerate = parse_glb(glb(Doc{}.text(), bin), kSource);
    ASSERT_TRUE(degenerate);
    EXPECT_EQ(degenerate->normals[0], (Vec3f{0, 0, 0}));
}

TEST(Glb, ContainerFaults) {
    const std::string good = glb(Doc{}.text(), triangle_buffer());
    // Rewrites the total length at bytes 8 to 11 after a change of size. Without it these variants
    // would stop at the length check and never reach the chunk fault they are meant for.
    auto with_length = [](std::string bytes) {
        const auto n = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
        return bytes;
    };
    std::string header = good.substr(0, 12);
    std::string shorter = good;
    // Lowers only the low byte of the length and borrows nothing from the next, so that byte must
    // not be zero in the good file.
    shorter[8] = static_cast<char>(shorter[8] - 1);
    std::string unknown = good;  // an XYZW chunk before the JSON chunk is passed over
    {
        std::string chunk;
        test::put_u32(chunk, 4);
        chunk += "XYZW1234";
        unknown = with_length(good.substr(0, 12) + chunk + good.substr(12));
    }
    std::string lying = good;
    // Bytes 12 to 15 are the first chunk's length, set here to 4294967295. Added to an offset in
    // 32 bits it would wrap round, so the bounds check must not rely on such a sum.
    lying[12] = static_cast<char>(0xff);
    lying[13] = static_cast<char>(0xff);
    lying[14] = static_cast<char>(0xff);
    lying[15] = static_cast<char>(0xff);
    // Size of the whole JSON chunk: its 8-byte header plus the little-endian length at bytes 12 to
    // 15. With it the chunk can be copied out whole, or skipped to leave just the BIN chunk.
    std::size_t json_chunk = 8;
    for (int i = 3; i >= 0; --i)
        json_chunk = json_chunk + (static_cast<std::size_t>(static_cast<unsigned char>(good[12 + i])) << (8 * i));
    std::string two_json = with_length(good + good.substr(12, json_chunk));
    std::string no_json = with_length(header + good.substr(12 + json_chunk));

    EXPECT_TRUE(parse_glb(unknown, kSource)) << error_of(parse_glb(unknown, kSource));
    // The seven bytes after the header are one short of a chunk header. The cut-off JSON has 9
    // characters, but glb() pads it with spaces to 12, so the error is reported at column 12. The
    // 200 nested arrays are balanced, which leaves depth as their one fault, and reading stops at
    // the 128th bracket.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {good.substr(0, 11), "file is only 11 bytes, too short for a 12-byte header"},
        {"GLTF" + good.substr(4), "missing 'glTF' magic"},
        {good.substr(0, 4) + std::string("\x01\0\0\0", 4) + good.substr(8), "version 1 is not glTF 2.0"},
        {shorter, "header declares " + std::to_string(good.size() - 1) + " bytes but the file is " +
                      std::to_string(good.size())},
        {with_length(header), "no JSON chunk found"},
        {with_length(header + "1234567"), "truncated chunk header at byte 12"},
        {with_length(good + "abc"), "truncated chunk header at byte " + std::to_string(good.size())},
        {lying, "chunk claims 4294967295 bytes at offset 12 but the file ends at " + std::to_string(good.size())},
        {two_json, "duplicate JSON chunk"},
        {no_json, "no JSON chunk found"},
        {glb("{\"asset\":"), "JSON chunk: EOF while parsing a value at line 1 column 12"},
        {glb(std::string(200, '[') + std::string(200, ']')),
         "JSON chunk: recursion limit exceeded at line 1 column 128"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(parse_glb(c.bytes, kSource)), kOpening + c.message) << c.message;
}

TEST(Glb, DocumentFaults) {
    // Starts from a fresh valid Doc each time, so a case holds no fault but its own.
    auto with = [](auto change) {
        Doc d;
        change(d);
        return d;
    };
    // The two openings tell the stages apart: p0 marks faults found while a mesh's primitives are
    // counted, n0 those found while a node's instance is decoded.
    const std::string p0 = "mesh 0 primitive 0: ";
    const std::string n0 = "node 0 mesh 0 primitive 0: ";
    // The replacements change the first match of their search text, which is accessor 0 or view 0
    // unless the text also names a type. Their lengths must equal that of the text searched for,
    // or the JSON would break and a different error would answer.
    const struct {
        Doc doc;
        std::string message;
    } cases[] = {
        {with([](Doc& d) { d.root_extra = R"(,"asset":{"version":"2.1"})"; }), "asset version is not 2.0"},
        {with([](Doc& d) { d.root_extra = R"(,"extensionsRequired":["KHR_x"])"; }),
         R"(requires unsupported extensions ["KHR_x"] (data cannot be decoded correctly))"},
        {with([](Doc& d) { d.root_extra = R"(,"extensionsUsed":["KHR_materials_x","KHR_draco_mesh_compression"])"; }),
         "uses unsupported data-altering extension 'KHR_draco_mesh_compression' (buffer contents cannot be decoded)"},
        {with([](Doc& d) { d.buffers = "{}"; }), "no buffers array"},
        {with([](Doc& d) { d.buffers = "[]"; }), "buffers array is empty"},
        {with([](Doc& d) { d.buffers = R"([{"byteLength":-1}])"; }),
         "byteLength is missing or not a non-negative integer"},
        {with([](Doc& d) { d.buffers = R"([{"byteLength":81}])"; }),
         "buffer claims 81 bytes but the BIN chunk holds 80"},
        {with([](Doc& d) { d.nodes = "{}"; }), "no nodes array"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{}})"; }), p0 + "has no POSITION attribute"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{"POSITION":0},"indices":7})"; }),
         p0 + "references accessor 7 but only 3 exist"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{"POSITION":9}})"; }),
         p0 + "references POSITION accessor 9 but only 3 exist"},
        {with([](Doc& d) {
             // The longer search text finds the index accessor, but only its first 9 characters,
             // the count, are replaced.
             d.accessors.replace(d.accessors.find("\"count\":3,\"type\":\"SCALAR\""), 9, "\"count\":4");
         }),
         p0 + "claims 4 indices, not a triangle multiple"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{"POSITION":0},"indices":1,"mode":1})"; }),
         n0 + "mode 1 is not TRIANGLES"},
        {with([](Doc& d) { d.accessors.replace(d.accessors.find("5123"), 4, "5121"); }),
         n0 + "componentType 5121 is not supported (u16/u32/f32 only)"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{"POSITION":0},"indices":2})"; }),
         n0 + "indices accessor must be UNSIGNED_SHORT (5123) or UNSIGNED_INT (5125), got componentType 5126"},
        {with([](Doc& d) { d.accessors.replace(d.accessors.find("VEC3"), 4, "VEC2"); }),
         n0 + "accessor type 'VEC2' is not supported (SCALAR/VEC3 only)"},
        {with([](Doc& d) {
             // 14 is large enough for a 12-byte element, so only the rule about multiples of 4 is
             // broken.
             d.views.replace(d.views.find("\"byteLength\":36"), 15, "\"byteLength\":36,\"byteStride\":14");
         }),
         n0 + "byteStride 14 is not a multiple of the 4-byte component size"},
        {with([](Doc& d) {
             // 8 is a multiple of 4, so here only the minimum of 12 is broken.
             d.views.replace(d.views.find("\"byteLength\":36"), 15, "\"byteLength\":36,\"byteStride\":8");
         }),
         n0 + "byteStride 8 is smaller than the 12 bytes one element needs"},
        {with([](Doc& d) { d.views.replace(d.views.find("\"byteLength\":36"), 15, "\"byteLength\":81"); }),
         n0 + "bufferView 0 ends at byte 81 beyond the 80-byte buffer"},
        {with([](Doc& d) {
             // The offset is the largest 64-bit value; adding 2 would wrap to 1 and seem to lie
             // inside the buffer.
             d.views.replace(d.views.find("\"byteLength\":36"), 15,
                             "\"byteOffset\":18446744073709551615,\"byteLength\":2");
         }),
         n0 + "bufferView 0 length overflows"},
        {with([](Doc& d) { d.accessors.replace(d.accessors.find("\"count\":3"), 9, "\"count\":4"); }),
         n0 + "accessor 0 needs 48 bytes at offset 0 but bufferView 0 holds 36"},
        {with([](Doc& d) {
             // Without indices the positions themselves count as triangles. Six passes the
             // triangle multiple, so the size check is reached: 6 x 12 = 72 bytes.
             d.accessors.replace(d.accessors.find("\"count\":3"), 9, "\"count\":6");
             d.primitive = R"({"attributes":{"POSITION":0}})";
         }),
         n0 + "accessor 0 needs 72 bytes at offset 0 but bufferView 0 holds 36"},
        {with([](Doc& d) {
             // Times 12 bytes this count wraps to 8 in 64 bits, which would fit the 36-byte view,
             // so the product has to be checked for overflow.
             d.accessors.replace(d.accessors.find("\"count\":3"), 9, "\"count\":6148914691236517206");
             // With no indices claimed the triangle count is 0, and the positions accessor is
             // reached instead of a count fault.
             d.accessors.replace(d.accessors.find("\"count\":3,\"type\":\"SCALAR\""), 9, "\"count\":0");
         }),
         n0 + "accessor 0 length overflows"},
        {with([](Doc& d) { d.accessors.replace(d.accessors.find("\"bufferView\":0"), 14, "\"sparse\":{}"); }),
         n0 + "sparse accessors are not supported"},
        {with([](Doc& d) { d.views.replace(d.views.find("\"buffer\":0"), 10, "\"buffer\":1"); }),
         n0 + "references buffer 1, only buffer 0 is supported"},
        {with([](Doc& d) { d.views.replace(d.views.find("\"buffer\":0"), 10, "\"buffer\":\"0\""); }),
         n0 + "buffer is missing or not a non-negative integer"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{"POSITION":0,"NORMAL":1}})"; }),
         n0 + "NORMAL accessor must be VEC3 FLOAT (componentType 5126)"},
        {with([](Doc& d) { d.primitive = R"({"attributes":{"POSITION":1}})"; }),
         n0 + "POSITION accessor must be VEC3 FLOAT (componentType 5126), got componentType 5123 type with 1 elements"},
        {with([](Doc& d) { d.nodes = R"([{"mesh":0,"matrix":[1,2]}])"; }), "node matrix has 2 elements, expected 16"},
        // A good first node does not carry the import past a bad second one.
        {with([](Doc& d) { d.nodes = R"([{"mesh":0},{"mesh":0,"matrix":[1,2]}])"; }),
         "node matrix has 2 elements, expected 16"},
        {with([](Doc& d) { d.nodes = R"([{"mesh":0,"scale":[1,"2",3]}])"; }), "node scale element 1 is not a number"},
        {with([](Doc& d) { d.nodes = R"([{"mesh":0,"rotation":{}}])"; }), "node rotation is not an array"},
        {with([](Doc& d) { d.nodes = R"([{"mesh":0,"translation":[1,2,3,4]}])"; }),
         "node translation has 4 elements, expected 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.doc.parse()), kOpening + c.message) << c.doc.text();
    // Nodes that name no mesh: the mesh is counted but yields nothing.
    EXPECT_EQ(error_of(with([](Doc& d) { d.nodes = R"([{"mesh":1},{"mesh":-1},{"mesh":"0"}])"; }).parse()),
              "reference mesh contains no triangles (m.glb)");
    // Bad indices inside the buffer.
    std::string bin = triangle_buffer();
    // Indices start at byte 36 with two bytes each, so byte 38 is the low byte of the second one,
    // which becomes 7.
    bin[38] = 7;
    EXPECT_EQ(error_of(parse_glb(glb(Doc{}.text(), bin), kSource)), kOpening + n0 + "index 7 is outside 3 positions");
    EXPECT_EQ(error_of(parse_glb(glb(Doc{}.text(), {}, false), kSource)),
              kOpening + "document declares a buffer but the file has no BIN chunk");
}

// A mesh whose primitive list is `primitives` copies of the one triangle, used by `instances`
// nodes; the accessor claims `count` indices.
std::string guard_doc(std::uint64_t primitives, std::uint64_t instances, std::uint64_t count) {
    std::string prims;
    for (std::uint64_t p = 0; p < primitives; ++p)
        prims += std::string(p ? "," : "") + R"({"attributes":{"POSITION":0},"indices":1})";
    std::string nodes;
    for (std::uint64_t n = 0; n < instances; ++n) nodes += std::string(n ? "," : "") + R"({"mesh":0})";
    // Both views keep their true sizes whatever `count` says, so a large claim is a lie that
    // decoding would find.
    return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":80}],"bufferViews":[{"buffer":0,"byteLength":36},)"
           R"({"buffer":0,"byteOffset":36,"byteLength":6}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,)"
           R"("type":"VEC3"},{"bufferView":1,"componentType":5123,"count":)" +
           std::to_string(count) + R"(,"type":"SCALAR"}],"meshes":[{"primitives":[)" + prims + R"(]}],"nodes":[)" +
           nodes + "]}";
}

TEST(Glb, GuardsRefuseBeforeDecoding) {
    const std::string guard =
        "GLB claims {} triangles, above the 2000000-triangle reference-mesh guard (m.glb); refusing to parse";
    auto claims = [&](std::uint64_t total) { return fmt::format(fmt::runtime(guard), total); };
    // The claimed index count is far beyond the buffer: only the guard may answer.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(1, 1, 6000003), triangle_buffer()), kSource)), claims(2000001));
    // Exactly at the guard: counting passes, and the first decoding step finds the lie.
    EXPECT_EQ(
        error_of(parse_glb(glb(guard_doc(1, 2, 3000000), triangle_buffer()), kSource)),
        kOpening + "node 0 mesh 0 primitive 0: accessor 1 needs 6000000 bytes at offset 0 but bufferView 1 holds 6");
    // One more triangle in the mesh counts twice: 2 x 1000001 = 2000002.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(1, 2, 3000003), triangle_buffer()), kSource)), claims(2000002));
    // A mesh that no node uses is still counted once.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(1, 0, 6000003), triangle_buffer()), kSource)), claims(2000001));
    // The count is 2^64 - 4, which is divisible by 3, so the quotient is a claim that 64 bits can
    // still hold.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(1, 1, 18446744073709551612u), triangle_buffer()), kSource)),
              claims(6148914691236517204u));
    // Two primitives together still fit in 64 bits; doubling them for the second instance does
    // not.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(2, 2, 18446744073709551612u), triangle_buffer()), kSource)),
              kOpening + "triangle count overflows");

    // 1,000,000 primitive instances pass the instance guard; one more fails.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(1000, 1000, 0), triangle_buffer()), kSource)),
              "reference mesh contains no triangles (m.glb)");
    // 1000 primitives in 1001 nodes make 1,001,000 instances.
    EXPECT_EQ(error_of(parse_glb(glb(guard_doc(1000, 1001, 0), triangle_buffer()), kSource)),
              "GLB instances more than 1000000 mesh primitives (m.glb); refusing to parse");

    // Four billion claimed triangles are refused at once.
    const std::string huge = glb(guard_doc(1, 1, 12000000000u), triangle_buffer());
    const auto start = std::chrono::steady_clock::now();
    auto refused = parse_glb(huge, kSource);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(error_of(refused), claims(4000000000u));
    EXPECT_LT(elapsed, std::chrono::milliseconds(50));
}

// The JSON chunk's values are counted before its tree is built: a chunk of 4,000,000 values is
// read (and found to hold no buffers), one of 4,000,001 is refused unread.
TEST(Glb, JsonChunkValuesAreCountedBeforeTheTreeIsBuilt) {
    // The object, "asset", its version and "extras" are four values besides the zeros.
    const auto with_zeros = [](std::size_t zeros) {
        // The first zero is already in the text, so the loop starts at 1 and `zeros` must be at
        // least 1.
        std::string json = R"({"asset":{"version":"2.0"},"extras":[0)";
        json.reserve(json.size() + 2 * zeros);
        for (std::size_t i = 1; i < zeros; ++i) json += ",0";
        return glb(json + "]}", {}, false);
    };
    // The four other values bring the total to exactly the limit. The complaint about buffers
    // shows that the document was read past the count.
    EXPECT_EQ(error_of(parse_glb(with_zeros(kGltfJsonValueLimit - 4), kSource)),
              "GLB parse error (m.glb): no buffers array");
    // One zero more makes 4,000,001 values, and the message changes to that of the guard.
    EXPECT_EQ(error_of(parse_glb(with_zeros(kGltfJsonValueLimit - 3), kSource)),
              "GLB JSON chunk holds more than 4000000 values (m.glb); refusing to parse");
}

}  // namespace
}  // namespace cad
