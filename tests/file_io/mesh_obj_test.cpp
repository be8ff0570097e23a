#include <gtest/gtest.h>

#include <string>

#include "file_io/mesh_obj.h"

namespace cad {
namespace {

constexpr std::string_view kLabel = "m.obj";

TEST(ObjIndex, ResolvesAbsoluteRelativeAndNonNumericFields) {
    using R = std::optional<std::uint64_t>;
    const struct {
        std::string_view field;
        std::uint64_t count;
        R index;
    } cases[] = {
        {"1", 3, 0},
        {"+3", 3, 2},
        {"9", 3, 8},
        {"-1", 3, 2},
        {"-3", 3, 0},
        {"-0", 3, 3},
        {"", 3, {}},
        {"+", 3, {}},
        {"-", 3, {}},
        {"1.5", 3, {}},
        {"x", 3, {}},
        {"+-1", 3, {}},
        {"18446744073709551615", 0, 18446744073709551614u},
        {"18446744073709551616", 0, {}},
        {"-9223372036854775809", 3, {}},
    };
    for (const auto& c : cases) {
        auto r = resolve_obj_index(c.field, c.count);
        ASSERT_TRUE(r) << c.field << ": " << r.error();
        EXPECT_EQ(*r, c.index) << c.field;
    }
    EXPECT_EQ(resolve_obj_index("0", 3).error(), "index 0 is invalid (OBJ indices start at 1)");
    EXPECT_EQ(resolve_obj_index("-4", 3).error(), "relative index -4 is before the first element");
    EXPECT_EQ(resolve_obj_index("-9223372036854775808", 3).error(),
              "relative index -9223372036854775808 is before the first element");
}

TEST(Obj, ReadsElementsAndSortsFacesByCornerCount) {
    const std::string text =
        "# comment\no thing\nv 0 0 0 1\nv 1 0 0\r\nv 1 1 0\nv 0 1 0\nvt 0.5\nvt 0.25 0.75 0\nvn 0 0 3\n"
        "g group\nusemtl m\ns 1\n"
        "f 1/1/1 2/2/1 3//1\n"
        "f 1 2 3 4\n"
        "f 1 2\n"
        "f 1 x 2 3\n"
        "f -1 -2 -3 -4 1 # trailing comment 2\n"
        "l 1 2\n";
    auto mesh = parse_obj(text, kLabel, 100);
    ASSERT_TRUE(mesh) << mesh.error().to_string();
    EXPECT_EQ(mesh->positions.size(), 4u);
    EXPECT_EQ(mesh->texture_coordinates, (std::vector<std::array<double, 2>>{{0.5, 0.0}, {0.25, 0.75}}));
    EXPECT_EQ(mesh->normals, (std::vector<Vec3>{{0, 0, 3}}));
    ASSERT_EQ(mesh->triangles.size(), 2u);
    EXPECT_EQ(mesh->triangles[0][1], (MeshCorner{1, 1, 0}));
    EXPECT_EQ(mesh->triangles[0][2], (MeshCorner{2, std::nullopt, 0}));
    EXPECT_EQ(mesh->triangles[1][1], (MeshCorner{1, std::nullopt, std::nullopt}));  // "x" dropped
    ASSERT_EQ(mesh->quadrilaterals.size(), 1u);
    ASSERT_EQ(mesh->polygons.size(), 1u);
    std::vector<std::uint64_t> fan;
    for (const MeshCorner& c : mesh->polygons[0]) fan.push_back(c.position);
    EXPECT_EQ(fan, (std::vector<std::uint64_t>{3, 2, 1, 0, 0}));
}

TEST(Obj, MalformedInputsFailWithTheirMessages) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"v 1 2\n", "OBJ parse error (m.obj): line 1: v needs three numbers"},
        {"\nvn 1 2 nan-ish\n", "OBJ parse error (m.obj): line 2: vn needs three numbers"},
        {"vt\n", "OBJ parse error (m.obj): line 1: vt needs a u coordinate"},
        {"vt 1 q\n", "OBJ parse error (m.obj): line 1: vt v coordinate is not a number"},
        {"v 0 0 0\nf 0 1 1\n", "OBJ parse error (m.obj): line 2: index 0 is invalid (OBJ indices start at 1)"},
        {"v 0 0 0\nv 0 0 0\nv 0 0 0\nf -4 1 2\n",
         "OBJ parse error (m.obj): line 4: relative index -4 is before the first element"},
        // A texture field is resolved even when its corner is dropped.
        {"v 0 0 0\nf x/0 1 1 1\n", "OBJ parse error (m.obj): line 2: index 0 is invalid (OBJ indices start at 1)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n",
         "OBJ parse error (m.obj): face corner (position 8, texture none, normal none) lies outside the 3 positions, 0 "
         "texture coordinates and 0 normals"},
        {"v 0 0 0\nf 1/5 1 1\n",
         "OBJ parse error (m.obj): face corner (position 0, texture 4, normal none) lies outside the 1 positions, 0 "
         "texture coordinates and 0 normals"},
        {"v 0 0 0\nf 1//18446744073709551615 1 1\n",
         "OBJ parse error (m.obj): face corner (position 0, texture none, normal 18446744073709551614) lies outside "
         "the "
         "1 positions, 0 texture coordinates and 0 normals"},
    };
    for (const auto& c : cases) {
        auto mesh = parse_obj(c.text, kLabel, 100);
        ASSERT_FALSE(mesh) << c.text;
        EXPECT_EQ(mesh.error().to_string(), c.message) << c.text;
    }
}

TEST(Obj, GuardCountsFanTriangles) {
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
    EXPECT_TRUE(parse_obj(quad, kLabel, 2));
    auto refused = parse_obj(quad + "f 1 2 3\n", kLabel, 2);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              "OBJ holds more than 2 triangles, above the reference-mesh guard (m.obj); refusing to parse");
    // One face of a million corners is refused by the same guard, whatever follows it.
    std::string wide = "v 0 0 0\nf";
    for (int i = 0; i < 1000000; ++i) wide += " 1";
    auto one_line = parse_obj(wide + " 0\n", kLabel, 2);
    ASSERT_FALSE(one_line);
    EXPECT_EQ(one_line.error().to_string(), refused.error().to_string());
}

// Positions, texture coordinates and normals are counted against the guard before any is kept,
// each list up to three times its triangles (every corner its own element): the lists at that
// count read, one more element is refused, and so is a generated file of nothing but texture
// coordinates one past the reader's own guard, without building them.
TEST(Obj, ElementListsAreCountedBeforeAnyIsKept) {
    const struct {
        std::string line;
        std::string kind;
    } cases[] = {{"v 0 0 0\n", "positions"}, {"vt 0.5 1\n", "texture coordinates"}, {"vn 0 0 1\n", "normals"}};
    for (const auto& c : cases) {
        std::string at_guard;
        for (int i = 0; i < 6; ++i) at_guard += c.line;
        EXPECT_TRUE(parse_obj(at_guard, kLabel, 2)) << c.kind;
        auto over = parse_obj(at_guard + c.line, kLabel, 2);
        ASSERT_FALSE(over) << c.kind;
        EXPECT_EQ(over.error().to_string(),
                  "OBJ holds more than 6 " + c.kind + ", above the reference-mesh guard (m.obj); refusing to parse");
    }

    const std::uint64_t guard = 2000000;
    std::string many;
    many.reserve(7 * (3 * guard + 1));
    for (std::uint64_t i = 0; i <= 3 * guard; ++i) many += "vt 0 0\n";
    auto refused = parse_obj(many, kLabel, guard);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              "OBJ holds more than 6000000 texture coordinates, above the reference-mesh guard (m.obj); refusing to "
              "parse");
}

// The count before the read takes a face's corners as the read does: a field without a position
// index is no corner, so this quadrilateral is two triangles, at the guard, and a number too long
// for 64 bits, signed or not, is no corner either.
TEST(Obj, FaceCountsSkipCornersWithoutAPosition) {
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 // 3 + /1 4 # 5 6\n";
    EXPECT_TRUE(parse_obj(quad, kLabel, 2));
    const std::string corners = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 99999999999999999999 -99999999999999999999\n";
    auto triangle = parse_obj(corners, kLabel, 1);
    ASSERT_TRUE(triangle) << triangle.error().to_string();
    EXPECT_EQ(triangle->triangles.size(), 1u);
}

}  // namespace
}  // namespace cad
