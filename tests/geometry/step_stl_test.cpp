// STEP and STL exchange through the OpenCASCADE kernel, on real files.

#include <gtest/gtest.h>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>

#include "fixtures.h"
#include "geometry/occt/step_stl.h"
#include "geometry/step_text.h"
#include "kernel_shapes.h"
#include "support/temp_dir.h"

namespace cad::test {
namespace {

// The tests write into the fixture's temporary folder and several of them inspect the whole
// folder, so a helper file left there by a test or by an export would make them fail.
class StepStlTest : public TempDirTest {
protected:
    OcctKernel kernel;
};

// Counts matches that do not overlap, as each search resumes after the previous match. The needle
// must not be empty, or the position would never advance and the loop would not end.
std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size())) ++n;
    return n;
}

// Shows that an export left no helper file beside its target. An empty folder also gives true, so
// the target's existence has to be shown separately, as callers do by reading it. Subfolders are
// not entered.
bool folder_has_only(const std::filesystem::path& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != name) return false;
    }
    return true;
}

TEST_F(StepStlTest, ExportedBoxesReadBackWholeAndPerSolid) {
    const ShapeHandle small = store_box(kernel, {0, 0, 0}, {1, 2, 3});
    const ShapeHandle large = store_box(kernel, {10, 0, 0}, {4, 5, 6});
    const auto path = dir / "two.step";
    ASSERT_TRUE(kernel.export_step({small, large}, path).has_value());
    EXPECT_TRUE(folder_has_only(dir.path(), "two.step"));

    // The plain import gives one handle for the file's whole content, so its volume is the sum of
    // 1·2·3 = 6 and 4·5·6 = 120; the boxes lie apart, so nothing is counted twice.
    const auto whole = ok(kernel.import_step(path));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(volume(kernel, whole[0]), 6.0 + 120.0, 1e-6);

    const auto bodies = ok(kernel.import_step_bodies(path));
    // The per-solid import gives one handle for each box, and the checks below rely on the order
    // in which they were exported.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NEAR(volume(kernel, bodies[0]), 6.0, 1e-6);
    EXPECT_NEAR(volume(kernel, bodies[1]), 120.0, 1e-6);
}

// A half disc whose arc's centre sits 4 µm beside the axis turns into a surface of revolution of
// that circle (a sphere only when the centre is on the axis); the file used to hold the whole
// circle turned, and the sphere read back as one face of 10,113 mm² around 0.03 mm³, cut by the
// plane z = 10 as its cap alone. Whole and cut, it reads back as the body it was, to the volume
// of turning the disc's part right of the axis: π ∫ (e + √(R² − z²))² dz over |z| ≤ 20. The cone
// and the sphere on the axis read back too.
TEST_F(StepStlTest, RevolvedBodiesTouchingTheAxisReadBackWhole) {
    // The sketch's second axis is world z, so a contour point (x, y) lies at (x, 0, y) and the
    // contours turn about their own vertical axis.
    const Plane front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const auto revolved = [&](Contour contour) {
        return ok(kernel.revolve(profile_of({std::move(contour)}, front), {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi));
    };
    const auto half_disc = [&](double e) {
        // The arc runs from (0, -20) to (0, 20) about (e, 0), and the line closes it along the
        // axis of revolution.
        return revolved(Contour{{CurveSeg::Arc{{e, 0}, {0, -20}, {0, 20}}, CurveSeg::Line{{0, 20}, {0, -20}}}});
    };
    constexpr double e = 4e-6;
    // The squared radius is the squared distance from the centre (e, 0) to the arc's end (0, 20).
    const double r2 = 400 + e * e;
    // An antiderivative of (e + √(R² − z²))² in z.
    const auto g = [&](double z) {
        // Expanding the square gives R² − z² + e² + 2e√(R² − z²), integrated term by term. At z =
        // ±20 the root's argument is e², so it stays positive there.
        return r2 * z + e * e * z - z * z * z / 3 + e * (z * std::sqrt(r2 - z * z) + r2 * std::asin(z / std::sqrt(r2)));
    };
    const double turned = std::numbers::pi * (g(20) - g(-20));  // 33,510.338
    // The part above z = 10, close to a spherical cap of height 10: π · 10² · (60 − 10) / 3, about
    // 5,236.
    const double cap = std::numbers::pi * (g(20) - g(10));
    const ShapeHandle near_sphere = half_disc(e);
    // The cover reaches from z = 10 to 25 and 30 to each side, beyond the radius of 20, so the cut
    // removes everything above z = 10.
    const ShapeHandle cover =
        ok(kernel.extrude(profile_of({rect_contour(-30, -30, 30, 30)}, Plane{{0, 0, 10}}), distance(15)));
    const ShapeHandle cut = ok(kernel.boolean(near_sphere, cover, BooleanOp::Cut));
    const double sphere = 4.0 / 3.0 * std::numbers::pi * 8000;
    // Expected volumes come from formulas, not from the kernel. The cone has base radius 10 and
    // height 20, so π · 100 · 20 / 3, about 2,094.4.
    const struct {
        const char* name;
        ShapeHandle shape;
        double volume;
    } cases[] = {
        {"near sphere", near_sphere, turned},
        {"near sphere cut at z = 10", cut, turned - cap},
        {"sphere", half_disc(0), sphere},
        {"cone",
         revolved(Contour{
             {CurveSeg::Line{{0, 0}, {10, 0}}, CurveSeg::Line{{10, 0}, {0, 20}}, CurveSeg::Line{{0, 20}, {0, 0}}}}),
         std::numbers::pi * 100 * 20 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MassProperties before = ok(kernel.mass_properties(c.shape));
        // The tolerance is tight enough to tell the two spheres apart: the shifted centre adds
        // about 400π²e, or 0.016, to the volume. Checking before the export separates a modelling
        // error from an exchange error.
        EXPECT_NEAR(before.volume, c.volume, 2e-3);
        // The cases share one file name, so each must be read back before the next is exported.
        const auto path = dir / "revolved.step";
        ASSERT_TRUE(kernel.export_step({c.shape}, path).has_value());
        const auto bodies = ok(kernel.import_step_bodies(path));
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(ok(kernel.solid_count(bodies[0])), 1u);
        const MassProperties after = ok(kernel.mass_properties(bodies[0]));
        EXPECT_NEAR(after.volume, c.volume, 2e-3);
        // Area is compared with the body before export, which also catches a face read back with
        // the wrong extent.
        EXPECT_NEAR(after.area, before.area, 2e-2);
    }
}

TEST_F(StepStlTest, SingleSolidImportsAsOneBody) {
    const auto path = dir / "one.step";
    ASSERT_TRUE(kernel.export_step({store_cube(kernel, 2)}, path).has_value());
    const auto bodies = ok(kernel.import_step_bodies(path));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(volume(kernel, bodies[0]), 8.0, 1e-6);
}

// A bare shell holds no solid to pick out, yet it must come back as one body and not as an empty
// list. Its six faces are counted because it is a surface, not a solid.
TEST_F(StepStlTest, ShellWithoutSolidImportsAsOneBody) {
    const auto path = dir / "shell.step";
    ASSERT_TRUE(kernel.export_step({store_shape(kernel, BRepPrimAPI_MakeBox(1, 2, 3).Shell())}, path).has_value());
    const auto bodies = ok(kernel.import_step_bodies(path));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(ok(kernel.topology(bodies[0])).faces.size(), 6u);
}

TEST_F(StepStlTest, RefusedExportLeavesTheTargetAsItWas) {
    const auto path = dir.write("keep.step", "old content");
    const ShapeHandle good = store_cube(kernel);
    const ShapeHandle gone = store_cube(kernel);
    kernel.release_shape(gone);
    // Counted after the release, so the refused calls must leave exactly the one live shape.
    const std::size_t stored = kernel.stored_shape_count();

    auto empty = kernel.export_step({}, path);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error(), KernelError::invalid_input("no shapes to export"));

    // The stale handle comes second, so one bad entry must refuse the whole export even after a
    // good one.
    auto stale = kernel.export_step({good, gone}, path);
    ASSERT_FALSE(stale.has_value());
    EXPECT_EQ(stale.error(), KernelError::stale_handle(gone));

    auto stale_stl = kernel.export_stl(gone, dir / "x.stl", 0.1);
    ASSERT_FALSE(stale_stl.has_value());
    EXPECT_EQ(stale_stl.error(), KernelError::stale_handle(gone));

    EXPECT_EQ(read_all(path), "old content");
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.step"));
    EXPECT_FALSE(kernel.export_step({}, dir / "fresh.step").has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.step"));
    // This also shows that the refused STL export did not create x.stl.
    EXPECT_TRUE(folder_has_only(dir.path(), "keep.step"));
    EXPECT_EQ(kernel.stored_shape_count(), stored);
}

TEST_F(StepStlTest, ExportReplacesAnExistingFileWhole) {
    // The old content is long, so a write over it without truncation would leave a run of x
    // behind; the search below looks for 51 in a row.
    const auto path = dir.write("over.step", std::string(200000, 'x'));
    ASSERT_TRUE(kernel.export_step({store_cube(kernel)}, path).has_value());
    const std::string text = read_all(path);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("ISO-10303-21;", 0), 0u);
    EXPECT_EQ(text.find('x' + std::string(50, 'x')), std::string::npos);
    EXPECT_TRUE(folder_has_only(dir.path(), "over.step"));
}

TEST_F(StepStlTest, ExportIntoMissingFolderFailsAsIo) {
    // The missing folder is not created by the export; the failure is reported as an I/O error
    // naming the target.
    auto result = kernel.export_step({store_cube(kernel)}, dir / "missing" / "a.step");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), KernelError::Kind::Io);
    EXPECT_NE(result.error().text().find("STEP write failed for \""), std::string::npos) << result.error().text();
}

TEST_F(StepStlTest, ReadFailureQuotesThePath) {
    // The name holds a backslash and quotes, which the message must escape. No such file exists,
    // so the read fails; only the start of the status name is checked, not which status it is.
    const auto path = dir / "odd\\name \"q\".step";
    auto result = kernel.import_step(path);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), KernelError::Kind::Io);
    const std::string expected_path = "\"" + dir.path().string() + "/odd\\\\name \\\"q\\\".step\"";
    EXPECT_EQ(result.error().text().rfind("STEP read failed for " + expected_path + ": IFSelect_Ret", 0), 0u)
        << result.error().text();

    const auto garbage = dir.write("garbage.step", "this is not a STEP file\n");
    EXPECT_FALSE(kernel.import_step(garbage).has_value());
    EXPECT_FALSE(kernel.import_step_bodies(garbage).has_value());
}

TEST(StepPathText, EscapesControlCharacters) {
    EXPECT_EQ(quoted_path_text("C:\\parts\\a.step"), "\"C:\\\\parts\\\\a.step\"");
    // The length 7 counts a, tab, b, CR, LF, 0x01 and 0x7f. Control characters without a short
    // escape are written as hexadecimal code points without leading zeros.
    EXPECT_EQ(quoted_path_text(std::filesystem::path(std::string("a\tb\r\n\x01\x7f", 7))),
              "\"a\\tb\\r\\n\\u{1}\\u{7f}\"");
    // U+0085 takes two bytes in UTF-8 but must appear as one escaped code point, while the
    // printable é is kept.
    EXPECT_EQ(quoted_path_text(std::filesystem::path("caf\u00e9\u0085.step")), "\"caf\u00e9\\u{85}.step\"");
    EXPECT_EQ(step_status_name(1), "IFSelect_RetDone");
    EXPECT_EQ(step_status_name(4), "IFSelect_RetStop");
    // A value outside the library's enumeration falls back to its number.
    EXPECT_EQ(step_status_name(9), "IFSelect_ReturnStatus(9)");
}

TEST_F(StepStlTest, NameAndColourAreWrittenAndReadBack) {
    const auto path = dir / "named.step";
    const StepExportBody body{store_cube(kernel), std::string("O'Brien"), Rgb{0.62f, 0.64f, 0.68f}};
    ASSERT_TRUE(kernel.export_step_with_metadata({body}, path).has_value());
    EXPECT_TRUE(folder_has_only(dir.path(), "named.step"));

    const std::string text = read_all(path);
    // STEP strings write an apostrophe as two.
    EXPECT_NE(text.find("PRODUCT('O''Brien',"), std::string::npos);
    const auto colour = text.rfind("COLOUR_RGB('',0.620000,0.640000,0.680000)");
    ASSERT_NE(colour, std::string::npos);
    const auto end = text.find(';', colour);
    const auto endsec = text.rfind("ENDSEC;");
    // Guards the subtraction below, which is unsigned and would wrap if the colour record ended
    // after the last ENDSEC.
    ASSERT_LT(end, endsec);
    EXPECT_EQ(text.substr(end + 1, endsec - end - 1).find_first_not_of(" \r\n"), std::string::npos)
        << "the colour record is the last before the final ENDSEC;";
    EXPECT_EQ(count_of(text, "COLOUR_RGB("), 1u);

    const auto imported = ok(kernel.import_step_with_metadata(path));
    ASSERT_EQ(imported.handles.size(), 1u);
    EXPECT_NEAR(volume(kernel, imported.handles[0]), 1000.0, 1e-6);
    EXPECT_EQ(imported.name, std::optional<std::string>("O'Brien"));
    ASSERT_TRUE(imported.colour.has_value());
    // The file holds six decimals, hence a tolerance and not equality.
    EXPECT_NEAR((*imported.colour)[0], 0.62f, 1e-6);
    EXPECT_NEAR((*imported.colour)[1], 0.64f, 1e-6);
    EXPECT_NEAR((*imported.colour)[2], 0.68f, 1e-6);
}

// A compound is written as an assembly whose parts have products of their own, so the second
// body's product is not simply the second in the file. Names and colours must go to the top-level
// products, matched to the bodies in order.
TEST_F(StepStlTest, BodyAfterAnAssemblyGetsItsOwnName) {
    TopoDS_Compound pair;
    BRep_Builder builder;
    builder.MakeCompound(pair);
    builder.Add(pair, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape());
    builder.Add(pair, BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1, 1, 1).Shape());
    const ShapeHandle compound = store_shape(kernel, pair);
    const ShapeHandle box = store_box(kernel, {20, 0, 0}, {2, 3, 4});
    const auto path = dir / "assembly.step";
    ASSERT_TRUE(kernel
                    .export_step_with_metadata({StepExportBody{compound, std::string("A"), std::nullopt},
                                                StepExportBody{box, std::string("B"), Rgb{1, 0, 0}}},
                                               path)
                    .has_value());

    auto scanned = scan_step_data_section(read_all(path));
    ASSERT_TRUE(scanned.has_value());
    const auto chains = find_product_chains(scanned->entities);
    const auto top = top_level_product_chains(scanned->entities, chains);
    ASSERT_GT(chains.size(), top.size()) << "the compound is written as an assembly";
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(product_name_by_id(scanned->entities, top[0].product), std::optional<std::string>("A"));
    EXPECT_EQ(product_name_by_id(scanned->entities, top[1].product), std::optional<std::string>("B"));
    EXPECT_TRUE(colour_of_representation(scanned->entities, top[1].representation).has_value());
    const std::string text = read_all(path);
    // Exactly one product named B means the name did not also land on a component of the assembly.
    EXPECT_EQ(count_of(text, "PRODUCT('B',"), 1u);
}

TEST_F(StepStlTest, EmbeddedTextImportsFromMemory) {
    const auto path = dir / "embedded.step";
    ASSERT_TRUE(kernel.export_step({store_box(kernel, {0, 0, 0}, {2, 2, 2})}, path).has_value());
    const std::string text = read_all(path);

    const auto tmp = std::filesystem::temp_directory_path();
    // Counts the importer's helper files in the system's temporary folder. The count is taken
    // before the imports and again after good, malformed and empty text, so both success and
    // failure must remove what they made.
    auto embedded_files = [&] {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp)) {
            if (e.path().filename().string().starts_with("cad-embedded-step-")) ++n;
        }
        return n;
    };
    const std::size_t before = embedded_files();
    for (int i = 0; i < 2; ++i) {
        const auto handles = ok(kernel.import_step_text(text));
        ASSERT_EQ(handles.size(), 1u);
        EXPECT_NEAR(volume(kernel, handles[0]), 8.0, 1e-6);
    }
    auto bad = kernel.import_step_text("ISO-10303-21;\nnot really\n");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().kind(), KernelError::Kind::Io);
    EXPECT_FALSE(kernel.import_step_text("").has_value());
    EXPECT_EQ(embedded_files(), before);
}

TEST_F(StepStlTest, BoxExportsToTextStlWithTwelveFacets) {
    const auto path = dir.write("box.stl", "stale");
    // A deflection of 0 must still give a mesh. Each of the cube's six flat faces needs two
    // triangles, hence 12 facets.
    ASSERT_TRUE(kernel.export_stl(store_cube(kernel), path, 0.0).has_value());
    const std::string text = read_all(path);
    EXPECT_EQ(text.rfind("solid", 0), 0u);
    EXPECT_EQ(count_of(text, "facet normal"), 12u);
    EXPECT_NE(text.find("endsolid"), std::string::npos);
    EXPECT_TRUE(folder_has_only(dir.path(), "box.stl"));
}

TEST(StlDeflection, AngularFollowsLinear) {
    struct Case {
        double linear;
        double angular;
    };
    for (const Case c : {Case{0.1, 0.5 * std::sqrt(0.1)}, Case{0.04, 0.1}, Case{0.01, 0.1}, Case{0.36, 0.3},
                         Case{1.0, 0.5}, Case{4.0, 0.5}}) {
        EXPECT_NEAR(stl_angular_deflection(c.linear), c.angular, 1e-12) << c.linear;
    }
}

TEST_F(StepStlTest, StlDeflectionFallsBackForUnusableValues) {
    // NaN is listed because it compares false with everything, so a plain test for zero or less
    // would let it through. More than 100 facets shows that the fallback still follows the
    // sphere's curvature.
    for (double d : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        const auto path = dir / "s.stl";
        ASSERT_TRUE(kernel.export_stl(store_shape(kernel, BRepPrimAPI_MakeSphere(5).Shape()), path, d).has_value());
        EXPECT_GT(count_of(read_all(path), "facet normal"), 100u) << d;
    }
}

}  // namespace
}  // namespace cad::test
