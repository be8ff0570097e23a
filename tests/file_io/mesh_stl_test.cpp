/*
 * Feeds small STL, OBJ and GLB inputs to the mesh readers and compares the resulting mesh, or the
 * exact error text, with fixed values. The text STL cases call parse_ascii_stl on strings and get
 * an indexed mesh in which close corners and equal normals share one entry. The
 * ReferenceMeshImport cases write bytes into a temporary directory and go through
 * import_reference_mesh, which picks a reader by extension and returns a soup with three corners
 * per triangle. Error texts carry the label or path, so the expected messages are built from the
 * same name the reader was given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "file_io/mesh_polygon.h"
#include "file_io/mesh_stl.h"
#include "file_io/reference_mesh.h"
#include "mesh_files.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using test::binary_stl;
using test::facet;

constexpr std::string_view kStlLabel = "m.stl";

// Builds one whole facet of seven lines. It adds no solid or endsolid line, and several tests
// parse its output bare, so they also rely on the parser not asking for that frame.
std::string text_facet(const std::string& normal, const std::string& a, const std::string& b, const std::string& c) {
    return "facet normal " + normal + "\n outer loop\n  vertex " + a + "\n  vertex " + b + "\n  vertex " + c +
           "\n endloop\nendfacet\n";
}

TEST(AsciiStl, ReadsFacetsAndMergesSharedCorners) {
    // Two triangles sharing an edge; the second's shared corners differ by less than a grid cell.
    const std::string text = "solid x\r\n" + text_facet("0 0 1", "0 0 0", "1 0 0", "0 1 0") +
                             text_facet("0 0 1", "1.0000001 0 0", "1 1 0", "0 1 0") +
                             text_facet("0 0 -1", "0 0 0", "0 1 0", "1 0 0") + "endsolid x\n";
    auto mesh = parse_ascii_stl(text, kStlLabel, 10);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    // Nine corners come down to four: (0,0,0), (1,0,0), (0,1,0) and (1,1,0), numbered in the order
    // they are first met. The second triangle therefore reads as 1, 3, 2.
    EXPECT_EQ(mesh->positions.size(), 4u);
    EXPECT_EQ(mesh->normals.size(), 2u);
    ASSERT_EQ(mesh->triangles.size(), 3u);
    EXPECT_EQ(mesh->triangles[1][0].position, 1u);
    EXPECT_EQ(mesh->triangles[1][2].position, 2u);
    // Normals are shared by value and kept apart by sign: both "0 0 1" facets point at one entry,
    // and the "0 0 -1" facet has its own.
    EXPECT_EQ(mesh->triangles[0][0].normal, mesh->triangles[1][0].normal);
    EXPECT_NE(mesh->triangles[0][0].normal, mesh->triangles[2][0].normal);
    EXPECT_FALSE(mesh->triangles[0][0].texture);
}

TEST(AsciiStl, MergedVerticesLieOnTheirGridPoints) {
    // 1.0000001 falls into the cell of 1, and the merged vertex is that cell's point, not the
    // first coordinate read.
    const std::string text =
        text_facet("0 0 1", "1.0000001 2 0.25", "3 0 0", "0 3 0") + text_facet("0 0 1", "1 2 0.25", "0 3 0", "3 0 0");
    auto mesh = parse_ascii_stl(text, kStlLabel, 10);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    ASSERT_EQ(mesh->positions.size(), 3u);
    // With a cell of 5e-7, 1.0000001 / 5e-7 = 2000000.2, which rounds to 2000000 and gives back
    // exactly 1. The vertex thus does not depend on which facet comes first.
    EXPECT_EQ(mesh->positions[0], (Vec3{1, 2, 0.25}));
    EXPECT_EQ(mesh->triangles[1][0].position, 0u);
}

TEST(VertexKeys, KeysBecomeGridPointsInRecordOrder) {
    EXPECT_TRUE(vertex_keys_to_points({}).empty());
    // A coordinate is its key times 5e-7, so 2000000 becomes 1.0 and 1 becomes 5e-7. The fourth
    // number of a record (7, then 0) affects neither the point nor its place in the result.
    const auto points = vertex_keys_to_points({{2000000, -2000000, 1, 7}, {0, 3, -4, 0}});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (Vec3{1.0, -1.0, 5e-7}));
    EXPECT_EQ(points[1], (Vec3{0, 3 * 1e-6 * 0.5, -4 * 1e-6 * 0.5}));
}

TEST(AsciiStl, VerticesWithoutFacetLineGetZeroNormalAndNormalResets) {
    const std::string text =
        text_facet("0 0 5", "0 0 0", "1 0 0", "0 1 0") + "vertex 0 0 0\nvertex 2 0 0\nvertex 0 2 0\nendfacet\n";
    auto mesh = parse_ascii_stl(text, kStlLabel, 10);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    ASSERT_EQ(mesh->triangles.size(), 2u);
    // The second triangle has no facet line of its own. If the normal were carried over from the
    // facet before, this would be (0, 0, 5).
    EXPECT_EQ(mesh->normals.at(*mesh->triangles[1][0].normal), (Vec3{0, 0, 0}));
    EXPECT_EQ(mesh->normals.at(*mesh->triangles[0][0].normal), (Vec3{0, 0, 5}));
}

TEST(AsciiStl, EmptySolidAndShortLinesAreNotErrors) {
    auto empty = parse_ascii_stl("solid\nendsolid\n", kStlLabel, 10);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->triangles.empty());
    // "vertex" alone is shorter than 8 bytes after trimming and is never looked at.
    auto short_lines = parse_ascii_stl("solid\n  vertex  \nfacet\n", kStlLabel, 10);
    // A bare "facet" has five bytes and is passed over too. Had it opened a facet, the text would
    // fail with "the file ends inside a facet".
    EXPECT_TRUE(short_lines);
}

TEST(AsciiStl, MalformedInputsFailWithTheirMessages) {
    const std::string three = " vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"solid\nfacet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nendfacet\n",
         "STL parse error (m.stl): line 5: facet has 2 vertices, expected 3"},
        {"facet normal 0 0 1\n" + three + "vertex 1 1 1\n",
         "STL parse error (m.stl): line 5: facet has more than three vertices"},
        {"facet normal 0 0 1\nvertex 0 0 0\n", "STL parse error (m.stl): the file ends inside a facet"},
        {"facet normal 0 0\n", "STL parse error (m.stl): line 1: facet normal needs three numbers"},
        {"facet normal a 0 1\n", "STL parse error (m.stl): line 1: facet normal needs three numbers"},
        {"facet normal 0 0 1\nvertex 0 0 x\n", "STL parse error (m.stl): line 2: vertex needs three numbers"},
        {"facet normal 0 0 1\nvertex 0 0 1e99\n", "STL parse error (m.stl): line 2: vertex needs three numbers"},
        {"facet normal 0 0 1\nvertex 0 0\n", "STL parse error (m.stl): line 2: vertex needs three numbers"},
        {"endfacet\n", "STL parse error (m.stl): line 1: facet has 0 vertices, expected 3"},
    };
    // The 1e99 row is well-formed text but beyond the range of a float, and it gets the same
    // message as a word that is no number. A facet cut off by the end of the text is the one row
    // whose message has no line number.
    for (const auto& c : cases) {
        auto mesh = parse_ascii_stl(c.text, kStlLabel, 10);
        ASSERT_FALSE(mesh) << c.text;
        EXPECT_EQ(mesh.error().to_string(), c.message) << c.text;
        // Malformed content is of kind Other; ExtensionChoosesTheReader expects kind Io for a file
        // that cannot be opened.
        EXPECT_EQ(mesh.error().kind(), CadError::Kind::Other);
    }
}

TEST(AsciiStl, GuardRefusesTheTriangleAfterTheLimit) {
    const std::string one = text_facet("0 0 1", "0 0 0", "1 0 0", "0 1 0");
    // The limit is inclusive: two triangles pass a limit of 2, and the third is refused.
    EXPECT_TRUE(parse_ascii_stl(one + one, kStlLabel, 2));
    auto three = parse_ascii_stl(one + one + one, kStlLabel, 2);
    ASSERT_FALSE(three);
    EXPECT_EQ(three.error().to_string(),
              "STL holds more than 2 triangles, above the reference-mesh guard (m.stl); refusing to parse");
}

class ReferenceMeshImport : public test::TempDirTest {};

TEST_F(ReferenceMeshImport, BinaryStlBecomesATriangleSoup) {
    const auto path = dir.write("part.STL", binary_stl({facet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}),
                                                        facet({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0})}));
    auto mesh = import_reference_mesh(path);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    // Unlike parse_ascii_stl, the import keeps the corners that both triangles share as separate
    // entries, so two facets give 2 x 3 = 6 positions and the indices simply count up.
    EXPECT_EQ(mesh->positions.size(), 6u);
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mesh->face_ids, (std::vector<std::uint32_t>{0, 0}));
    // A file normal is used as read (length 3); an unusable one falls back to the face normal.
    EXPECT_EQ(mesh->normals[0], (Vec3f{0, 0, 3}));
    // The file normal here is (0, 0, 0), so it is computed from the corners: (0,1,0) x (1,0,0) =
    // (0, 0, -1). The reversed corner order gives the minus sign.
    EXPECT_EQ(mesh->normals[3], (Vec3f{0, 0, -1}));
    EXPECT_EQ(mesh->positions[4], (Vec3f{0, 1, 0}));
    EXPECT_TRUE(mesh->edges.empty());
}

TEST_F(ReferenceMeshImport, NotANumberCornerGetsTheZeroNormal) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto path = dir.write("nan.stl", binary_stl({facet({0, 0, 0}, {nan, 0, 0}, {0, 1, 0}, {0, 0, 0})}));
    auto mesh = import_reference_mesh(path);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    // The file normal is zero and the one computed from the corners is not a number, so zero is
    // the last resort. The triangle itself is kept, with its corner unchanged.
    EXPECT_EQ(mesh->normals, (std::vector<Vec3f>(3, Vec3f{0, 0, 0})));
    EXPECT_TRUE(std::isnan(mesh->positions[1][0]));
}

TEST_F(ReferenceMeshImport, BinaryHeaderStartingWithSolidIsBinaryWhenTheSizeMatches) {
    // Exactly 84 + 50 x count bytes: binary, though the header says "solid" and is not UTF-8.
    std::string bytes = binary_stl({facet({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}, "solid \xff\xfe exporter");
    auto mesh = import_reference_mesh(dir.write("a.stl", bytes));
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    EXPECT_EQ(mesh->triangle_count(), 1u);
    // The same count is still held to the guard first.
    const std::string claimed = binary_stl({}, "solid big", 2000001) + std::string(100000050, '\0');
    // 100000050 bytes of body are exactly 50 x 2000001, so the length agrees with the count and
    // the guard alone can refuse this file.
    auto refused = import_reference_mesh(dir.write("b.stl", claimed));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              "STL claims 2000001 triangles, above the 2000000-triangle reference-mesh guard (" +
                  (dir / "b.stl").string() + "); refusing to parse");
    // Any other length with a "solid" start is text and must be UTF-8.
    bytes.push_back('\n');
    // The extra byte makes 135 bytes where one triangle needs 84 + 50 = 134, so the file goes to
    // the text reader, which stops at the 0xff in the header.
    auto text = import_reference_mesh(dir.write("c.stl", bytes));
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().to_string().find("UTF-8"), std::string::npos) << text.error().to_string();
}

TEST_F(ReferenceMeshImport, BinaryCountsAreCheckedBeforeReading) {
    const std::string at2m = binary_stl({}, "b", 2000000) + std::string(100000000, '\0');
    auto accepted = import_reference_mesh(dir.write("ok.stl", at2m));
    ASSERT_TRUE(accepted) << accepted.error().to_string();
    // Exactly 2000000 triangles pass the guard. They are all zero bytes, which shows that
    // triangles without area are kept and counted.
    EXPECT_EQ(accepted->triangle_count(), 2000000u);

    const std::string p = (dir / "x.stl").string();
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {binary_stl({}), "reference mesh contains no triangles (" + p + ")"},
        {binary_stl({}, "b", 4000000000u),
         "STL header claims 4000000000 triangles but the file is only 84 bytes (" + p + "); refusing to parse"},
        {binary_stl({facet({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}, "b", 2),
         "STL header claims 2 triangles but the file is only 134 bytes (" + p + "); refusing to parse"},
        {std::string(83, 'x'), "STL parse error (" + p + "): failed to fill whole buffer"},
        {"", "STL parse error (" + p + "): failed to fill whole buffer"},
        {"solid x\nfacet normal 0 0 1\n", "STL parse error (" + p + "): the file ends inside a facet"},
    };
    // The 4000000000 row is above the guard as well, yet its message is about the file length, so
    // the length is compared first. The row starting with "solid" has only 27 bytes, but reaches
    // the text reader instead of failing as a short binary header.
    for (const auto& c : cases) {
        auto mesh = import_reference_mesh(dir.write("x.stl", c.bytes));
        ASSERT_FALSE(mesh) << c.message;
        EXPECT_EQ(mesh.error().to_string(), c.message);
    }
}

TEST_F(ReferenceMeshImport, ExtensionChoosesTheReader) {
    const auto gltf = dir.write("m.gltf", "{}");
    const auto none = dir.write("mesh", "solid");
    EXPECT_EQ(import_reference_mesh(gltf).error().to_string(),
              "unsupported reference mesh extension 'gltf' (" + gltf.string() + ")");
    EXPECT_EQ(import_reference_mesh(none).error().to_string(),
              "unsupported reference mesh extension '' (" + none.string() + ")");
    // The extension is a supported one, so the failure comes from opening the file and has kind
    // Io.
    auto missing = import_reference_mesh(dir / "gone.obj");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Io);
    std::filesystem::create_directory(dir / "d.stl");
    EXPECT_EQ(import_reference_mesh(dir / "d.stl").error().to_string(),
              (dir / "d.stl").string() + " is not a regular file");
    // The message is the GLB reader's own, which shows that an upper-case extension finds its
    // reader. The four bytes are a correct start, so the length is what gets refused.
    auto glb = import_reference_mesh(dir.write("m.GLB", "glTF"));
    ASSERT_FALSE(glb);
    EXPECT_EQ(glb.error().to_string(), "GLB parse error (" + (dir / "m.GLB").string() +
                                           "): file is only 4 bytes, too short for a 12-byte header");
}

TEST_F(ReferenceMeshImport, ObjPolygonsBecomeFans) {
    const auto path = dir.write("m.obj",
                                "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 0\nvn 0 0 2\n"
                                "f 1//1 2//1 3//1 4//1\nf 1 2 3 4 2\nf 1 2 5\n");
    auto mesh = import_reference_mesh(path);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    // Triangle faces first, then quadrilaterals, then polygons.
    ASSERT_EQ(mesh->triangle_count(), 1u + 2u + 3u);
    // This is the last face in the file, "1 2 5", moved to the front. Positions 1 and 5 are both
    // the origin, so it has no area to take a normal from.
    EXPECT_EQ(mesh->normals[0], (Vec3f{0, 0, 0}));  // degenerate, no file normal
    EXPECT_EQ(mesh->positions[3 * 1 + 2], (Vec3f{1, 1, 0}));
    EXPECT_EQ(mesh->positions[3 * 2 + 1], (Vec3f{1, 1, 0}));  // (a, c, d)
    EXPECT_EQ(mesh->positions[3 * 2 + 2], (Vec3f{0, 1, 0}));
    // Triangles 1 and 2 come from the quadrilateral and keep its file normal at length 2, not
    // scaled to 1.
    EXPECT_EQ(mesh->normals[3], (Vec3f{0, 0, 2}));
    EXPECT_EQ(mesh->normals[9], (Vec3f{0, 0, 1}));
    // The five-corner face 1 2 3 4 2 fans out from its first corner into (1,2,3), (1,3,4) and
    // (1,4,2), which are triangles 3 to 5.
    EXPECT_EQ(mesh->positions[3 * 5 + 2], (Vec3f{1, 0, 0}));  // fan (1, 4, 2)
}

}  // namespace
}  // namespace cad
