// The drawing source of an assembly over real part and assembly files: suppressed and repeated
// components looked up once or not at all, a component not found (no entry, incomplete), the
// extension of each kind in any case, a sub-assembly passing its dependencies up and its
// incompleteness, one file recorded with two fingerprints (the later kept), a source that sits
// elsewhere than its component, the component-wise ascending order, path equality (separators
// and "." do not matter, case does), the absolute path and the empty path error, and the
// no-lookup and known-sources lookups.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/assembly_doc.h"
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

Document block_part(double height) {
    Document part = new_part_document("Block");
    add_block(part, {0, 0}, {40, 20}, height);
    return part;
}

ComponentInstance component_of(std::uint8_t n, std::string part_path, bool suppressed = false) {
    ComponentInstance c;
    c.id = fixed_id<ComponentId>(n);
    c.name = "C" + std::to_string(n);
    c.part_path = RelativePath{std::move(part_path)};
    c.suppressed = suppressed;
    return c;
}

AssemblyDoc assembly_of(const std::vector<ComponentInstance>& components) {
    AssemblyDoc assembly = new_assembly_document("Top");
    assembly.components = components;
    return assembly;
}

const drawing_source::Assembly& as_assembly(const DrawingSource& source) {
    return std::get<drawing_source::Assembly>(source);
}

// Part and sub-assembly files saved in a temporary folder, and a table of their sources made
// from the files as saved.
class AssemblyDrawingSource : public TempDirTest {
protected:
    KnownDrawingSources known;

    std::string save_part(const std::string& relative, double height) {
        const fs::path path = dir / relative;
        fs::create_directories(path.parent_path());
        const Document part = block_part(height);
        EXPECT_TRUE(save_part_file(part, path));
        auto read = load_part_file(path);
        EXPECT_TRUE(read) << read.error().to_string();
        auto source = make_drawing_source(*read, path);
        EXPECT_TRUE(source) << source.error().to_string();
        known.insert_or_assign(path, *source);
        return std::get<drawing_source::Part>(*source).fingerprint;
    }

    // Its source is made with the table as it is now.
    drawing_source::Assembly save_sub(const std::string& relative, const std::vector<ComponentInstance>& components) {
        const fs::path path = dir / relative;
        fs::create_directories(path.parent_path());
        const AssemblyDoc sub = assembly_of(components);
        EXPECT_TRUE(save_assembly_file(sub, path));
        auto read = load_assembly_file(path);
        EXPECT_TRUE(read) << read.error().to_string();
        auto source = make_assembly_drawing_source(*read, path, known_sources_lookup(known));
        EXPECT_TRUE(source) << source.error().to_string();
        known.insert_or_assign(path, *source);
        return as_assembly(*source);
    }

    drawing_source::Assembly top(const std::vector<ComponentInstance>& components) {
        auto made =
            make_assembly_drawing_source(assembly_of(components), dir / "top.cadasm", known_sources_lookup(known));
        EXPECT_TRUE(made) << made.error().to_string();
        return made ? as_assembly(*made) : drawing_source::Assembly{};
    }

    std::vector<fs::path> dependency_paths(const drawing_source::Assembly& source) const {
        std::vector<fs::path> out;
        for (const DrawingPartDependency& part : source.parts) out.push_back(part.path);
        return out;
    }
};

TEST_F(AssemblyDrawingSource, ComponentsAreListedOncePerFileAndCheckedForCompleteness) {
    save_part("parts/a.cadpart", 5);
    save_part("parts/b.cadpart", 7);
    save_part("parts/C.CADPART", 9);
    save_part("odd.cadasm", 4);  // a part saved under an assembly's extension
    save_part("parts/elsewhere.cadpart", 3);
    // The table says b's file holds a source recorded at another path.
    known.insert_or_assign(dir / "parts/moved.cadpart", known.at(dir / "parts/b.cadpart"));

    struct Case {
        const char* name;
        std::vector<ComponentInstance> components;
        std::vector<std::string> expected;  // below the folder
        bool complete;
    };
    const Case cases[] = {
        {"no components", {}, {}, true},
        {"all suppressed",
         {component_of(1, "parts/a.cadpart", true), component_of(2, "missing.cadpart", true)},
         {},
         true},
        {"five instances, spelled differently",
         {component_of(1, "parts/a.cadpart"), component_of(2, "parts/a.cadpart"), component_of(3, "parts//a.cadpart"),
          component_of(4, "./parts/./a.cadpart"), component_of(5, "sub/../parts/a.cadpart")},
         {"parts/a.cadpart"},
         true},
        {"extension in capitals", {component_of(1, "parts/C.CADPART")}, {"parts/C.CADPART"}, true},
        {"part under the assembly extension", {component_of(1, "odd.cadasm")}, {"odd.cadasm"}, false},
        {"missing component",
         {component_of(1, "parts/b.cadpart"), component_of(2, "parts/missing.cadpart")},
         {"parts/b.cadpart"},
         false},
        {"letter case names another file", {component_of(1, "parts/A.cadpart")}, {}, false},
        {"source recorded elsewhere", {component_of(1, "parts/moved.cadpart")}, {"parts/b.cadpart"}, false},
        {"suppressed instance beside a live one",
         {component_of(1, "parts/missing.cadpart", true), component_of(2, "parts/b.cadpart")},
         {"parts/b.cadpart"},
         true},
    };
    for (const Case& c : cases) {
        const drawing_source::Assembly source = top(c.components);
        std::vector<fs::path> expected;
        for (const std::string& relative : c.expected) expected.push_back(dir / relative);
        EXPECT_EQ(dependency_paths(source), expected) << c.name;
        EXPECT_EQ(source.complete, c.complete) << c.name;
    }
}

TEST_F(AssemblyDrawingSource, RecordsTheAssemblyAndEachFileFingerprint) {
    const std::string a = save_part("parts/a.cadpart", 5);
    const AssemblyDoc assembly = assembly_of({component_of(1, "parts/a.cadpart")});
    save_sub("top.cadasm", assembly.components);

    // The path is made absolute lexically; components resolve against its folder.
    auto made = make_assembly_drawing_source(assembly, dir / "x/../top.cadasm", known_sources_lookup(known));
    ASSERT_TRUE(made) << made.error().to_string();
    const drawing_source::Assembly& source = as_assembly(*made);
    EXPECT_EQ(source.path, dir / "top.cadasm");
    EXPECT_EQ(source.fingerprint, *fingerprint_assembly(assembly));
    ASSERT_EQ(source.parts.size(), 1u);
    EXPECT_EQ(source.parts[0].fingerprint, a);
    EXPECT_TRUE(source.complete);
    // Made from the file, the record is current.
    EXPECT_EQ(check_sheet_source(*made, dir / "top.caddraw"), true);

    auto empty = make_assembly_drawing_source(assembly, "", known_sources_lookup(known));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(empty.error().to_string(), "io: cannot make an empty path absolute");
}

TEST_F(AssemblyDrawingSource, DependenciesAreInComponentWiseOrder) {
    // As text "a-b.cadpart" sorts before "a/x.cadpart"; by components "a" comes first.
    save_part("z.cadpart", 1);
    save_part("a-b.cadpart", 2);
    save_part("a/x.cadpart", 3);
    save_part("M.cadpart", 4);
    const drawing_source::Assembly source = top({component_of(1, "z.cadpart"), component_of(2, "a-b.cadpart"),
                                                 component_of(3, "a/x.cadpart"), component_of(4, "M.cadpart")});
    EXPECT_EQ(dependency_paths(source), (std::vector<fs::path>{dir / "M.cadpart", dir / "a" / "x.cadpart",
                                                               dir / "a-b.cadpart", dir / "z.cadpart"}));
    EXPECT_TRUE(source.complete);
}

TEST_F(AssemblyDrawingSource, SubAssembliesPassTheirFilesUp) {
    const std::string a = save_part("parts/a.cadpart", 5);
    const std::string b = save_part("parts/b.cadpart", 7);
    // Its components sit beside it: their paths resolve against the sub-assembly's folder.
    const drawing_source::Assembly sub = save_sub("parts/sub.cadasm", {component_of(1, "a.cadpart")});
    const drawing_source::Assembly source =
        top({component_of(1, "parts/sub.cadasm"), component_of(2, "parts/b.cadpart")});
    EXPECT_EQ(dependency_paths(source),
              (std::vector<fs::path>{dir / "parts/a.cadpart", dir / "parts/b.cadpart", dir / "parts/sub.cadasm"}));
    EXPECT_EQ(source.parts[0].fingerprint, a);
    EXPECT_EQ(source.parts[1].fingerprint, b);
    EXPECT_EQ(source.parts[2].fingerprint, sub.fingerprint);
    EXPECT_TRUE(source.complete);

    // A sub-assembly missing a file of its own still lists what it found, and the top inherits
    // its incompleteness.
    const drawing_source::Assembly partial =
        save_sub("partial.cadasm", {component_of(1, "parts/b.cadpart"), component_of(2, "parts/gone.cadpart")});
    EXPECT_FALSE(partial.complete);
    const drawing_source::Assembly over_partial = top({component_of(1, "partial.cadasm")});
    EXPECT_EQ(dependency_paths(over_partial), (std::vector<fs::path>{dir / "partial.cadasm", dir / "parts/b.cadpart"}));
    EXPECT_FALSE(over_partial.complete);

    // A sub-assembly saved under a part's extension is listed but clears the flag.
    known.insert_or_assign(dir / "parts/sub_as_part.cadpart", known.at(dir / "parts/sub.cadasm"));
    EXPECT_FALSE(top({component_of(1, "parts/sub_as_part.cadpart")}).complete);
}

TEST_F(AssemblyDrawingSource, AFileRecordedWithTwoFingerprintsKeepsTheLater) {
    save_part("parts/a.cadpart", 5);
    save_sub("first.cadasm", {component_of(1, "parts/a.cadpart")});
    // The part changes between the two sub-assemblies' records.
    const std::string later = save_part("parts/a.cadpart", 6);
    save_sub("second.cadasm", {component_of(1, "parts/a.cadpart")});

    const drawing_source::Assembly source = top({component_of(1, "first.cadasm"), component_of(2, "second.cadasm")});
    EXPECT_EQ(dependency_paths(source),
              (std::vector<fs::path>{dir / "first.cadasm", dir / "parts/a.cadpart", dir / "second.cadasm"}));
    EXPECT_EQ(source.parts[1].fingerprint, later);
    EXPECT_FALSE(source.complete);

    // The same fingerprint twice is no conflict.
    save_sub("third.cadasm", {component_of(1, "parts/a.cadpart")});
    EXPECT_TRUE(top({component_of(1, "second.cadasm"), component_of(2, "third.cadasm")}).complete);
}

TEST_F(AssemblyDrawingSource, LookupsFindWhatTheyHold) {
    save_part("parts/a.cadpart", 5);
    const AssemblyDoc none = assembly_of({});
    const AssemblyDoc one = assembly_of({component_of(1, "parts/a.cadpart")});
    const fs::path path = dir / "top.cadasm";

    for (const ComponentSourceLookup& lookup : {no_component_lookup(), known_sources_lookup(known)}) {
        auto empty = make_assembly_drawing_source(none, path, lookup);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(as_assembly(*empty).parts.empty());
        EXPECT_TRUE(as_assembly(*empty).complete);
    }

    // With no lookup only the assembly's own fingerprint is recorded.
    auto alone = make_assembly_drawing_source(one, path, no_component_lookup());
    ASSERT_TRUE(alone);
    EXPECT_TRUE(as_assembly(*alone).parts.empty());
    EXPECT_FALSE(as_assembly(*alone).complete);
    EXPECT_EQ(as_assembly(*alone).fingerprint, *fingerprint_assembly(one));

    // A lookup is asked once per distinct file; a failure it answers only clears the flag.
    std::vector<fs::path> asked;
    const ComponentSourceLookup failing{[&](const fs::path& component) {
        asked.push_back(component);
        return std::optional<std::expected<DrawingSource, CadError>>(
            std::unexpected(CadError::io(IoError{std::make_error_code(std::errc::io_error), "unreadable"})));
    }};
    const AssemblyDoc twice = assembly_of(
        {component_of(1, "parts/a.cadpart"), component_of(2, "parts/./a.cadpart"), component_of(3, "b.cadpart", true)});
    auto failed = make_assembly_drawing_source(twice, path, failing);
    ASSERT_TRUE(failed);
    EXPECT_EQ(asked, (std::vector<fs::path>{dir / "parts/a.cadpart"}));
    EXPECT_TRUE(as_assembly(*failed).parts.empty());
    EXPECT_FALSE(as_assembly(*failed).complete);

    // The known table finds a path written with extra separators and "." components.
    KnownDrawingSources spelled;
    spelled.emplace(dir.path().string() + "//parts/./a.cadpart", known.at(dir / "parts/a.cadpart"));
    auto found = make_assembly_drawing_source(one, path, known_sources_lookup(spelled));
    ASSERT_TRUE(found);
    EXPECT_TRUE(as_assembly(*found).complete);
    EXPECT_EQ(dependency_paths(as_assembly(*found)), (std::vector<fs::path>{dir / "parts/a.cadpart"}));
}

}  // namespace
}  // namespace cad
