// STEP assembly manifests on the real kernel: one STEP file per distinct part key beside the
// manifest, the manifest's text, reading it back into the kernel (names from the part files'
// products, ids, keys and placements from the manifest, in order), the refusals on either
// side with the shapes of a failed read given back, and a manifest turned into native parts and
// an assembly placing them.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "file_io/step_conversion.h"
#include "file_io/step_manifest.h"
#include "step_files.h"
#include "support/fixed_ids.h"
#include "support/regex_match.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

class StepManifestTest : public StepFilesTest {
protected:
    ~StepManifestTest() override {
        for (ShapeHandle shape : kernel->live_handles()) kernel->release_shape(shape);
    }

    // Three components, the first and third sharing part A.
    std::vector<StepAssemblyComponent> robot() {
        return {
            {fixed_id<ComponentId>(1),
             "Left arm",
             "A",
             {{box(0, 2), "Left arm", Rgb{1.0f, 0.0f, 0.0f}}},
             Transform{{0, 0, 0, 1}, {-50, 0, 0}}},
            {fixed_id<ComponentId>(2),
             "Body",
             "B",
             {{box(0, 3), "Body", std::nullopt}},
             Transform{{0, 0, 1, 0}, {0, 0, 12.5}}},
            {fixed_id<ComponentId>(3),
             "Right arm",
             "A",
             {{box(0, 2), "Right arm", Rgb{0.0f, 0.0f, 1.0f}}},
             Transform{{0, 0, 0.5, 0.8660254037844386}, {50, 0, 0}}},
        };
    }
};

TEST_F(StepManifestTest, WritesOneFilePerPartAndReadsBackInOrder) {
    const auto components = robot();
    const fs::path manifest = dir / "robot.json";
    auto written = write_step_manifest(*kernel, components, manifest);
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(kernel->calls("export_step_with_metadata"), 2u);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"robot.json", "robot.part-A.step", "robot.part-B.step"}));

    const std::string text = read_all(manifest);
    EXPECT_EQ(text.rfind("{\n  \"format_version\": 1,\n  \"components\": [\n    {\n      \"id\": \"01000000-", 0), 0u);
    EXPECT_EQ(text.back(), '}');
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(json["components"].size(), 3u);
    EXPECT_EQ(json["components"][0]["part_file"], "robot.part-A.step");
    EXPECT_EQ(json["components"][1]["part_file"], "robot.part-B.step");
    EXPECT_EQ(json["components"][2]["part_file"], "robot.part-A.step");
    EXPECT_EQ(json["components"][2]["name"], "Right arm");

    auto loaded = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    ASSERT_EQ(loaded->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const LoadedStepComponent& c = (*loaded)[i];
        EXPECT_EQ(c.id, components[i].id);
        EXPECT_EQ(c.part_key, components[i].part_key);
        EXPECT_EQ(c.transform, components[i].transform);
        EXPECT_NEAR(volume(c.shape), i == 1 ? 27 : 8, 1e-6);
    }
    // The name is the part file's product: the shared file carries the first component's name
    // and colour.
    EXPECT_EQ((*loaded)[0].name, "Left arm");
    EXPECT_EQ((*loaded)[1].name, "Body");
    EXPECT_EQ((*loaded)[2].name, "Left arm");
    EXPECT_EQ((*loaded)[2].colour, (Rgb{1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE((*loaded)[1].colour);
}

TEST_F(StepManifestTest, AManifestWithoutATextStemNamesPartsAssembly) {
    std::vector<StepAssemblyComponent> components = robot();
    components.resize(1);
    const fs::path manifest = dir / std::string("\xff.json");
    ASSERT_TRUE(write_step_manifest(*kernel, components, manifest));
    EXPECT_TRUE(fs::exists(dir / "assembly.part-A.step"));
    auto loaded = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->size(), 1u);
}

TEST_F(StepManifestTest, WriteRefusals) {
    auto none = write_step_manifest(*kernel, {}, dir / "empty.json");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind(), CadError::Kind::Kernel);
    EXPECT_EQ(none.error().to_string(), "geometry kernel: STEP assembly has no components");

    // Part files before the faulty component stay; no manifest is written.
    std::vector<StepAssemblyComponent> components = robot();
    components[1].part_key.clear();
    components[1].id = ComponentId(UuidBytes{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0, 0, 0, 0, 0, 0, 0, 0});
    auto keyless = write_step_manifest(*kernel, components, dir / "robot.json");
    ASSERT_FALSE(keyless);
    EXPECT_EQ(keyless.error().to_string(),
              "geometry kernel: STEP assembly component ComponentId(abcdef01) has an empty part key");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"robot.part-A.step"});

    kernel->fail_after("export_step_with_metadata", 1, KernelError::io("device full"));
    auto failed = write_step_manifest(*kernel, robot(), dir / "second.json");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string(), "geometry kernel: io: device full");
    EXPECT_FALSE(fs::exists(dir / "second.json"));
    EXPECT_TRUE(fs::exists(dir / "second.part-A.step"));
}

// Keys become part of a file name and part files are joined to the manifest's folder: neither
// may lead anywhere else.
TEST_F(StepManifestTest, KeysAndPartFilesThatAreNotPlainNamesAreRefused) {
    const fs::path inside = dir / "inside";
    fs::create_directories(inside);
    const std::string bad[] = {"../up", "sub/x", "sub\\x", std::string("a\0b", 3), "..", ".", "/abs"};
    for (const std::string& key : bad) {
        std::vector<StepAssemblyComponent> components = robot();
        components[1].part_key = key;
        auto r = write_step_manifest(*kernel, components, inside / "robot.json");
        ASSERT_FALSE(r) << key;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Kernel) << key;
        EXPECT_EQ(r.error().to_string(), fmt::format("geometry kernel: STEP assembly component ComponentId(02000000) "
                                                     "has the part key {:?}, which cannot be part of a file name",
                                                     key));
        EXPECT_FALSE(fs::exists(inside / "robot.json")) << key;
    }
    // Nothing was written beside the folder, only the first component's part file in it.
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"inside"});
    EXPECT_EQ(names_in(inside), std::set<std::string>{"robot.part-A.step"});
    // Dots inside a name are a name.
    std::vector<StepAssemblyComponent> dotted = robot();
    dotted[1].part_key = "v1..2";
    ASSERT_TRUE(write_step_manifest(*kernel, dotted, inside / "robot.json"));
    EXPECT_TRUE(fs::exists(inside / "robot.part-v1..2.step"));

    // A part file outside the manifest's folder exists and would import; it is refused all the same.
    const std::string good = read_all(inside / "robot.json");
    fs::copy_file(inside / "robot.part-A.step", dir / "outside.step");
    for (ShapeHandle shape : kernel->live_handles()) kernel->release_shape(shape);
    const std::string files[] = {
        "../outside.step", (dir / "outside.step").string(), "sub/../robot.part-A.step", "..\\outside.step", "", "."};
    const auto refused = [&](const std::string& file) {
        std::string text = good;
        const std::string from = "\"robot.part-v1..2.step\"";
        text.replace(text.find(from), from.size(), nlohmann::json(file).dump());
        return read_step_manifest(*kernel, dir.write("inside/case.json", text));
    };
    for (const std::string& file : files) {
        auto r = refused(file);
        ASSERT_FALSE(r) << file;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Serialization) << file;
        EXPECT_EQ(r.error().to_string(),
                  fmt::format("serialization: STEP assembly component ComponentId(02000000) names the part file "
                              "{:?}, which is not a file name in the manifest's folder",
                              file));
        EXPECT_EQ(kernel->calls("import_step_with_metadata"), 0u) << file;
        EXPECT_EQ(kernel->live_shapes(), 0u) << file;
    }
    // The reader itself turns away a path holding NUL.
    auto nul = refused(std::string("robot.part-A.step\0", 18));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().kind(), CadError::Kind::Serialization);
    EXPECT_EQ(kernel->calls("import_step_with_metadata"), 0u);
}

TEST_F(StepManifestTest, ReadRefusals) {
    ASSERT_TRUE(write_step_manifest(*kernel, robot(), dir / "robot.json"));
    for (ShapeHandle shape : kernel->live_handles()) kernel->release_shape(shape);
    const std::string good = read_all(dir / "robot.json");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* why;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"newer version", replaced("\"format_version\": 1", "\"format_version\": 2"),
         "serialization: unsupported STEP assembly manifest version 2"},
        {"missing key", replaced("\"part_key\": \"B\",", ""), "serialization: missing field `part_key`"},
        {"repeated key", replaced("\"part_key\": \"B\",", "\"part_key\": \"B\", \"part_key\": \"B\","),
         "serialization: duplicate field `part_key`"},
        {"missing part file", replaced("robot.part-B.step", "robot.part-C.step"),
         "geometry kernel: io: STEP read failed"},
    };
    for (const Case& c : cases) {
        auto r = read_step_manifest(*kernel, dir.write("case.json", c.text));
        ASSERT_FALSE(r) << c.why;
        EXPECT_TRUE(r.error().to_string().starts_with(c.error)) << c.why << ": " << r.error().to_string();
        // The part imported before the failure is given back.
        EXPECT_EQ(kernel->live_shapes(), 0u) << c.why;
    }
    // Names the manifest does not know are passed over.
    auto extra = read_step_manifest(
        *kernel, dir.write("extra.json", replaced("\"part_key\": \"B\",", "\"part_key\": \"B\", \"note\": [1],")));
    ASSERT_TRUE(extra) << extra.error().to_string();
    EXPECT_EQ(extra->size(), 3u);
}

TEST_F(StepManifestTest, AnEmptyProductNameLeavesTheManifestName) {
    std::vector<StepAssemblyComponent> components = robot();
    components.resize(1);
    const fs::path manifest = dir / "one.json";
    ASSERT_TRUE(write_step_manifest(*kernel, components, manifest));
    // Blank the product's id and name in the part file.
    const fs::path part = dir / "one.part-A.step";
    const std::string text = read_all(part);
    const std::string blanked = cad::test::regex_replaced(text, "PRODUCT\\('[^']*',\\s*'[^']*'", "PRODUCT('',''");
    ASSERT_LT(blanked.size(), text.size());
    dir.write("one.part-A.step", blanked);

    auto loaded = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].name, "Left arm");
    EXPECT_EQ((*loaded)[0].product_name.value_or("(none)"), "");
}

TEST_F(StepManifestTest, AManifestBecomesOnePartPerPartFileAndAnAssemblyPlacingThem) {
    const auto components = robot();
    const fs::path manifest = dir / "robot.json";
    ASSERT_TRUE(write_step_manifest(*kernel, components, manifest));
    for (ShapeHandle shape : kernel->live_handles()) kernel->release_shape(shape);

    auto converted = convert_step_manifest(*kernel, manifest);
    ASSERT_TRUE(converted) << converted.error().to_string();
    const fs::path folder = dir / "robot_imported";
    EXPECT_EQ(describe_step_conversion(*converted),
              "Converted assembly 'robot' (3 components) to " + (folder / "robot_imported.cadasm").string());
    EXPECT_EQ(names_in(folder),
              (std::set<std::string>{"robot.part-A.cadpart", "robot.part-B.cadpart", "robot_imported.cadasm"}));
    EXPECT_EQ(kernel->live_shapes(), 0u) << "the shapes read only to check the part files go back";

    auto assembly = load_assembly_file(folder / "robot_imported.cadasm");
    ASSERT_TRUE(assembly) << assembly.error().to_string();
    ASSERT_EQ(assembly->components.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const ComponentInstance& c = assembly->components[i];
        EXPECT_EQ(c.name, components[i].name) << "the manifest's name, not the shared file's product";
        EXPECT_EQ(c.transform, components[i].transform) << c.name;
        EXPECT_EQ(c.part_path, RelativePath{i == 1 ? "robot.part-B.cadpart" : "robot.part-A.cadpart"}) << c.name;
    }
    // The shared part is named after its file's product, the first component's.
    auto part = load_part_file(folder / "robot.part-A.cadpart");
    ASSERT_TRUE(part) << part.error().to_string();
    EXPECT_EQ(part->meta.name, "Left arm");

    // Converting again would write over what the first conversion made.
    auto again = convert_step_manifest(*kernel, manifest);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().to_string(),
              folder.string() + " already exists \u2014 move or rename it before converting again");
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

}  // namespace
}  // namespace cad
