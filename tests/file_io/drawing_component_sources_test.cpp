// The drawing source of an assembly through the models a cache has loaded: parts from their
// loaded documents (any configuration, one entry per file), a sub-assembly with the files below
// it, the same record as one made from the files alone and current against them, a loaded file
// that changed on disk since, a component the cache has not loaded yet, and a sub-assembly that
// names itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "assembly/component_models.h"
#include "document/assembly_doc.h"
#include "document/configurations.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_component_sources.h"
#include "file_io/drawing_sources.h"
#include "file_io/fingerprint.h"
#include "file_io/part_file.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

class DrawingComponentSources : public ::testing::Test {
protected:
    cad::test::TempDir dir;

    void save_block(const fs::path& path, double height, bool with_configuration = false) {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, height);
        if (with_configuration) {
            ASSERT_TRUE(new_configuration(part, "Short").has_value());
        }
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(save_part_file(part, path).has_value());
    }

    // The models an assembly tab loads for its components, as far as their sources read them: a
    // part's document, a sub-assembly's document as read.
    static void load_part_model(ComponentModelCache& cache, const fs::path& path,
                                std::optional<std::string> configuration = std::nullopt) {
        ComponentModel model;
        model.document = *load_part_file(path);
        cache.emplace(ComponentModelKey{path, std::move(configuration)}, std::move(model));
    }
    static void load_assembly_model(ComponentModelCache& cache, const fs::path& path) {
        ComponentModel model;
        model.is_assembly = true;
        model.assembly = *load_assembly_file(path);
        cache.emplace(ComponentModelKey{path, std::nullopt}, std::move(model));
    }

    std::vector<fs::path> dependency_paths(const drawing_source::Assembly& source) const {
        std::vector<fs::path> out;
        for (const DrawingPartDependency& part : source.parts) out.push_back(part.path);
        return out;
    }
};

TEST_F(DrawingComponentSources, LoadedModelsGiveTheFilesRecord) {
    save_block(dir / "block.cadpart", 10, true);
    save_block(dir / "sub/inner.cadpart", 4);
    AssemblyDoc sub = new_assembly_document("Sub");
    new_component_instance(sub, "I", RelativePath{"inner.cadpart"});
    new_component_instance(sub, "B", RelativePath{"../block.cadpart"});
    ASSERT_TRUE(save_assembly_file(sub, dir / "sub/sub.cadasm").has_value());

    AssemblyDoc top = new_assembly_document("Top");
    new_component_instance(top, "B1", RelativePath{"block.cadpart"});
    const ComponentId configured = new_component_instance(top, "B2", RelativePath{"block.cadpart"});
    find_component(top, configured)->configuration = "Short";
    new_component_instance(top, "S", RelativePath{"sub/sub.cadasm"});
    ASSERT_TRUE(save_assembly_file(top, dir / "top.cadasm").has_value());
    // Two configurations of the block and the sub.
    ComponentModelCache cache;
    load_part_model(cache, dir / "block.cadpart");
    load_part_model(cache, dir / "block.cadpart", "Short");
    load_assembly_model(cache, dir / "sub/sub.cadasm");

    auto made = make_assembly_drawing_source(top, dir / "top.cadasm", loaded_component_source_lookup(cache));
    ASSERT_TRUE(made) << made.error().to_string();
    const auto& source = std::get<drawing_source::Assembly>(*made);
    EXPECT_EQ(dependency_paths(source),
              (std::vector<fs::path>{dir / "block.cadpart", dir / "sub/inner.cadpart", dir / "sub/sub.cadasm"}));
    EXPECT_EQ(source.parts[0].fingerprint, *fingerprint_part(*load_part_file(dir / "block.cadpart")));
    EXPECT_EQ(source.parts[2].fingerprint, *fingerprint_assembly(*load_assembly_file(dir / "sub/sub.cadasm")));
    EXPECT_TRUE(source.complete);

    // The files alone give the same record, and it is current against them.
    auto from_files = sub_assembly_drawing_source(*load_assembly_file(dir / "top.cadasm"), dir / "top.cadasm");
    ASSERT_TRUE(from_files) << from_files.error().to_string();
    EXPECT_EQ(*from_files, *made);
    EXPECT_EQ(check_sheet_source(*made, dir / "top.caddraw"), true);

    // The loaded block speaks for its file wherever the file is placed, directly and inside the
    // sub-assembly, so a block saved since the refresh changes nothing, and the record is now
    // stale against the files.
    save_block(dir / "block.cadpart", 12, true);
    auto loaded_again = make_assembly_drawing_source(top, dir / "top.cadasm", loaded_component_source_lookup(cache));
    ASSERT_TRUE(loaded_again);
    EXPECT_EQ(*loaded_again, *made);
    EXPECT_EQ(check_sheet_source(*made, dir / "top.caddraw"), false);

    // A component added since the last refresh has no model yet.
    save_block(dir / "late.cadpart", 3);
    new_component_instance(top, "L", RelativePath{"late.cadpart"});
    auto later = make_assembly_drawing_source(top, dir / "top.cadasm", loaded_component_source_lookup(cache));
    ASSERT_TRUE(later);
    EXPECT_EQ(std::get<drawing_source::Assembly>(*later).parts, source.parts);
    EXPECT_FALSE(std::get<drawing_source::Assembly>(*later).complete);
}

TEST_F(DrawingComponentSources, ASubAssemblyThatNamesItselfIsIncomplete) {
    save_block(dir / "block.cadpart", 10);
    AssemblyDoc loop = new_assembly_document("Loop");
    new_component_instance(loop, "B", RelativePath{"block.cadpart"});
    new_component_instance(loop, "Self", RelativePath{"loop.cadasm"});
    ASSERT_TRUE(save_assembly_file(loop, dir / "loop.cadasm").has_value());

    auto source = sub_assembly_drawing_source(loop, dir / "loop.cadasm");
    ASSERT_TRUE(source) << source.error().to_string();
    const auto& record = std::get<drawing_source::Assembly>(*source);
    EXPECT_EQ(dependency_paths(record), (std::vector<fs::path>{dir / "block.cadpart"}));
    EXPECT_FALSE(record.complete);
}

}  // namespace
}  // namespace cad
