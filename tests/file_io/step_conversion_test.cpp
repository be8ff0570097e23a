// STEP files turned into native files on the real kernel, from boxes the kernel exported itself:
// one body becomes a part file beside the STEP file, named from the file's product name (or the
// file name when the product is the writer's own); several bodies a folder of parts and an
// assembly that loads back with every part, each part rebuilding to its body and the bodies
// surviving a STEP manifest round trip; a file without solids still a part holding its text.
// Also the refusals (other system's files, unusable names, existing outputs, kernel failures) and
// that no temporary file and no shape in the kernel is left behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document/rebuild_release.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "file_io/step_conversion.h"
#include "file_io/step_manifest.h"
#include "geometry/step_text.h"
#include "rebuilt_part.h"
#include "step_files.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

// Each test takes a file through a whole conversion: boxes made on the fixture's kernel are
// exported to STEP in the test's own folder, `convert_step_file` turns that file into native
// files, and those are loaded from disk again and compared with what went in. The kernel and the
// folder are the state shared by the steps of a test. The export helper gives its input shapes
// back, so a later count of live shapes measures what the conversion and the test's own reads
// still hold. Failures are planted on the same kernel by call name, after the export that prepares
// the input.
class StepConversionTest : public StepFilesTest {
protected:
    // Writes the bodies (named when `name` is given) to dir/file and gives their shapes back.
    fs::path export_bodies(const std::string& file, const std::vector<ShapeHandle>& shapes,
                           std::optional<std::string> name = std::nullopt) {
        // Every body gets the same name, or none when `name` is left out.
        std::vector<StepExportBody> bodies;
        for (ShapeHandle shape : shapes) bodies.push_back(StepExportBody{shape, name, std::nullopt});
        const fs::path path = dir / file;
        EXPECT_TRUE(export_step_file_with_metadata(*kernel, bodies, path));
        // The helper takes over the handles it is given, whether or not the export succeeded, so a
        // caller must not use them afterwards. Without this release the checks for zero live
        // shapes would count the test's own boxes.
        for (ShapeHandle shape : shapes) kernel->release_shape(shape);
        return path;
    }

    // The volume of the solid an embedded STEP text holds.
    double embedded_volume(const Document& part) {
        // A first feature that is no embedded STEP, a text that does not import and a text holding
        // other than exactly one shape all give -1, which no expected volume comes near, so the
        // caller's check fails. A part without features throws from `at(0)` instead.
        const auto* step = std::get_if<EmbeddedStep>(&part.features.at(0).def);
        if (!step) return -1;
        auto shapes = kernel->import_step_text(step->step_text.view());
        if (!shapes || shapes->size() != 1) return -1;
        // The volume has to be read while the handle is still live, so it is stored before the
        // release.
        const double v = volume(shapes->front());
        kernel->release_shape(shapes->front());
        return v;
    }
};

TEST_F(StepConversionTest, OneBodyBecomesAPartBesideTheFile) {
    const fs::path step = export_bodies("bracket.step", {box(0, 10)}, "Bracket");
    auto outcome = convert_step_file(*kernel, step);
    ASSERT_TRUE(outcome) << outcome.error().to_string();
    const fs::path output = dir / "bracket.cadpart";
    // Comparing the whole outcome checks three things at once: that it is the part alternative,
    // the path and the name.
    EXPECT_EQ(*outcome, ConversionOutcome(conversion_outcome::Part{output, "Bracket"}));
    EXPECT_EQ(describe_step_conversion(*outcome), "Converted 'Bracket' to " + output.string());

    auto part = load_part_file(output);
    ASSERT_TRUE(part) << part.error().to_string();
    EXPECT_EQ(part->meta.name, "Bracket");
    ASSERT_EQ(part->features.size(), 1u);
    EXPECT_EQ(part->features[0].name, "Import1");
    const auto* embedded = std::get_if<EmbeddedStep>(&part->features[0].def);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->label, "Bracket");
    // The part keeps the text of the source file byte for byte, not a fresh export of the imported
    // shape.
    EXPECT_EQ(embedded->step_text.view(), read_all(step));
    // The box has an edge of 10, so its volume is 10 * 10 * 10 = 1000. The helper imports the text
    // and releases the shape again, which keeps the count on the next line at zero.
    EXPECT_NEAR(embedded_volume(*part), 1000, 1e-6);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(StepConversionTest, TheWritersOwnProductNameGivesWayToTheFileName) {
    const fs::path step = export_bodies("plain.step", {box(0, 5)});
    const auto product = read_step_metadata_from_text(read_all(step)).name;
    // This checks the precondition of the test: an export without a name really carries the
    // writer's own product name. If it carried none, the fallback to the file name would be
    // reached for another reason and the checks below would prove less.
    ASSERT_TRUE(product && product->starts_with("Open CASCADE STEP translator")) << product.value_or("(none)");
    auto outcome = convert_step_file(*kernel, step);
    ASSERT_TRUE(outcome) << outcome.error().to_string();
    EXPECT_EQ(std::get<conversion_outcome::Part>(*outcome).name, "plain");
    EXPECT_EQ(load_part_file(dir / "plain.cadpart")->meta.name, "plain");

    // A blank product name counts as none.
    const fs::path blank = export_bodies("blank.step", {box(0, 5)}, "  ");
    // The two spaces must survive the export, or the conversion would not be given a blank name at
    // all.
    ASSERT_EQ(read_step_metadata_from_text(read_all(blank)).name, "  ");
    auto from_blank = convert_step_file(*kernel, blank);
    ASSERT_TRUE(from_blank) << from_blank.error().to_string();
    EXPECT_EQ(std::get<conversion_outcome::Part>(*from_blank).name, "blank");
}

TEST_F(StepConversionTest, SeveralBodiesBecomeAFolderWithAnAssembly) {
    // The boxes span x = 0 to 2, 10 to 13 and 20 to 24, so they do not touch and stay three
    // bodies. Their different edges make the volumes 8, 27 and 64, which show that each body
    // landed in the part with its own number.
    const fs::path step = export_bodies("gear.step", {box(0, 2), box(10, 3), box(20, 4)});
    auto outcome = convert_step_file(*kernel, step);
    ASSERT_TRUE(outcome) << outcome.error().to_string();
    const fs::path folder = dir / "gear_imported";
    const fs::path assembly_path = folder / "gear_imported.cadasm";
    EXPECT_EQ(*outcome, ConversionOutcome(conversion_outcome::Assembly{assembly_path, "gear", 3}));
    EXPECT_EQ(describe_step_conversion(*outcome),
              "Converted assembly 'gear' (3 components) to " + assembly_path.string());
    // No temporary is left behind.
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"gear_imported-part-1.cadpart", "gear_imported-part-2.cadpart",
                                                       "gear_imported-part-3.cadpart", "gear_imported.cadasm"}));

    auto loaded = load_assembly_with_parts(assembly_path);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_TRUE(loaded->failures.empty());
    const AssemblyDoc& assembly = loaded->assembly;
    EXPECT_EQ(assembly.meta.name, "gear");
    ASSERT_EQ(assembly.components.size(), 3u);

    // Each part opens and rebuilds to its own body; the rebuilt bodies then go out as a STEP
    // manifest and come back as the same components.
    const double volumes[] = {8, 27, 64};
    // The manifest components hold bare handles into these rebuilt states, so the states are kept
    // until the manifest has been written.
    std::vector<Rebuilt> rebuilt;
    std::vector<StepAssemblyComponent> manifest_components;
    for (std::size_t i = 0; i < 3; ++i) {
        const ComponentInstance& c = assembly.components[i];
        // Labels come from the STEP file's stem and file names from the output folder's name, both
        // counted from 1: for i = 0 they are `gear-1` and `gear_imported-part-1.cadpart`.
        const std::string label = "gear-" + std::to_string(i + 1);
        const std::string file = "gear_imported-part-" + std::to_string(i + 1) + ".cadpart";
        EXPECT_EQ(c.name, label);
        EXPECT_EQ(c.part_path, RelativePath{file});
        EXPECT_EQ(c.transform, Transform{});
        auto part = load_part_file(folder / file);
        ASSERT_TRUE(part) << part.error().to_string();
        EXPECT_EQ(part->meta.name, label);
        EXPECT_EQ(std::get<EmbeddedStep>(part->features.at(0).def).label, label);
        rebuilt.push_back(rebuild(*part, *kernel));
        // This reference is good only until the next `push_back`, which may move the vector's
        // elements, so it is not used beyond this pass of the loop.
        const Rebuilt& built = rebuilt.back();
        EXPECT_TRUE(built.report.errors.empty()) << label;
        ASSERT_EQ(built.state.body_shapes.size(), 1u) << label;
        EXPECT_NEAR(total_volume(*kernel, built.state), volumes[i], 1e-6) << label;
        // The part key is the file's stem, for example `gear_imported-part-1`. It differs for each
        // component, so none of them shares a part file with another.
        manifest_components.push_back(StepAssemblyComponent{c.id,
                                                            c.name,
                                                            fs::path(file).stem().string(),
                                                            {{built.state.body_shapes.front(), c.name, std::nullopt}},
                                                            c.transform});
    }

    const fs::path manifest = dir / "manifest" / "gear.json";
    fs::create_directories(manifest.parent_path());
    ASSERT_TRUE(write_step_manifest(*kernel, manifest_components, manifest));
    // The rebuilt shapes can go only after the write that exports them. The shapes measured below
    // are therefore ones the reader imported.
    for (const Rebuilt& built : rebuilt) release_rebuild_state(*kernel, built.state);
    auto read_back = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(read_back) << read_back.error().to_string();
    ASSERT_EQ(read_back->components.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const LoadedStepComponent& c = read_back->components[i];
        EXPECT_EQ(c.id, manifest_components[i].id);
        EXPECT_EQ(c.name, manifest_components[i].name);
        EXPECT_EQ(c.part_key, manifest_components[i].part_key);
        EXPECT_EQ(c.transform, manifest_components[i].transform);
        EXPECT_NEAR(volume(c.shape), volumes[i], 1e-6) << c.name;
    }
    // The shapes read back are held by `read_back`, which is still in scope here, so they must be
    // cleared before the count can be zero.
    read_back->shapes.clear();
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(StepConversionTest, AFileWithoutSolidsStillBecomesAPart) {
    ExtrudeParams params;
    params.distance = 4;
    // Extruding the 3 by 3 outline as a surface gives a skin with no solid inside, which is the
    // input this test needs.
    auto sheet = kernel->extrude_surface(rectangle_profile(Plane{}, 0, 3, 0, 3), params);
    ASSERT_TRUE(sheet) << sheet.error().to_string();
    const fs::path step = export_bodies("skin.step", {*sheet});
    auto outcome = convert_step_file(*kernel, step);
    ASSERT_TRUE(outcome) << outcome.error().to_string();
    auto part = load_part_file(dir / "skin.cadpart");
    ASSERT_TRUE(part) << part.error().to_string();
    EXPECT_EQ(std::get<EmbeddedStep>(part->features.at(0).def).step_text.view(), read_all(step));
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(StepConversionTest, ConvertingAgainIsRefusedAndWritesNothing) {
    const fs::path one = export_bodies("one.step", {box(0, 1)});
    const fs::path two = export_bodies("two.step", {box(0, 1), box(5, 1)});
    ASSERT_TRUE(convert_step_file(*kernel, one));
    ASSERT_TRUE(convert_step_file(*kernel, two));
    // The state after the first conversions is recorded here. Names alone would not show a part
    // file being overwritten, so its text is kept as well.
    const std::string part_text = read_all(dir / "one.cadpart");
    const std::set<std::string> top = names_in(dir.path());
    const std::set<std::string> folder = names_in(dir / "two_imported");

    // Each STEP file is paired with the output that stands in its way: the part file for one body,
    // the folder for several.
    const std::pair<fs::path, fs::path> again[] = {{one, dir / "one.cadpart"}, {two, dir / "two_imported"}};
    for (const auto& [step, existing] : again) {
        auto r = convert_step_file(*kernel, step);
        ASSERT_FALSE(r) << step;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(r.error().to_string(),
                  existing.string() + " already exists \u2014 move or rename it before converting again");
    }
    EXPECT_EQ(names_in(dir.path()), top);
    EXPECT_EQ(names_in(dir / "two_imported"), folder);
    EXPECT_EQ(read_all(dir / "one.cadpart"), part_text);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

TEST_F(StepConversionTest, Refusals) {
    // The length is given explicitly and covers the whole literal: 8 escaped bytes and 28
    // characters of text.
    const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest of a compound document", 36);
    const fs::path sldprt = dir.write("bracket.SLDPRT", ole);
    const fs::path sldasm = dir.write("robot.sldasm", ole);
    const fs::path text = dir.write("notes.txt", "nothing to see");
    // The content is a real STEP export, so only the name, which is not valid UTF-8, can be the
    // reason for the refusal.
    const fs::path unnamed = dir.write(std::string("\xff\xfe.step"), read_all(export_bodies("u.step", {box(0, 1)})));
    const fs::path absent = dir / "absent.step";
    struct Case {
        fs::path path;
        CadError::Kind kind;
        std::string error;
    };
    const std::string advice =
        " is a native SolidWorks file: its format is proprietary and cannot be read directly. In SolidWorks use File > "
        "Save As > STEP AP214 (*.step;*.stp), then import that STEP file \u2014 geometry transfers through the same "
        "converter.";
    const Case cases[] = {
        {sldprt, CadError::Kind::Other, sldprt.string() + advice},
        {sldasm, CadError::Kind::Other, sldasm.string() + advice},
        {text, CadError::Kind::Other, text.string() + " is not a recognizable SolidWorks or STEP file"},
        {unnamed, CadError::Kind::Other, unnamed.string() + " has no usable file name"},
        {absent, CadError::Kind::Io, ""},
    };
    // The names are taken after all inputs are in place, including the `u.step` that the unnamed
    // case was copied from, so any difference at the end comes from the conversions.
    const std::set<std::string> before = names_in(dir.path());
    for (const Case& c : cases) {
        auto r = convert_step_file(*kernel, c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_EQ(r.error().kind(), c.kind) << c.path;
        // An empty text means that only the kind of error is compared, as for the absent file.
        if (!c.error.empty()) {
            EXPECT_EQ(r.error().to_string(), c.error);
        }
    }
    EXPECT_EQ(names_in(dir.path()), before);
}

TEST_F(StepConversionTest, KernelFailuresAreKernelErrors) {
    const fs::path one = export_bodies("one.step", {box(0, 1)});
    kernel->fail_next("import_step_bodies", KernelError::io("cannot parse"));
    auto r = convert_step_file(*kernel, one);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), CadError::Kind::Kernel);
    EXPECT_EQ(r.error().to_string(), "geometry kernel: io: cannot parse");
    EXPECT_FALSE(fs::exists(dir / "one.cadpart"));

    // A failure after the first body keeps what was written and gives every shape back.
    const fs::path three = export_bodies("three.step", {box(0, 1), box(5, 1), box(10, 1)});
    // One `export_step` call is let through and the second fails. Of the three bodies only the
    // first therefore has its part file, and no assembly is written.
    kernel->fail_after("export_step", 1, KernelError::operation_failed("disk on fire"));
    auto partial = convert_step_file(*kernel, three);
    ASSERT_FALSE(partial);
    EXPECT_EQ(partial.error().to_string(), "geometry kernel: operation failed: disk on fire");
    EXPECT_EQ(names_in(dir / "three_imported"), std::set<std::string>{"three_imported-part-1.cadpart"});
    EXPECT_EQ(kernel->live_shapes(), 0u);

    // The export with names and colours carries the kernel's text.
    kernel->fail_next("export_step_with_metadata", KernelError::invalid_input("no shapes"));
    // The planted failure supplies the error, so no bodies are needed. The check is that its text
    // arrives unchanged behind the `geometry kernel:` prefix.
    auto written = export_step_file_with_metadata(*kernel, {}, dir / "x.step");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().to_string(), "geometry kernel: invalid input: no shapes");
}

}  // namespace
}  // namespace cad
