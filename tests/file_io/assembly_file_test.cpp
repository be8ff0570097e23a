// Assembly files on disk: the envelope and its text form, the version refusals (tested before the
// kind), unusable placements refused on saving and on loading, default appearances cleared on
// loading, a save that fails leaving the old file alone, and the test load of the parts an
// assembly names, each distinct file read once and every failing component reported.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "support/fixed_ids.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

// Two components with most fields set, and a mate between them.
AssemblyDoc sample_assembly() {
    AssemblyDoc a = new_assembly_document("Frame");
    a.meta.description = "welded frame";
    a.custom_properties["Project"] = "K-7";
    ComponentInstance base;
    base.id = fixed_id<ComponentId>(1);
    base.name = "Base";
    base.part_path = RelativePath{"parts/base.cadpart"};
    base.transform = Transform{{0, 0, 0.7071067811865476, 0.7071067811865476}, {10, -2.5, 0}};
    base.fixed = true;
    base.appearance = Appearance{{0.1f, 0.2f, 0.3f}, 0.5f};
    base.display_mode = ComponentDisplayMode::Wireframe;
    ComponentInstance arm = base;
    arm.id = fixed_id<ComponentId>(2);
    arm.name = "Arm";
    arm.part_path = RelativePath{"/abs/arm.cadpart"};
    arm.fixed = false;
    arm.appearance.reset();
    arm.configuration = "Long";
    a.components = {base, arm};
    MateDef mate;
    mate.id = fixed_id<MateId>(3);
    mate.name = "Distance1";
    mate.kind = mate_kind::Distance{12.5};
    mate.a = {base.id, EntityRef{MateEntityKind::Plane, "face:1"}};
    mate.b = {arm.id, EntityRef{MateEntityKind::Plane, "face:4"}};
    a.mates = {mate};
    a.configurations["Default"] = AssemblyConfiguration{};
    a.active_configuration = "Default";
    return a;
}

// The file text with its format_version member replaced.
std::string with_version(std::string text, const std::string& version) {
    const std::string member = "\"format_version\": 2";
    text.replace(text.find(member), member.size(), "\"format_version\": " + version);
    return text;
}

TEST(AssemblyFile, SavesVersionTwoAndLoadsBackEqual) {
    TempDir dir;
    const AssemblyDoc a = sample_assembly();
    auto text = serialize_assembly_file(a);
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(text->rfind("{\n  \"format_version\": 2,\n  \"assembly\": {\n    \"meta\": {", 0), 0u);
    EXPECT_EQ(text->back(), '}');

    const fs::path path = dir / "frame.cadasm";
    ASSERT_TRUE(save_assembly_file(a, path));
    EXPECT_EQ(read_all(path), *text);
    LogCapture log("file_io");
    auto back = load_assembly_file(path);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, a);
    EXPECT_EQ(log.starting_with("loaded assembly"), std::vector<std::string>{"loaded assembly path=" + path.string()});

    // A version 1 file reads the same and is written again as version 2.
    const fs::path old = dir.write("old.cadasm", with_version(*text, "1"));
    auto from_old = load_assembly_file(old);
    ASSERT_TRUE(from_old) << from_old.error().to_string();
    EXPECT_EQ(*from_old, a);
    EXPECT_EQ(serialize_assembly_file(*from_old), text);
}

TEST(AssemblyFile, EnvelopeReading) {
    const std::string assembly = *serialize_assembly_file(new_assembly_document("A"));
    const std::string body = assembly.substr(assembly.find("\"assembly\""));
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {R"({"format_version": 2})", "missing field `assembly` at line 1 column 21"},
        {"{\"assembly\": {\"meta\": {\"name\": \"A\", \"description\": \"\"}, \"components\": []}}",
         "missing field `format_version` at line 1 column 74"},
        {"{\"format_version\": 2, \"format_version\": 2, " + body,
         "duplicate field `format_version` at line 1 column 38"},
    };
    for (const auto& c : cases) {
        auto r = parse_assembly_file_text(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().to_string(), c.error) << c.text;
    }
    // The envelope reader takes any 32-bit version (the loader judges it) and the array form.
    const std::string doc = R"({"meta": {"name": "A", "description": ""}, "components": []})";
    for (const char* version : {"0", "3", "4294967295"}) {
        auto r = parse_assembly_file_text(std::string("[") + version + ", " + doc + "]");
        ASSERT_TRUE(r) << version << ": " << r.error().to_string();
        EXPECT_EQ(std::to_string(r->format_version), version);
    }
    const Case refused[] = {
        {"[2]", "invalid length 1, expected struct AssemblyFile with 2 elements"},
        {"[4294967296, " + doc + "]", "invalid value: integer `4294967296`, expected u32"},
        {"[-1, " + doc + "]", "invalid value: integer `-1`, expected u32"},
        {"\"assembly\"", "invalid type: string \"assembly\", expected struct AssemblyFile"},
    };
    for (const auto& c : refused) {
        auto r = parse_assembly_file_text(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message, c.error) << c.text;
    }
    // Members of later builds are passed over; nothing but white space may follow the object.
    EXPECT_TRUE(parse_assembly_file_text("{\"format_version\": 2, \"thumbnail\": [1, {}], " + body + " \n"));
    EXPECT_FALSE(parse_assembly_file_text(assembly + " x"));
}

TEST(AssemblyFile, RefusesVersionsItCannotRead) {
    TempDir dir;
    const std::string text = *serialize_assembly_file(sample_assembly());
    for (const char* version : {"0", "3"}) {
        auto r = load_assembly_file(dir.write("v.cadasm", with_version(text, version)));
        ASSERT_FALSE(r) << version;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Serialization);
        EXPECT_EQ(r.error().to_string(),
                  std::string("serialization: unsupported format_version ") + version + " (this build reads <= 2)");
    }
    // The version comes first: a newer file is refused before its content is looked at.
    auto broken = load_assembly_file(dir.write("n.cadasm", R"({"format_version": 9, "assembly": 5})"));
    EXPECT_EQ(broken.error().to_string(), "serialization: unsupported format_version 9 (this build reads <= 2)");
    auto missing = load_assembly_file(dir / "absent.cadasm");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), CadError::Kind::Io);
}

TEST(AssemblyFile, PartFileOpenedAsAssembly) {
    TempDir dir;
    const fs::path part = dir / "p.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("P"), part));
    auto r = load_assembly_file(part);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().to_string(), "serialization: this file is a part (.cadpart), not an assembly (.cadasm)");

    // A part of a version past 2 meets the version test first.
    std::string newer = read_all(part);
    newer.replace(newer.find("\"format_version\": 1"), 19, "\"format_version\": 12");
    auto v12 = load_assembly_file(dir.write("p12.cadpart", newer));
    ASSERT_FALSE(v12);
    EXPECT_EQ(v12.error().to_string(), "serialization: unsupported format_version 12 (this build reads <= 2)");

    // A broken assembly keeps the reader's own text.
    auto bad = load_assembly_file(dir.write("bad.cadasm", R"({"format_version": 2, "assembly": {"meta": 5}})"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(),
              "serialization: invalid type: integer `5`, expected struct DocumentMeta at line 1 column 44");
}

TEST(AssemblyFile, InvalidPlacementsAreRefusedBothWays) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* why;
        Transform transform;
    };
    const Case cases[] = {
        {"zero quaternion", Transform{{0, 0, 0, 0}, {0, 0, 0}}},
        {"infinite translation", Transform{{0, 0, 0, 1}, {0, inf, 0}}},
        {"not-a-number rotation", Transform{{nan, 0, 0, 1}, {0, 0, 0}}},
        {"squared length overflows", Transform{{1e200, 1e200, 0, 1}, {0, 0, 0}}},
    };
    TempDir dir;
    const fs::path path = dir / "a.cadasm";
    const AssemblyDoc good = sample_assembly();
    ASSERT_TRUE(save_assembly_file(good, path));
    const std::string before = read_all(path);
    for (const Case& c : cases) {
        AssemblyDoc a = good;
        a.components[1].transform = c.transform;
        auto text = serialize_assembly_file(a);
        ASSERT_FALSE(text) << c.why;
        EXPECT_EQ(text.error().kind(), CadError::Kind::Serialization) << c.why;
        EXPECT_EQ(text.error().to_string(), "serialization: component 'Arm' has an invalid placement") << c.why;
        // A failed save leaves the good file as it was.
        EXPECT_FALSE(save_assembly_file(a, path)) << c.why;
        EXPECT_EQ(read_all(path), before) << c.why;
    }

    // A file edited by hand to hold a zero quaternion is refused on loading, naming the component.
    std::string text = before;
    const std::size_t at = text.rfind("\"rotation\": [");
    text.replace(at, text.find(']', at) + 1 - at, "\"rotation\": [0, 0, 0, 0]");
    auto loaded = load_assembly_file(dir.write("zero.cadasm", text));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().to_string(), "serialization: component 'Arm' has an invalid placement");
}

TEST(AssemblyFile, WriterErrorsAreSerializationErrors) {
    TempDir dir;
    AssemblyDoc a = sample_assembly();
    a.components[0].part_path = RelativePath{std::string("parts/\xff.cadpart")};
    auto text = serialize_assembly_file(a);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().kind(), CadError::Kind::Serialization);
    EXPECT_EQ(text.error().to_string(), "serialization: path contains invalid UTF-8 characters");
    EXPECT_FALSE(save_assembly_file(a, dir / "a.cadasm"));
    EXPECT_FALSE(fs::exists(dir / "a.cadasm"));
}

// A number that is not finite saves as null and opens as its default, counted for the status
// line: a mate's value, a component's colour. The placement is the exception: a component placed
// at infinity is refused by name (InvalidPlacementsAreRefusedBothWays).
TEST(AssemblyFile, ANonFiniteNumberIsSavedAsNullAndOpensAsItsDefault) {
    TempDir dir;
    AssemblyDoc a = sample_assembly();
    a.mates[0].kind = mate_kind::Distance{std::numeric_limits<double>::infinity()};
    a.components[0].appearance->color[0] = std::numeric_limits<float>::quiet_NaN();
    const fs::path path = dir / "frame.cadasm";
    ASSERT_TRUE(save_assembly_file(a, path));
    EXPECT_NE(read_all(path).find("\"distance\": null"), std::string::npos);
    std::size_t defaulted = 0;
    auto back = load_assembly_file(path, &defaulted);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(defaulted, 2u);
    AssemblyDoc expected = sample_assembly();
    expected.mates[0].kind = mate_kind::Distance{0};
    expected.components[0].appearance->color[0] = Appearance{}.color[0];  // the fresh record's channel
    EXPECT_EQ(*back, expected);
}

TEST(AssemblyFile, DefaultAppearanceIsClearedOnLoading) {
    TempDir dir;
    AssemblyDoc a = sample_assembly();
    a.components[0].appearance = Appearance{{0.62f, 0.64f, 0.68f}, 0.45f};
    a.components[1].appearance = Appearance{{0.62f, 0.64f, 0.69f}, 0.45f};
    const fs::path path = dir / "a.cadasm";
    ASSERT_TRUE(save_assembly_file(a, path));
    // Written as it is held; only reading clears it.
    EXPECT_NE(read_all(path).find("\"appearance\""), std::string::npos);
    auto back = load_assembly_file(path);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_FALSE(back->components[0].appearance);
    EXPECT_EQ(back->components[1].appearance, a.components[1].appearance);

    // Version 1 files are cleared the same way.
    auto v1 = load_assembly_file(dir.write("v1.cadasm", with_version(read_all(path), "1")));
    ASSERT_TRUE(v1) << v1.error().to_string();
    EXPECT_FALSE(v1->components[0].appearance);
}

TEST(AssemblyFile, LoadWithPartsReportsEveryFailingComponent) {
    TempDir dir;
    fs::create_directories(dir / "asm" / "parts");
    ASSERT_TRUE(save_part_file(new_part_document("Good"), dir / "asm" / "parts" / "good.cadpart"));
    const fs::path newer = dir / "asm" / "newer.cadpart";
    {
        std::string text = *serialize_part_file(new_part_document("Newer"));
        text.replace(text.find("\"format_version\": 1"), 19, "\"format_version\": 16");
        dir.write("asm/newer.cadpart", text);
    }

    AssemblyDoc a = new_assembly_document("A");
    const ComponentId first_missing = new_component_instance(a, "M1", RelativePath{"missing.cadpart"});
    new_component_instance(a, "G", RelativePath{"parts/../parts/./good.cadpart"});
    const ComponentId second_missing = new_component_instance(a, "M2", RelativePath{"parts/../missing.cadpart"});
    const ComponentId newer_id = new_component_instance(a, "N", RelativePath{newer.string()});
    const ComponentId third_missing = new_component_instance(a, "M3", RelativePath{"./missing.cadpart"});
    const fs::path path = dir / "asm" / "a.cadasm";
    ASSERT_TRUE(save_assembly_file(a, path));

    auto loaded = load_assembly_with_parts(path);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->assembly, a);
    const fs::path missing = dir / "asm" / "missing.cadpart";
    const std::string missing_text = load_part_file(missing).error().to_string();
    const std::vector<PartLoadFailure> expected{
        {missing, missing_text, first_missing},
        {missing, missing_text, second_missing},
        {newer, "serialization: unsupported format_version 16 (this build reads <= 15)", newer_id},
        {missing, missing_text, third_missing},
    };
    EXPECT_EQ(loaded->failures, expected);

    // Every part there: no failures, and a part named three ways is read once.
    AssemblyDoc fine = new_assembly_document("Fine");
    new_component_instance(fine, "G1", RelativePath{"parts/good.cadpart"});
    new_component_instance(fine, "G2", RelativePath{"./parts/good.cadpart"});
    new_component_instance(fine, "G3", RelativePath{(dir / "asm" / "parts" / "good.cadpart").string()});
    ASSERT_TRUE(save_assembly_file(fine, dir / "asm" / "fine.cadasm"));
    LogCapture log("file_io");
    auto all_good = load_assembly_with_parts(dir / "asm" / "fine.cadasm");
    ASSERT_TRUE(all_good) << all_good.error().to_string();
    EXPECT_TRUE(all_good->failures.empty());
    EXPECT_EQ(log.starting_with("loaded part").size(), 1u);

    // A broken assembly is the loader's error.
    EXPECT_EQ(load_assembly_with_parts(dir / "asm" / "none.cadasm").error(),
              load_assembly_file(dir / "asm" / "none.cadasm").error());
}

}  // namespace
}  // namespace cad
