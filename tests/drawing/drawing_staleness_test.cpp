// Where a drawing's models are and whether they changed: absolute paths made lexically, the part
// of a path below a folder (whole components only), stored paths taken on a folder, the two path
// lists of an assembly check (a recorded ".." matches the component that uses the file), the
// source of a view made from a part, and the check of part and assembly sources against real
// files: edited models, an incomplete record, a component added, a sub-assembly's parts, and
// paths that are missing, folders or FIFOs, which give errors at once instead of blocking.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"
#include "support/block_feature.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace cad::test;
namespace fs = std::filesystem;

TEST(DrawingPaths, AbsolutePathsAreMadeLexically) {
    auto empty = absolute_path_lexically("");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(empty.error().to_string(), "io: cannot make an empty path absolute");

    EXPECT_EQ(*absolute_path_lexically("/a/./b/../c.caddraw"), fs::path("/a/c.caddraw"));
    EXPECT_EQ(*absolute_path_lexically("/../x"), fs::path("/x"));
    // Relative paths are taken on the current directory; nothing needs to exist.
    EXPECT_EQ(*absolute_path_lexically("no/such/../file.cadpart"), fs::current_path() / "no/file.cadpart");

    EXPECT_EQ(base_folder_of("d.caddraw"), fs::path("."));
    EXPECT_EQ(base_folder_of("/a/b/d.caddraw"), fs::path("/a/b"));
}

TEST(DrawingPaths, RelativeOnlyInsideTheFolderByWholeComponents) {
    struct Case {
        const char* path;
        const char* base;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/a/parts/p.cadpart", "/a", fs::path("parts/p.cadpart")},
        {"/a/p.cadpart", "/a/", fs::path("p.cadpart")},
        {"/a/b/../p.cadpart", "/a", fs::path("p.cadpart")},
        {"/d/q.cadpart", "/a", std::nullopt},
        {"/ab/q.cadpart", "/a", std::nullopt},  // a shared text prefix is not a shared folder
        {"/a/b/../../q.cadpart", "/a", std::nullopt},
        {"/a", "/a", std::nullopt},
        {"/A/q.cadpart", "/a", std::nullopt},  // components compare exactly
        {"parts/p.cadpart", "/a", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_relative_inside(c.path, c.base), c.expected) << c.path << " in " << c.base;
    }
}

TEST(DrawingPaths, StoredPathsOnTheirFolder) {
    EXPECT_EQ(stored_path_on("/a", "parts/p.cadpart"), fs::path("/a/parts/p.cadpart"));
    EXPECT_EQ(stored_path_on("/a/b", "../parts/p.cadpart"), fs::path("/a/parts/p.cadpart"));
    EXPECT_EQ(stored_path_on("/a", "/d/./q.cadpart"), fs::path("/d/q.cadpart"));
    EXPECT_EQ(stored_path_on("/a", "parts\\p.cadpart"), fs::path("/a/parts/p.cadpart"));  // written elsewhere
    EXPECT_EQ(stored_path_on(".", "p.cadpart"), fs::path("p.cadpart"));
}

TEST(DrawingPaths, ComponentAndRecordedPathLists) {
    std::vector<ComponentInstance> components(3);
    components[0].part_path = RelativePath{"parts/a.cadpart"};
    components[1].part_path = RelativePath{"parts/b.cadpart"};
    components[1].suppressed = true;
    components[2].part_path = RelativePath{"/abs/./x/../c.cadpart"};
    EXPECT_EQ(resolved_component_part_paths(components, "/asm"),
              (std::vector<fs::path>{"/asm/parts/a.cadpart", "/abs/c.cadpart"}));

    const std::vector<DrawingPartDependency> recorded = {{"../asm/parts/a.cadpart", "f1"}, {"/abs/c.cadpart", "f2"}};
    EXPECT_EQ(recorded_part_paths(recorded, "/drawings"),
              (std::vector<fs::path>{"/asm/parts/a.cadpart", "/abs/c.cadpart"}));
    EXPECT_EQ(recorded_part_paths({{"a.cadpart", "f"}}, base_folder_of("d.caddraw")),
              (std::vector<fs::path>{"a.cadpart"}));
}

Document block_part(double height) {
    Document part = new_part_document("Block");
    add_block(part, {0, 0}, {40, 20}, height);
    return part;
}

std::string fingerprint_of(const Document& part) {
    auto f = fingerprint_part(part);
    EXPECT_TRUE(f) << f.error().to_string();
    return f ? *f : std::string();
}

std::string fingerprint_of(const AssemblyDoc& assembly) {
    auto f = fingerprint_assembly(assembly);
    EXPECT_TRUE(f) << f.error().to_string();
    return f ? *f : std::string();
}

void save(const Document& part, const fs::path& path) {
    fs::create_directories(path.parent_path());
    auto saved = save_part_file(part, path);
    ASSERT_TRUE(saved) << saved.error().to_string();
}

void save(const AssemblyDoc& assembly, const fs::path& path) {
    fs::create_directories(path.parent_path());
    auto saved = save_assembly_file(assembly, path);
    ASSERT_TRUE(saved) << saved.error().to_string();
}

ComponentInstance component_of(std::uint8_t n, std::string part_path) {
    ComponentInstance c;
    c.id = fixed_id<ComponentId>(n);
    c.name = "C" + std::to_string(n);
    c.part_path = RelativePath{std::move(part_path)};
    return c;
}

using DrawingSourceCheck = TempDirTest;

TEST_F(DrawingSourceCheck, MadeSourceIsAbsoluteAndTracksItsPart) {
    auto none = make_drawing_source(block_part(10), "");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().to_string(), "io: cannot make an empty path absolute");

    const fs::path part_path = dir / "block.cadpart";
    const Document part = block_part(10);
    save(part, part_path);
    auto source = make_drawing_source(part, part_path);
    ASSERT_TRUE(source) << source.error().to_string();
    const auto& recorded = std::get<drawing_source::Part>(*source);
    EXPECT_EQ(recorded.path, part_path);
    EXPECT_EQ(recorded.fingerprint, fingerprint_of(part));
    auto relative = make_drawing_source(part, "models/../block.cadpart");
    ASSERT_TRUE(relative);
    EXPECT_EQ(std::get<drawing_source::Part>(*relative).path, fs::current_path() / "block.cadpart");

    // The drawing beside the part stores the path relative to itself.
    const fs::path drawing = dir / "block.caddraw";
    const DrawingSource beside = drawing_source::Part{"block.cadpart", recorded.fingerprint};
    EXPECT_EQ(check_sheet_source(*source, drawing), true);
    EXPECT_EQ(check_sheet_source(beside, drawing), true);

    save(block_part(12), part_path);
    EXPECT_EQ(check_sheet_source(beside, drawing), false);
}

TEST_F(DrawingSourceCheck, UnreadableModelsFailAtOnce) {
    fs::create_directories(dir / "folder.cadpart");
    const fs::path fifo = dir / "pipe.cadpart";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path fifo_asm = dir / "pipe.cadasm";
    ASSERT_EQ(::mkfifo(fifo_asm.c_str(), 0600), 0);
    const fs::path drawing = dir / "d.caddraw";

    const auto started = std::chrono::steady_clock::now();
    const DrawingSource sources[] = {
        drawing_source::Part{"missing.cadpart", "x"},
        drawing_source::Part{"folder.cadpart", "x"},
        drawing_source::Part{"pipe.cadpart", "x"},
        drawing_source::Assembly{"pipe.cadasm", "x", {}, true},
    };
    for (const DrawingSource& source : sources) {
        auto checked = check_sheet_source(source, drawing);
        EXPECT_FALSE(checked) << std::visit([](const auto& s) { return s.path.string(); }, source);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(DrawingSourceCheck, MarkingCountsStaleAndUncheckableSheets) {
    const Document part = block_part(10);
    save(part, dir / "block.cadpart");
    const fs::path fifo = dir / "pipe.cadpart";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fingerprint = fingerprint_of(part);

    DrawingDocument drawing;
    drawing.sheets.resize(5);
    drawing.sheets[0].source_stale = true;  // no source: left as it is
    drawing.sheets[1].source = drawing_source::Part{"block.cadpart", fingerprint};
    drawing.sheets[2].source = drawing_source::Part{"block.cadpart", "part-json-fnv1a64-v1:0:0"};
    drawing.sheets[3].source = drawing_source::Part{"pipe.cadpart", fingerprint};
    drawing.sheets[4].source = drawing_source::Part{"block.cadpart", fingerprint};
    drawing.sheets[4].source_stale = true;  // current, but flagged before: the flag stays

    EXPECT_EQ(mark_stale_drawing_sheets(drawing, dir / "d.caddraw"), 2u);
    std::vector<bool> flags;
    for (const DrawingSheetPage& sheet : drawing.sheets) flags.push_back(sheet.source_stale);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, true, true}));
}

// An assembly in asm/ using asm/parts/a.cadpart and shared/b.cadpart, drawn from drawings/, so
// the drawing records b through "..".
class AssemblySourceCheck : public TempDirTest {
protected:
    void SetUp() override {
        save(part_a, dir / "asm/parts/a.cadpart");
        save(part_b, dir / "shared/b.cadpart");
        assembly = new_assembly_document("Frame");
        assembly.components = {component_of(1, "parts/a.cadpart"), component_of(2, "../shared/b.cadpart")};
        save(assembly, dir / "asm/frame.cadasm");
    }

    drawing_source::Assembly recorded() const {
        return drawing_source::Assembly{
            "../asm/frame.cadasm",
            fingerprint_of(assembly),
            {{"../asm/parts/a.cadpart", fingerprint_of(part_a)}, {"../shared/b.cadpart", fingerprint_of(part_b)}},
            true};
    }

    fs::path drawing() const { return dir / "drawings/frame.caddraw"; }

    // Fresh sketch ids make every new block a different document: each is made once.
    Document part_a = block_part(10);
    Document part_b = block_part(20);
    AssemblyDoc assembly;
};

TEST_F(AssemblySourceCheck, CurrentUntilAPartOrTheAssemblyChanges) {
    EXPECT_EQ(check_sheet_source(recorded(), drawing()), true);

    drawing_source::Assembly incomplete = recorded();
    incomplete.complete = false;
    incomplete.path = "nowhere.cadasm";  // never read
    EXPECT_EQ(check_sheet_source(incomplete, drawing()), false);

    save(block_part(21), dir / "shared/b.cadpart");
    EXPECT_EQ(check_sheet_source(recorded(), drawing()), false);
}

TEST_F(AssemblySourceCheck, PartSetMustMatchTheRecord) {
    // A component using a new part file: every recorded file is unchanged, still stale.
    save(block_part(30), dir / "asm/parts/c.cadpart");
    AssemblyDoc grown = assembly;
    grown.components.push_back(component_of(3, "parts/c.cadpart"));
    save(grown, dir / "asm/frame.cadasm");
    drawing_source::Assembly with_new_assembly = recorded();
    with_new_assembly.fingerprint = fingerprint_of(grown);
    EXPECT_EQ(check_sheet_source(with_new_assembly, drawing()), false);

    // A suppressed component does not count.
    grown.components.back().suppressed = true;
    save(grown, dir / "asm/frame.cadasm");
    with_new_assembly.fingerprint = fingerprint_of(grown);
    EXPECT_EQ(check_sheet_source(with_new_assembly, drawing()), true);

    // A recorded dependency of another kind of file cannot be checked.
    save(assembly, dir / "asm/frame.cadasm");
    ASSERT_EQ(check_sheet_source(recorded(), drawing()), true);
    drawing_source::Assembly odd = recorded();
    odd.parts.push_back({"../asm/parts/a.step", "x"});
    EXPECT_EQ(check_sheet_source(odd, drawing()), false);

    // A recorded file that is gone is an error, which the drawing counts as stale.
    drawing_source::Assembly gone = recorded();
    gone.parts.push_back({"../asm/parts/gone.cadpart", "x"});
    auto failed = check_sheet_source(gone, drawing());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), CadError::Kind::Io);
}

TEST_F(AssemblySourceCheck, SubAssemblyBringsInItsParts) {
    const Document pin = block_part(5);
    save(pin, dir / "asm/sub/pin.cadpart");
    AssemblyDoc sub = new_assembly_document("Pin set");
    sub.components = {component_of(7, "pin.cadpart")};
    save(sub, dir / "asm/sub/pins.cadasm");
    AssemblyDoc top = assembly;
    top.components.push_back(component_of(3, "sub/pins.cadasm"));
    save(top, dir / "asm/frame.cadasm");

    drawing_source::Assembly source = recorded();
    source.fingerprint = fingerprint_of(top);
    source.parts.push_back({"../asm/sub/pins.cadasm", fingerprint_of(sub)});
    // Without the pin the recorded set misses a file the sub-assembly uses.
    EXPECT_EQ(check_sheet_source(source, drawing()), false);
    source.parts.push_back({"../asm/sub/pin.cadpart", fingerprint_of(pin)});
    EXPECT_EQ(check_sheet_source(source, drawing()), true);

    save(block_part(6), dir / "asm/sub/pin.cadpart");
    EXPECT_EQ(check_sheet_source(source, drawing()), false);
}

}  // namespace
}  // namespace cad
