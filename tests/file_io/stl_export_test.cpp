/*
 * Checks STL export in stages: turning a mesh into triangles, the exact content of both file
 * formats, whole parts and assemblies, and shapes tessellated by the real kernel. Many inputs are
 * a shared one-triangle mesh or a copy broken in one way, so sizes and error texts can be matched
 * exactly. The write tests share a fixture that supplies `dir`, and some export to the same path
 * several times, so the order of their steps matters: a later check reads what earlier exports
 * left behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "file_io/reference_mesh.h"
#include "file_io/stl_export.h"
#include "geometry/occt/occt_kernel.h"
#include "support/admesh.h"
#include "support/stl_shape_export.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

// The corners are indexed in the order given, so a, b, c sets the winding and with it the
// direction of the facet normal.
BodyMesh triangle_mesh(Vec3f a, Vec3f b, Vec3f c) {
    BodyMesh m;
    m.positions = {a, b, c};
    m.indices = {0, 1, 2};
    return m;
}

// Counter-clockwise seen from +z, so its normal is exactly (0, 0, 1).
const BodyMesh kTriangle = triangle_mesh({0, 0, 0}, {1, 0, 0}, {0, 1, 0});

TEST(StlTriangles, NormalsAndPlacement) {
    auto plain = mesh_to_stl_triangles(kTriangle, std::nullopt, "part");
    ASSERT_TRUE(plain) << plain.error().to_string();
    EXPECT_EQ(plain->at(0).normal, (std::array<float, 3>{0, 0, 1}));
    // A quarter turn about x, given unnormalised, then a shift.
    const Transform turn{{2, 0, 0, 2}, {0, 0, 5}};
    // The quaternion is ordered x, y, z, w and has to be scaled to unit length before use. Corner
    // (0, 1, 0) turns to (0, 0, 1) and shifts to z = 6; the normal (0, 0, 1) turns to (0, -1, 0)
    // and must not pick up the shift.
    auto placed = mesh_to_stl_triangles(kTriangle, turn, "c");
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->at(0).vertices[2][2], 6.0f, 1e-6);
    EXPECT_NEAR(placed->at(0).normal[1], -1.0f, 1e-6);
}

TEST(StlTriangles, RefusedMeshes) {
    BodyMesh outside = kTriangle;
    outside.indices[1] = 7;
    BodyMesh not_finite = kTriangle;
    not_finite.positions[2][0] = std::numeric_limits<float>::infinity();
    BodyMesh odd = kTriangle;
    odd.indices.push_back(0);
    // Distinct points can be degenerate too: (0, 0, 0), (1, 1, 1) and (2, 2, 2) lie on one line
    // and span no area. A zero quaternion has no unit form and is reported through the range
    // message. In the last row 1e38 + 3e38 = 4e38 passes the largest float, about 3.4e38, though
    // each number fits by itself.
    const struct {
        BodyMesh mesh;
        std::optional<Transform> placement;
        std::string message;
    } cases[] = {
        {BodyMesh{}, std::nullopt, "cannot export m: tessellation has no triangles"},
        {odd, std::nullopt, "cannot export m: 4 index values are not a triangle multiple"},
        {outside, std::nullopt, "cannot export m: index 7 is outside 3 positions"},
        {not_finite, std::nullopt, "cannot export m: vertex 2 is not finite"},
        {triangle_mesh({0, 0, 0}, {0, 0, 0}, {1, 0, 0}), std::nullopt, "cannot export m: degenerate triangle"},
        {triangle_mesh({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), std::nullopt, "cannot export m: degenerate triangle"},
        {kTriangle, Transform{{0, 0, 0, 0}, {}}, "cannot export m: transformed vertex 0 is outside STL range"},
        {triangle_mesh({0, 0, 0}, {1e38f, 0, 0}, {0, 1, 0}), Transform{{0, 0, 0, 1}, {3e38, 0, 0}},
         "cannot export m: transformed vertex 1 is outside STL range"},
    };
    for (const auto& c : cases) {
        auto r = mesh_to_stl_triangles(c.mesh, c.placement, "m");
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error().to_string(), c.message);
    }
}

class StlWrite : public test::TempDirTest {};

TEST_F(StlWrite, AsciiTextOfOneTriangle) {
    // The edges (1, 0, 0) and (0, -0, 0.5) have the cross product (0, -0.5, -0), which gives the
    // normal 0, -1, -0 in the text. The sign of a zero is kept in print.
    ASSERT_TRUE(
        export_mesh_stl(triangle_mesh({0, 0, 0}, {1, 0, 0}, {0, -0.0f, 0.5f}), dir / "a.stl", StlFormat::Ascii));
    EXPECT_EQ(test::read_all(dir / "a.stl"),
              "solid cad\n"
              "  facet normal 0.000000000 -1.000000000 -0.000000000\n"
              "    outer loop\n"
              "      vertex 0.000000000 0.000000000 0.000000000\n"
              "      vertex 1.000000000 0.000000000 0.000000000\n"
              "      vertex 0.000000000 -0.000000000 0.500000000\n"
              "    endloop\n"
              "  endfacet\n"
              "endsolid cad\n");
}

TEST_F(StlWrite, BinaryLayout) {
    ASSERT_TRUE(export_mesh_stl(kTriangle, dir / "b.stl", StlFormat::Binary));
    const std::string bytes = test::read_all(dir / "b.stl");
    // An 80-byte header, a 4-byte count and 50 bytes for the one facet.
    ASSERT_EQ(bytes.size(), 134u);
    EXPECT_EQ(bytes.substr(0, 80), "CAD STL binary" + std::string(66, '\0'));
    // The length is passed because the literal holds zero bytes, where a plain C string would end.
    EXPECT_EQ(bytes.substr(80, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(bytes.substr(92, 4), std::string("\0\0\x80\x3f", 4));  // normal z = 1.0f
    // Twelve floats fill bytes 84 to 131, which leaves the facet's two attribute bytes.
    EXPECT_EQ(bytes.substr(132, 2), std::string(2, '\0'));
}

TEST_F(StlWrite, PartsAndAssembliesPassOverEmptyBodies) {
    const BodyMesh degenerate = triangle_mesh({0, 0, 0}, {0, 0, 0}, {1, 0, 0});
    const std::vector<BodyMesh> bodies{kTriangle, BodyMesh{}, degenerate};
    // The empty body 1 is passed over but still counted, so the bad one is named by its zero-based
    // place in the list.
    EXPECT_EQ(export_part_stl(bodies, dir / "p.stl", StlFormat::Binary).error().to_string(),
              "cannot export body 2: degenerate triangle");
    EXPECT_EQ(export_part_stl({}, dir / "p.stl", StlFormat::Binary).error().to_string(),
              "cannot export a part with no bodies");
    // A list of only empty bodies gets past the "no bodies" check and is refused later, for having
    // nothing to write.
    const std::vector<BodyMesh> empty_bodies{BodyMesh{}};
    EXPECT_EQ(export_part_stl(empty_bodies, dir / "p.stl", StlFormat::Binary).error().to_string(),
              "cannot write an STL with no triangles");
    EXPECT_EQ(export_assembly_stl({}, dir / "p.stl", StlFormat::Binary).error().to_string(),
              "cannot export an assembly with no components");
    const std::vector<StlComponent> hollow{{"a", BodyMesh{}, {}}, {"b", BodyMesh{}, {}}};
    EXPECT_EQ(export_assembly_stl(hollow, dir / "p.stl", StlFormat::Ascii).error().to_string(),
              "cannot write an STL with no triangles");
    // None of the refusals above may create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.stl"));

    // A failed export leaves the earlier file as it was.
    const std::vector<StlComponent> two{{"a", kTriangle, {}}, {"b", kTriangle, Transform{{0, 0, 0, 1}, {5, 0, 0}}}};
    ASSERT_TRUE(export_assembly_stl(two, dir / "p.stl", StlFormat::Binary));
    const std::string before = test::read_all(dir / "p.stl");
    // 84 + 2 * 50: one facet from each component.
    EXPECT_EQ(before.size(), 184u);
    // The good component comes first, so writing straight to the path would already have spoiled
    // the old file when c is refused.
    const std::vector<StlComponent> bad{{"a", kTriangle, {}}, {"c", degenerate, {}}};
    EXPECT_EQ(export_assembly_stl(bad, dir / "p.stl", StlFormat::Binary).error().to_string(),
              "cannot export c: degenerate triangle");
    EXPECT_EQ(test::read_all(dir / "p.stl"), before);
}

TEST_F(StlWrite, KernelBoxReadsBackHereAndInAdmesh) {
    const auto kernel = new_occt_kernel();
    Profile profile;
    profile.plane = Plane::xy();
    profile.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {10, 0}}, CurveSeg::Line{{10, 0}, {10, 10}},
                                        CurveSeg::Line{{10, 10}, {0, 10}}, CurveSeg::Line{{0, 10}, {0, 0}}}});
    auto box = kernel->extrude(profile, ExtrudeParams{10, false, false});
    ASSERT_TRUE(box);
    for (StlFormat format : {StlFormat::Binary, StlFormat::Ascii}) {
        const auto path = dir / (format == StlFormat::Binary ? "box_b.stl" : "box_a.stl");
        ASSERT_TRUE(export_shape_stl(*kernel, *box, std::nullopt, path, format, 1));
        auto back = import_reference_mesh(path);
        ASSERT_TRUE(back) << back.error().to_string();
        // Six flat faces, two triangles each.
        EXPECT_EQ(back->triangle_count(), 12u);
        if (!test::admesh_installed()) GTEST_SKIP() << "admesh not installed";
        EXPECT_EQ(test::admesh_facets(path), 12) << path;
    }
}

TEST_F(StlWrite, TessellationFailureUsesTheCacheOrNamesTheTolerance) {
    const auto kernel = new_occt_kernel();
    // A handle this new kernel never gave out, so tessellation has to fail.
    const ShapeHandle stale{987654};
    auto refused = export_shape_stl(*kernel, stale, std::nullopt, dir / "s.stl", StlFormat::Binary, 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), CadError::Kind::Kernel);
    EXPECT_TRUE(refused.error().to_string().starts_with("geometry kernel: STL tessellation unavailable at 0.1 mm: "))
        << refused.error().to_string();
    // The last argument selects the tolerance named in the message: 0 gives 1 mm, 1 gives 0.1 mm.
    auto coarse = export_shape_stl(*kernel, stale, std::nullopt, dir / "s.stl", StlFormat::Binary, 0);
    EXPECT_TRUE(coarse.error().to_string().starts_with("geometry kernel: STL tessellation unavailable at 1 mm: "));
    // The same failure is no error when a cached mesh is passed: that one triangle is written
    // instead, hence 134 bytes.
    ASSERT_TRUE(export_shape_stl(*kernel, stale, kTriangle, dir / "s.stl", StlFormat::Binary, 2));
    EXPECT_EQ(std::filesystem::file_size(dir / "s.stl"), 134u);
}

}  // namespace
}  // namespace cad
