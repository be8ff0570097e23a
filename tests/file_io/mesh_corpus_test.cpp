/*
 * Feeds damaged STL, OBJ and GLB bytes to the mesh readers and checks what comes back. Each sample
 * must first parse unharmed, then its truncated and altered copies go through one shared check
 * that picks the reader by extension. Neither outcome is demanded of a damaged copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_io/mesh_glb.h"
#include "file_io/reference_mesh.h"
#include "mesh_files.h"

namespace cad {
namespace {

// Valid files cut at every offset and with single bytes flipped: each variant ends in a mesh
// whose index lists stay inside its positions, or in an error with a text.
struct Sample {
    std::string extension;
    std::string bytes;
};

std::vector<Sample> samples() {
    std::vector<Sample> out;
    // The second facet stores normal (0,0,-1) although its winding gives (0,0,1), so stored and
    // computed normals disagree.
    out.push_back({"stl", test::binary_stl({test::facet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                            test::facet({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1})})});
    out.push_back({"stl",
                   "solid s\nfacet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n "
                   "endloop\nendfacet\nfacet normal 0 0 1\n outer loop\n  vertex 1 0 0\n  vertex 1 1 0\n  vertex 0 1 "
                   "0\n endloop\nendfacet\nendsolid s\n"});
    // The second face counts back from the latest vertex: -1 -2 -3 are vertices 4, 3 and 2.
    out.push_back(
        {"obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 4/1/1\nf -1 -2 -3\n"});
    const std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":80}],"bufferViews":[{"buffer":0,"byteLength":36},)"
        R"({"buffer":0,"byteOffset":36,"byteLength":6},{"buffer":0,"byteOffset":44,"byteLength":36}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":1,"componentType":5123,)"
        R"("count":3,"type":"SCALAR"},{"bufferView":2,"componentType":5126,"count":3,"type":"VEC3"}],"meshes":[)"
        R"({"primitives":[{"attributes":{"POSITION":0,"NORMAL":2},"indices":1}]}],"nodes":[{"mesh":0,"children":[1]},)"
        R"({"mesh":0,"rotation":[0,0,1,1]}]})";
    out.push_back({"glb", test::glb(json, test::triangle_buffer())});
    return out;
}

void expect_sound(const Sample& s, const std::string& bytes, const std::string& what) {
    auto mesh = s.extension == "glb" ? parse_glb(bytes, "c") : reference_mesh_from_bytes(bytes, s.extension, "c");
    if (!mesh) {
        EXPECT_FALSE(mesh.error().to_string().empty()) << what;
        return;
    }
    EXPECT_EQ(mesh->indices.size() % 3, 0u) << what;
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size()) << what;
    EXPECT_EQ(mesh->face_ids.size(), mesh->indices.size() / 3) << what;
    // ASSERT_LT returns from this helper alone, so one bad index stops the scan of this mesh while
    // the caller goes on to the next variant.
    for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size()) << what;
}

TEST(MeshCorpus, TruncatedAndFlippedFilesEndInAMeshOrAText) {
    for (const Sample& s : samples()) {
        // Without this check a reader that refused everything would pass, since an error counts as
        // a sound end.
        ASSERT_TRUE(s.extension == "glb" ? parse_glb(s.bytes, "c").has_value()
                                         : reference_mesh_from_bytes(s.bytes, s.extension, "c").has_value())
            << s.extension;
        // The cuts run from the empty string to one byte short of the whole file.
        for (std::size_t cut = 0; cut < s.bytes.size(); ++cut)
            expect_sound(s, s.bytes.substr(0, cut), s.extension + " cut at " + std::to_string(cut));
        for (std::size_t at = 0; at < s.bytes.size(); ++at)
            for (unsigned char flip : {0x01, 0x80, 0xff}) {
                // Each variant starts from a fresh copy, so exactly one byte differs and the
                // length stays the same.
                std::string bytes = s.bytes;
                bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ flip);
                expect_sound(s, bytes, s.extension + " flipped at " + std::to_string(at));
            }
    }
}

}  // namespace
}  // namespace cad
