// STEP assembly manifests on the real kernel: one STEP file per distinct part key beside the
// manifest, the manifest's text, reading it back into the kernel (names from the part files'
// products, ids, keys and placements from the manifest, in order), the refusals on either
// side with the shapes of a failed read given back, and a manifest turned into native parts and
// an assembly placing them. Part files are written only as new files or over an earlier export's
// own, never through a link, and read only as regular files inside the manifest's folder without
// waiting, each once however many components name it; a text that is no manifest is named so.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <filesystem>
#include <functional>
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
    ASSERT_EQ(loaded->components.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const LoadedStepComponent& c = loaded->components[i];
        EXPECT_EQ(c.id, components[i].id);
        EXPECT_EQ(c.part_key, components[i].part_key);
        EXPECT_EQ(c.transform, components[i].transform);
        EXPECT_NEAR(volume(c.shape), i == 1 ? 27 : 8, 1e-6);
    }
    // The name is the part file's product: the shared file carries the first component's name
    // and colour.
    EXPECT_EQ(loaded->components[0].name, "Left arm");
    EXPECT_EQ(loaded->components[1].name, "Body");
    EXPECT_EQ(loaded->components[2].name, "Left arm");
    EXPECT_EQ(loaded->components[2].colour, (Rgb{1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(loaded->components[1].colour);
}

TEST_F(StepManifestTest, AManifestWithoutATextStemNamesPartsAssembly) {
    std::vector<StepAssemblyComponent> components = robot();
    components.resize(1);
    const fs::path manifest = dir / std::string("\xff.json");
    ASSERT_TRUE(write_step_manifest(*kernel, components, manifest));
    EXPECT_TRUE(fs::exists(dir / "assembly.part-A.step"));
    auto loaded = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->components.size(), 1u);
}

TEST_F(StepManifestTest, WriteRefusals) {
    auto none = write_step_manifest(*kernel, {}, dir / "empty.json");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind(), CadError::Kind::Kernel);
    EXPECT_EQ(none.error().to_string(), "geometry kernel: STEP assembly has no components");

    // A refused key is found before any part file is written; no manifest is written.
    std::vector<StepAssemblyComponent> components = robot();
    components[1].part_key.clear();
    components[1].id = ComponentId(UuidBytes{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0, 0, 0, 0, 0, 0, 0, 0});
    auto keyless = write_step_manifest(*kernel, components, dir / "robot.json");
    ASSERT_FALSE(keyless);
    EXPECT_EQ(keyless.error().to_string(),
              "geometry kernel: STEP assembly component ComponentId(abcdef01) has an empty part key");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{});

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
    // Nothing was written, beside the folder or in it.
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"inside"});
    EXPECT_EQ(names_in(inside), std::set<std::string>{});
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
        EXPECT_EQ(kernel->calls("import_step_text"), 0u) << file;
        EXPECT_EQ(kernel->live_shapes(), 0u) << file;
    }
    // The reader itself turns away a path holding NUL.
    auto nul = refused(std::string("robot.part-A.step\0", 18));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().kind(), CadError::Kind::Serialization);
    EXPECT_EQ(kernel->calls("import_step_text"), 0u);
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
         "the part file " + (dir / "robot.part-C.step").string() + " of component \"Body\" does not exist"},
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
    EXPECT_EQ(extra->components.size(), 3u);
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
    ASSERT_EQ(loaded->components.size(), 1u);
    EXPECT_EQ(loaded->components[0].name, "Left arm");
    EXPECT_EQ(loaded->components[0].product_name.value_or("(none)"), "");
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

// What stands under a part file's name decides whether the export may write there: a new name, or
// a part file of the earlier export to the same manifest, is written; a link (to a file outside
// or to nothing), a file of the user's and a folder are refused before any file is written, and
// what they point to or hold is left as it was.
TEST_F(StepManifestTest, PartFilesAreWrittenOnlyAsNewFilesOrOverTheirOwnEarlierExport) {
    const fs::path inside = dir / "inside";
    fs::create_directories(inside);
    const fs::path outside = dir.write("outside.txt", "the user's own text");
    const fs::path manifest = inside / "robot.json";
    const fs::path part_a = inside / "robot.part-A.step";
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string refusal;
    };
    const Case cases[] = {
        {"a link out of the folder", [&] { fs::create_symlink(outside, part_a); },
         part_a.string() +
             " is a symbolic link, and part files are never written through one; move it away or choose another "
             "name"},
        {"a link to nothing", [&] { fs::create_symlink(dir / "nothing.step", part_a); },
         part_a.string() +
             " is a symbolic link, and part files are never written through one; move it away or choose another "
             "name"},
        {"a file of the user's", [&] { dir.write("inside/robot.part-A.step", "the user's own text"); },
         part_a.string() +
             " already exists and no earlier export to this manifest wrote it; move it away or choose another name"},
        {"a folder", [&] { fs::create_directories(part_a); },
         part_a.string() + " is not a regular file; move it away or choose another name"},
    };
    for (const Case& c : cases) {
        c.plant();
        auto written = write_step_manifest(*kernel, robot(), manifest);
        ASSERT_FALSE(written) << c.what;
        EXPECT_EQ(written.error().to_string(), c.refusal) << c.what;
        EXPECT_EQ(kernel->calls("export_step_with_metadata"), 0u) << c.what;
        EXPECT_FALSE(fs::exists(inside / "robot.part-B.step")) << c.what;
        EXPECT_FALSE(fs::exists(manifest)) << c.what;
        EXPECT_EQ(read_all(outside), "the user's own text") << c.what;
        fs::remove_all(part_a);
    }
    EXPECT_FALSE(fs::exists(dir / "nothing.step"));

    // A first export writes new files; a second to the same manifest writes over them.
    ASSERT_TRUE(write_step_manifest(*kernel, robot(), manifest));
    std::vector<StepAssemblyComponent> changed = robot();
    changed[1].bodies = {{box(0, 4), "Body", std::nullopt}};
    auto again = write_step_manifest(*kernel, changed, manifest);
    ASSERT_TRUE(again) << again.error().to_string();
    EXPECT_EQ(names_in(inside), (std::set<std::string>{"robot.json", "robot.part-A.step", "robot.part-B.step"}));
    for (ShapeHandle shape : kernel->live_handles()) kernel->release_shape(shape);
    auto loaded = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_NEAR(volume(loaded->components[1].shape), 64, 1e-6);

    // A link planted over an earlier export's own part file is still refused.
    loaded->shapes.clear();
    fs::remove(part_a);
    fs::create_symlink(outside, part_a);
    auto linked = write_step_manifest(*kernel, robot(), manifest);
    ASSERT_FALSE(linked);
    EXPECT_NE(linked.error().to_string().find("is a symbolic link"), std::string::npos);
    EXPECT_EQ(read_all(outside), "the user's own text");
}

// A part file is read only as a regular file inside the manifest's folder: a link leading out
// of it (or to nothing) and a FIFO are refused at once, naming the file and its component; a
// link to a file inside the folder reads.
TEST_F(StepManifestTest, PartFilesAreRegularFilesInsideTheFolder) {
    const fs::path inside = dir / "inside";
    fs::create_directories(inside / "kept");
    const fs::path manifest = inside / "robot.json";
    ASSERT_TRUE(write_step_manifest(*kernel, robot(), manifest));
    for (ShapeHandle shape : kernel->live_handles()) kernel->release_shape(shape);
    const fs::path part_b = inside / "robot.part-B.step";
    fs::rename(part_b, dir / "outside.step");
    const std::string refused_as = "the part file " + part_b.string() + " of component \"Body\" ";
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string error;  // empty: reads
    };
    const Case cases[] = {
        {"a link out of the folder", [&] { fs::create_symlink("../outside.step", part_b); },
         refused_as + "is a symbolic link to " + (fs::canonical(dir.path()) / "outside.step").string() +
             ", outside the manifest's folder"},
        {"a link to nothing", [&] { fs::create_symlink("nothing.step", part_b); },
         refused_as + "is a symbolic link that leads to no file"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(part_b.c_str(), 0600), 0); }, refused_as + "is not a regular file"},
        {"a folder", [&] { fs::create_directories(part_b); }, refused_as + "is not a regular file"},
        {"a link into the folder",
         [&] {
             fs::copy_file(dir / "outside.step", inside / "kept" / "b.step");
             fs::create_symlink("kept/b.step", part_b);
         },
         ""},
    };
    for (const Case& c : cases) {
        c.plant();
        const auto started = std::chrono::steady_clock::now();
        auto loaded = read_step_manifest(*kernel, manifest);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
        if (c.error.empty()) {
            ASSERT_TRUE(loaded) << c.what << ": " << loaded.error().to_string();
            EXPECT_NEAR(volume(loaded->components[1].shape), 27, 1e-6);
        } else {
            ASSERT_FALSE(loaded) << c.what;
            EXPECT_EQ(loaded.error().to_string(), c.error) << c.what;
            EXPECT_EQ(kernel->live_shapes(), 0u) << c.what;
        }
        fs::remove_all(part_b);
    }
}

// A part file named by many components is read and imported once, and all of them share its
// shape; the conversion writes one native part for it.
TEST_F(StepManifestTest, APartFileNamedByManyComponentsIsReadOnce) {
    std::vector<StepAssemblyComponent> components;
    const ShapeHandle shared = box(0, 2);
    for (std::uint8_t i = 1; i <= 200; ++i) {
        components.push_back({fixed_id<ComponentId>(i),
                              fmt::format("Bolt {}", i),
                              "bolt",
                              {{shared, "Bolt", std::nullopt}},
                              Transform{{0, 0, 0, 1}, {10.0 * i, 0, 0}}});
    }
    const fs::path manifest = dir / "bolts.json";
    ASSERT_TRUE(write_step_manifest(*kernel, components, manifest));
    kernel->release_shape(shared);
    auto loaded = read_step_manifest(*kernel, manifest);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(kernel->calls("import_step_text"), 1u);
    ASSERT_EQ(loaded->parts.size(), 1u);
    ASSERT_EQ(loaded->components.size(), 200u);
    EXPECT_EQ(loaded->components[199].shape, loaded->parts[0].shape);
    EXPECT_EQ(loaded->components[199].transform, components[199].transform);
    EXPECT_EQ(kernel->live_shapes(), 1u);
    loaded->shapes.clear();

    auto converted = convert_step_manifest(*kernel, manifest);
    ASSERT_TRUE(converted) << converted.error().to_string();
    EXPECT_EQ(kernel->calls("import_step_text"), 2u);
    EXPECT_EQ(names_in(dir / "bolts_imported"),
              (std::set<std::string>{"bolts.part-bolt.cadpart", "bolts_imported.cadasm"}));
    auto assembly = load_assembly_file(dir / "bolts_imported" / "bolts_imported.cadasm");
    ASSERT_TRUE(assembly) << assembly.error().to_string();
    EXPECT_EQ(assembly->components.size(), 200u);
    EXPECT_EQ(kernel->live_shapes(), 0u);
}

// A file that is no manifest at all is named for what it is, with what the command reads and
// what takes a STEP file of an assembly; a JSON text that is no manifest keeps the reader's words.
TEST_F(StepManifestTest, AFileThatIsNoManifestIsNamedSo) {
    const fs::path step = dir.write("gearbox.json", "ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n");
    auto r = read_step_manifest(*kernel, step);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(),
              step.string() +
                  " is a STEP file, not a STEP assembly manifest: Import STEP Assembly reads the .json file that "
                  "Export STEP Assembly writes beside its part files. For a STEP file of an assembly use Import "
                  "SolidWorks, which makes an assembly of its bodies, or Import STEP, which adds it to a part");
    auto text = read_step_manifest(*kernel, dir.write("notes.json", "some notes"));
    ASSERT_FALSE(text);
    EXPECT_TRUE(text.error().to_string().starts_with((dir / "notes.json").string() + " is not a JSON file, not a"))
        << text.error().to_string();
    auto json = read_step_manifest(*kernel, dir.write("other.json", R"({"format_version": 1})"));
    ASSERT_FALSE(json);
    EXPECT_TRUE(json.error().to_string().starts_with("serialization: missing field `components`"))
        << json.error().to_string();
}

}  // namespace
}  // namespace cad
