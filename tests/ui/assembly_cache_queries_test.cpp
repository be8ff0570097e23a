// What drawings read from the assembly's model cache: one property map per part file however
// many configurations use it, none for a sub-assembly; and file modification times.
#include <gtest/gtest.h>

#include "document/assembly_doc.h"
#include "document/configurations.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/app_state.h"
#include "ui/assembly_cache_queries.h"
#include "ui/assembly_refresh.h"

namespace cad::ui {
namespace {

// Saves a bracket part and a sub-assembly that uses it, then places both in a top assembly and
// refreshes it, so the queries read a cache filled from real files on disk.
TEST(AssemblyCacheQueries, OnePropertyMapPerPartFileAndNoneForSubAssemblies) {
    cad::test::TempDir dir;
    WorkerServices services;
    services.kernel = new_occt_kernel();
    // Aliasing an empty shared_ptr gives a pointer that owns nothing, so releasing it never
    // deletes the evaluator, which must outlive the state.
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    AppState state = new_app_state(std::move(services), (dir.path() / "appdata").string());

    Document part = new_part_document("Bracket");
    cad::test::add_block(part, {0, 0}, {10, 10}, 5);
    part.custom_properties["PartNo"] = "B-7";
    ASSERT_TRUE(new_configuration(part, "Short").has_value());
    ASSERT_TRUE(save_part_file(part, dir / "bracket.cadpart").has_value());
    AssemblyDoc sub = new_assembly_document("Sub");
    new_component_instance(sub, "B", RelativePath{"bracket.cadpart"});
    ASSERT_TRUE(save_assembly_file(sub, dir / "sub.cadasm").has_value());

    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId configured = new_component_instance(assembly, "B1", RelativePath{"bracket.cadpart"});
    // B1 uses Short and B2 keeps its default, so one file is used in two configurations.
    find_component(assembly, configured)->configuration = "Short";
    new_component_instance(assembly, "B2", RelativePath{"bracket.cadpart"});
    new_component_instance(assembly, "S", RelativePath{"sub.cadasm"});
    state.editor_mode = EditorMode::Assembly;
    state.assembly = std::move(assembly);
    state.file_path = dir / "top.cadasm";
    // Marked before the refresh because the assembly was assigned directly, not through a command.
    mark_assembly_changed(state);
    refresh_assembly(state);
    // Two uses of the bracket plus the sub-assembly make 3 entries, which the query below must
    // reduce to 1.
    ASSERT_EQ(state.component_model_cache.size(), 3u);

    const auto properties = collect_assembly_part_properties(state);
    // Stops the test here if the map is empty, since begin() is dereferenced next.
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties.begin()->first, dir / "bracket.cadpart");
    EXPECT_EQ(properties.begin()->second.at("PartNo"), "B-7");
    // Title is not set above; it matches the name given to new_part_document.
    EXPECT_EQ(properties.begin()->second.at("Title"), "Bracket");

    EXPECT_TRUE(file_modified_time(dir / "bracket.cadpart").has_value());
    // A missing file gives an empty result, not an exception.
    EXPECT_FALSE(file_modified_time(dir / "missing.cadpart").has_value());
}

}  // namespace
}  // namespace cad::ui
