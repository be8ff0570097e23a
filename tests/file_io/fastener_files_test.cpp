// Covers the toolbox fastener files end to end: a bolt, a nut and a washer are written beside
// the assembly, opened again with the part reader and rebuilt on OpenCASCADE to their volumes
// (worked out by hand from the size table) and extents; the written text (envelope with
// format_version 1, every object's keys in sorted order, no final line feed); refused lengths
// leave the disk untouched; a good existing file is reused untouched, even one the user edited,
// while an unreadable one (or a pipe, which is never read) is written again; I/O failures carry the toolbox text; and
// an assembly never saved puts its toolbox in the per-user data folder, not the current one.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/fastener_files.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

const double kSqrt3 = std::numbers::sqrt3;
using cad::test::kPi;

// What a part file rebuilds to on the real kernel.
struct Rebuilt {
    std::vector<std::string> errors;
    std::vector<double> volumes;        // one per live body
    std::optional<ShapeBounds> bounds;  // of the first body
};

Rebuilt rebuild_file(const fs::path& path) {
    Rebuilt out;
    auto doc = load_part_file(path);
    if (!doc) {
        out.errors.push_back(doc.error().to_string());
        return out;
    }
    auto kernel = new_occt_kernel();
    RebuildState state = new_rebuild_state();
    const RebuildReport report = rebuild_part_sequential(*doc, *kernel, feature_evaluator(), state);
    for (const FeatureError& e : report.errors) out.errors.push_back(e.message);
    for (const BodyEntry& entry : state.bodies) {
        auto props = kernel->mass_properties(entry.shape);
        out.volumes.push_back(props ? props->volume : -1);
        if (!out.bounds) {
            auto b = kernel->conservative_bounds(entry.shape);
            if (b) out.bounds = *b;
        }
    }
    return out;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedCwd {
public:
    explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedCwd() { fs::current_path(old_); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    fs::path old_;
};

class FastenerFiles : public test::TempDirTest {
protected:
    fs::path assembly() const { return dir / "Assembly.cadasm"; }
};

TEST_F(FastenerFiles, WrittenPartsReopenAndRebuildToTheirVolumes) {
    const double hex_m8 = kSqrt3 / 2 * 13 * 13;  // hexagon area of width across flats 13
    struct Case {
        FastenerSpec fastener;
        const char* file;
        double volume;
        double x_extent;  // half width across flats: the flats face +-x
        double y_extent;  // the corners' radius
        double height;
    };
    const std::vector<Case> cases{
        // Shaft plus head, less the part of the shaft inside the head.
        {{FastenerKind::Bolt, FastenerSize::M8, 30},
         "bolt-M8x30.cadpart",
         kPi * 16 * 30 + hex_m8 * 6.5 - kPi * 16 * 6.5,
         6.5,
         13 / kSqrt3,
         30},
        {{FastenerKind::Nut, FastenerSize::M8, 0}, "nut-M8.cadpart", (hex_m8 - kPi * 16) * 6.5, 6.5, 13 / kSqrt3, 6.5},
        {{FastenerKind::Washer, FastenerSize::M10, 0}, "washer-M10.cadpart", kPi * (100 - 25) * 2, 10, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto path = make_fastener(assembly(), c.fastener);
        ASSERT_TRUE(path.has_value()) << path.error().to_string();
        EXPECT_EQ(*path, dir / "toolbox" / c.file);
        const Rebuilt built = rebuild_file(*path);
        EXPECT_TRUE(built.errors.empty()) << built.errors.front();
        ASSERT_EQ(built.volumes.size(), 1u);
        EXPECT_NEAR(built.volumes[0], c.volume, 0.01);
        ASSERT_TRUE(built.bounds.has_value());
        EXPECT_NEAR(built.bounds->min[0], -c.x_extent, 1e-3);
        EXPECT_NEAR(built.bounds->max[0], c.x_extent, 1e-3);
        EXPECT_NEAR(built.bounds->min[1], -c.y_extent, 1e-3);
        EXPECT_NEAR(built.bounds->max[1], c.y_extent, 1e-3);
        EXPECT_NEAR(built.bounds->min[2], 0, 1e-3);
        EXPECT_NEAR(built.bounds->max[2], c.height, 1e-3);
    }
    // The figure the assembly panel's users see for the most common bolt.
    EXPECT_NEAR(cases[0].volume, 2132.57, 0.01);
}

// Every object of the text, the document's included, lists its keys in sorted order.
void expect_sorted_keys(const nlohmann::ordered_json& v, const std::string& where) {
    if (v.is_object()) {
        std::string previous;
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) {
                EXPECT_LT(previous, it.key()) << where;
            }
            previous = it.key();
            first = false;
            expect_sorted_keys(it.value(), where + "." + it.key());
        }
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) expect_sorted_keys(v[i], where + "[" + std::to_string(i) + "]");
    }
}

TEST_F(FastenerFiles, TextIsTheSortedValueTwinAtVersionOne) {
    auto path = make_fastener(assembly(), {FastenerKind::Bolt, FastenerSize::M6, 20});
    ASSERT_TRUE(path.has_value()) << path.error().to_string();
    const std::string text = test::read_all(*path);
    auto expected = fastener_file_text({FastenerKind::Bolt, FastenerSize::M6, 20});
    ASSERT_TRUE(expected.has_value());
    // The ids are fresh per document, so compare the shapes of the two texts only by length.
    EXPECT_EQ(text.size(), expected->size());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(text.rfind("{\n  \"document\": {", 0), 0u) << text.substr(0, 40);

    const auto tree = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.at("format_version"), 1);
    EXPECT_TRUE(tree.at("format_version").is_number_unsigned());
    expect_sorted_keys(tree, "root");
    EXPECT_EQ(probe_format_version(text), 1u);
    // Opens through the reader with the version 1 migrations and keeps what was built.
    auto doc = part_document_from_text(text);
    ASSERT_TRUE(doc.has_value()) << doc.error().to_string();
    EXPECT_EQ(doc->meta.name, "bolt-M6x20");
    EXPECT_EQ(doc->custom_properties.at("Nominal diameter mm"), "6");
    EXPECT_EQ(doc->features.size(), 2u);
}

TEST_F(FastenerFiles, RefusedLengthsTouchNothing) {
    for (double length : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        auto path = make_fastener(assembly(), {FastenerKind::Bolt, FastenerSize::M8, length});
        ASSERT_FALSE(path.has_value()) << length;
        EXPECT_EQ(path.error().kind, FastenerError::Kind::Invalid);
        EXPECT_EQ(path.error().to_string(), "invalid fastener: bolt length must be finite and positive");
        EXPECT_FALSE(fs::exists(dir / "toolbox")) << length;
    }
    auto nut = make_fastener(assembly(), {FastenerKind::Nut, FastenerSize::M8, 0});
    ASSERT_TRUE(nut.has_value()) << nut.error().to_string();
    EXPECT_TRUE(fs::is_regular_file(*nut));
}

TEST_F(FastenerFiles, GoodFilesAreReusedAndBadOnesWrittenAgain) {
    const fs::path target = dir / "toolbox" / "bolt-M8x30.cadpart";
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);

    // The first request writes; the same bolt again, and a length that prints alike, reuse it.
    ASSERT_TRUE(make_fastener(assembly(), {FastenerKind::Bolt, FastenerSize::M8, 30}).has_value());
    fs::last_write_time(target, old_time);
    const std::string first = test::read_all(target);
    for (double length : {30.0, 30.0004}) {
        auto again = make_fastener(assembly(), {FastenerKind::Bolt, FastenerSize::M8, length});
        ASSERT_TRUE(again.has_value()) << again.error().to_string();
        EXPECT_EQ(*again, target);
        EXPECT_EQ(test::read_all(target), first) << length;
        EXPECT_EQ(fs::last_write_time(target), old_time) << length;
    }

    // A part the user changed is still a part: it stays as the user left it.
    auto edited = load_part_file(target);
    ASSERT_TRUE(edited.has_value());
    edited->custom_properties["Finish"] = "zinc";
    ASSERT_TRUE(save_part_file(*edited, target).has_value());
    fs::last_write_time(target, old_time);
    const std::string users = test::read_all(target);
    ASSERT_TRUE(make_fastener(assembly(), {FastenerKind::Bolt, FastenerSize::M8, 30}).has_value());
    EXPECT_EQ(test::read_all(target), users);
    EXPECT_EQ(fs::last_write_time(target), old_time);

    // What does not open as a part is replaced by a good file.
    for (const std::string& bad : {std::string("{\"format_version\": 1, \"docu"), std::string(),
                                   std::string("{\"format_version\": 99, \"document\": {}}")}) {
        test::TempDir scratch;
        scratch.write("toolbox/nut-M8.cadpart", bad);
        auto path = make_fastener(scratch / "Assembly.cadasm", {FastenerKind::Nut, FastenerSize::M8, 0});
        ASSERT_TRUE(path.has_value()) << path.error().to_string();
        EXPECT_NE(test::read_all(*path), bad);
        auto doc = load_part_file(*path);
        ASSERT_TRUE(doc.has_value()) << doc.error().to_string();
        EXPECT_EQ(doc->meta.name, "nut-M8");
    }

    // A pipe left at the path is never opened (reading it would wait for a writer forever).
    test::TempDir piped;
    fs::create_directories(piped / "toolbox");
    ASSERT_EQ(::mkfifo((piped / "toolbox" / "nut-M8.cadpart").c_str(), 0600), 0);
    auto path = make_fastener(piped / "Assembly.cadasm", {FastenerKind::Nut, FastenerSize::M8, 0});
    ASSERT_TRUE(path.has_value()) << path.error().to_string();
    EXPECT_TRUE(fs::is_regular_file(*path));
    EXPECT_TRUE(load_part_file(*path).has_value());
}

TEST_F(FastenerFiles, DiskFailuresAreToolboxIoErrors) {
    // The assembly's folder is a file, so the toolbox folder cannot be made.
    const fs::path not_a_folder = dir.write("plain", "x");
    auto no_folder = make_fastener(not_a_folder / "Assembly.cadasm", {FastenerKind::Washer, FastenerSize::M3, 0});
    ASSERT_FALSE(no_folder.has_value());
    EXPECT_EQ(no_folder.error().kind, FastenerError::Kind::Io);
    EXPECT_EQ(no_folder.error().to_string().rfind("toolbox I/O: ", 0), 0u) << no_folder.error().to_string();

    // A folder where the file belongs cannot be renamed over.
    fs::create_directories(dir / "toolbox" / "washer-M3.cadpart");
    auto blocked = make_fastener(assembly(), {FastenerKind::Washer, FastenerSize::M3, 0});
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().kind, FastenerError::Kind::Io);
    EXPECT_EQ(blocked.error().to_string().rfind("toolbox I/O: ", 0), 0u) << blocked.error().to_string();
    EXPECT_TRUE(fs::is_directory(dir / "toolbox" / "washer-M3.cadpart"));
    // The failed rename took its temporary file with it.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir / "toolbox")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, (std::vector<fs::path>{"washer-M3.cadpart"}));
}

TEST_F(FastenerFiles, UnsavedAssemblyUsesThePerUserDataFolder) {
    const ScopedEnv appdata("APPDATA", (dir / "appdata").string());
    fs::create_directories(dir / "work");
    const ScopedCwd cwd(dir / "work");

    const FastenerSpec bolt{FastenerKind::Bolt, FastenerSize::M5, 16};
    const fs::path expected = dir / "appdata" / "cad" / "toolbox" / "bolt-M5x16.cadpart";
    EXPECT_EQ(toolbox_part_path("Assembly1.cadasm", bolt), expected);
    EXPECT_EQ(toolbox_part_path(dir / "a" / "b.cadasm", bolt), dir / "a" / "toolbox" / "bolt-M5x16.cadpart");

    auto path = make_fastener("Assembly1.cadasm", bolt);
    ASSERT_TRUE(path.has_value()) << path.error().to_string();
    EXPECT_EQ(*path, expected);
    EXPECT_TRUE(load_part_file(*path).has_value());
    EXPECT_FALSE(fs::exists(dir / "work" / "toolbox"));
    // Per-user data stays private.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "appdata" / "cad" / "toolbox").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace cad
