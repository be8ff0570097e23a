// The models behind an assembly's components, loaded by the refresh from real part files on
// disk with the OpenCASCADE kernel and the feature evaluator:
// - one model per resolved path and configuration, shared by every component that uses it, its
//   meshes shared by reference, and dropped once no component uses that path and configuration;
//   a missing configuration and an unreadable file become component errors in component order
//   while the other components load;
// - the live copy of a part open in a tab is shown instead of its file;
// - every dropped model gives its kernel shapes back: eviction, Rebuild, installing another
//   assembly and closing the assembly's tab all leave the kernel's store as it was;
// - sub-assemblies flatten into one model placed in their own frame, with one kernel copy per
//   body below them shared by all the instances that show it; they refuse cycles and nesting
//   deeper than 8 levels, and carry a nested part's feature failure up with its path;
// - the staleness check on a tab switch drops models whose file or tab changed and keeps, with
//   its status text, a model whose file went away.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <limits>

#include "assembly/component_models.h"
#include "document/assembly_doc.h"
#include "document/configurations.h"
#include "document/history.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_models.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

class AssemblyModelsTest : public ::testing::Test {
protected:
    cad::test::TempDir dir;
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    AppState state = make_state();

    AppState make_state() {
        WorkerServices services;
        services.kernel = kernel;
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        return new_app_state(std::move(services), (dir.path() / "appdata").string());
    }

    static Document block_part(double height) {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 20}, height);
        return part;
    }

    std::filesystem::path write_part(const std::string& name, const Document& part) {
        const std::filesystem::path path = dir / name;
        EXPECT_TRUE(save_part_file(part, path).has_value());
        return path;
    }

    std::filesystem::path write_assembly(const std::string& name, const AssemblyDoc& assembly) {
        const std::filesystem::path path = dir / name;
        EXPECT_TRUE(save_assembly_file(assembly, path).has_value());
        return path;
    }

    static ComponentId add(AssemblyDoc& assembly, const std::string& file, Vec3 at = {}) {
        const ComponentId id = new_component_instance(assembly, file, RelativePath{file});
        find_component(assembly, id)->transform.translation = at;
        return id;
    }

    // Shows the assembly in the active tab as if read from `file` and refreshes it.
    void show(AssemblyDoc assembly, const std::string& file = "top.cadasm") {
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().assembly() = std::move(assembly);
        state.active_session().file_path = dir / file;
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);
    }

    std::size_t stored() const { return kernel->stored_shape_count(); }
};

float max_coordinate(const BodyMesh& mesh, std::size_t axis) {
    float top = -std::numeric_limits<float>::infinity();
    for (const Vec3f& p : mesh.positions) top = std::max(top, p[axis]);
    return top;
}

TEST_F(AssemblyModelsTest, ComponentsOfOnePartShareOneModelAndItsMeshes) {
    write_part("block.cadpart", block_part(10));
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId a = add(assembly, "block.cadpart");
    const ComponentId b = add(assembly, "block.cadpart", {50, 0, 0});
    show(std::move(assembly));

    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
        << assembly_tab_state(state.active_session()).component_errors[0].message;
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
    EXPECT_FALSE(model.is_assembly);
    EXPECT_TRUE(std::holds_alternative<FileSource>(model.source));
    EXPECT_TRUE(std::get<FileSource>(model.source).stamp.has_value());
    ASSERT_EQ(model.body_meshes.size(), 1u);
    const auto& mesh = model.body_meshes.begin()->second;
    EXPECT_NEAR(max_coordinate(*mesh, 2), 10.0f, 1e-4);

    ASSERT_EQ(assembly_tab_state(state.active_session()).component_meshes.at(a).size(), 1u);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_meshes.at(b).size(), 1u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_meshes.at(a)[0].mesh,
              mesh);  // the same mesh, not a copy
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_meshes.at(b)[0].mesh, mesh);
    EXPECT_NE(assembly_tab_state(state.active_session()).component_meshes.at(a)[0].pick_id,
              assembly_tab_state(state.active_session()).component_meshes.at(b)[0].pick_id);
}

TEST_F(AssemblyModelsTest, ConfigurationsGiveSeparateModelsAndAMissingOneIsAnError) {
    Document part = block_part(10);
    ASSERT_TRUE(new_configuration(part, "Short").has_value());
    write_part("block.cadpart", part);
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "block.cadpart");
    const ComponentId configured = add(assembly, "block.cadpart");
    const ComponentId missing = add(assembly, "block.cadpart");
    find_component(assembly, configured)->configuration = "Short";
    find_component(assembly, missing)->configuration = "Long";
    show(std::move(assembly));

    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 2u);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 1u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].component, missing);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].message,
              "The part file block.cadpart of block.cadpart<3> could not be read: configuration 'Long' not found in "
              "part");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_meshes.contains(missing));

    // A component that leaves its configuration leaves its model behind when no other component
    // uses it; a path that only takes a detour to the same file uses the same model.
    find_component(state.active_session().assembly(), configured)->configuration.reset();
    add(state.active_session().assembly(), "sub/../block.cadpart");
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_model_cache.begin()->first.configuration);
}

TEST_F(AssemblyModelsTest, UnreadableFilesBecomeErrorsInComponentOrderAndTheRestLoads) {
    write_part("block.cadpart", block_part(10));
    write_part("other.cadpart", block_part(5));
    dir.write("broken.cadpart", "{ not a part");
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId gone = add(assembly, "gone.cadpart");
    add(assembly, "block.cadpart");
    const ComponentId broken = add(assembly, "broken.cadpart");
    add(assembly, "other.cadpart");
    const ComponentId gone_again = add(assembly, "gone.cadpart");
    show(std::move(assembly));

    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 3u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].component, gone);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[1].component, broken);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[2].component, gone_again);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].path, dir / "gone.cadpart");
    // Each says which component misses which file, and where it was looked for.
    for (const auto& [at, label] : {std::pair{0, "gone.cadpart<1>"}, std::pair{2, "gone.cadpart<2>"}})
        EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[at].message,
                  fmt::format("The part file gone.cadpart of {} is missing: nothing is at {}", label,
                              (dir / "gone.cadpart").string()));
    EXPECT_TRUE(assembly_tab_state(state.active_session())
                    .component_errors[1]
                    .message.starts_with("The part file broken.cadpart of broken.cadpart could not be read: "))
        << assembly_tab_state(state.active_session()).component_errors[1].message;
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 2u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_meshes.size(), 2u);
}

TEST_F(AssemblyModelsTest, APartOpenInATabIsShownWithItsUnsavedEdits) {
    const std::filesystem::path path = write_part("block.cadpart", block_part(10));
    // The first tab holds the part with a taller block than the file.
    state.active_session().part = block_part(30);
    state.active_session().file_path = path;
    state.active_session().editor_mode = EditorMode::Part;
    const std::uint64_t part_session = state.active_session().id;
    push_session_tab(state, new_part_document("Part2"), EditorMode::Assembly, std::nullopt, std::nullopt);
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "block.cadpart");
    show(std::move(assembly));

    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
    ASSERT_TRUE(std::holds_alternative<OpenSessionSource>(model.source));
    EXPECT_EQ(std::get<OpenSessionSource>(model.source).session_id, part_session);
    ASSERT_EQ(model.open_sessions.size(), 1u);
    EXPECT_NEAR(max_coordinate(*model.body_meshes.begin()->second, 2), 30.0f, 1e-4);

    // An edit in the part's tab makes the model stale when the assembly's tab comes back; an
    // untouched part keeps it.
    EXPECT_FALSE(check_part_cache_sources(state));
    ASSERT_TRUE(switch_to_tab(state, 0));
    ASSERT_TRUE(switch_to_tab(state, 1));
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    ASSERT_TRUE(switch_to_tab(state, 0));
    record_undo_and_apply(state.active_session().part_history(), "edit", state.active_session().part,
                          [](Document& d) { d.globals["w"] = "1"; });
    assembly_tab_state(state.active_session()).assembly_changed = false;
    ASSERT_TRUE(switch_to_tab(state, 1));
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_model_cache.empty());
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_refresh_after_switch);
    refresh_assembly(state);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    EXPECT_EQ(std::get<OpenSessionSource>(
                  assembly_tab_state(state.active_session()).component_model_cache.begin()->second.source)
                  .revision,
              state.tabs[0]->part_history().current_revision);
}

TEST_F(AssemblyModelsTest, DroppedModelsGiveTheirShapesBack) {
    write_part("block.cadpart", block_part(10));
    write_part("other.cadpart", block_part(5));
    const std::size_t before = stored();
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "block.cadpart");
    const ComponentId other = add(assembly, "other.cadpart");
    show(assembly);
    const std::size_t with_both = stored();
    ASSERT_GT(with_both, before);

    // Suppressing keeps the model (its key is still used); deleting the component evicts it.
    find_component(state.active_session().assembly(), other)->suppressed = true;
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 2u);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_meshes.contains(other));
    EXPECT_EQ(stored(), with_both);
    std::erase_if(state.active_session().assembly().components,
                  [&](const ComponentInstance& c) { return c.id == other; });
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    const std::size_t with_one = stored();
    EXPECT_LT(with_one, with_both);

    // Rebuild rebuilds every model and leaves no shape of the old ones behind.
    cmd_rebuild_now(state);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    EXPECT_EQ(stored(), with_one);

    // Installing another assembly drops every model before the next refresh builds anything.
    reset_assembly_caches(state.active_session(), new_assembly_document("Empty"));
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed);
}

TEST_F(AssemblyModelsTest, ClosingTheAssemblyTabLeavesTheShapeStoreAsItWas) {
    write_part("block.cadpart", block_part(10));
    AssemblyDoc sub = new_assembly_document("Sub");
    add(sub, "block.cadpart");
    add(sub, "block.cadpart", {0, 40, 0});
    write_assembly("sub.cadasm", sub);
    const std::size_t before = stored();

    push_session_tab(state, new_part_document("Part2"), EditorMode::Assembly, std::nullopt, std::nullopt);
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "block.cadpart");
    add(assembly, "sub.cadasm", {100, 0, 0});
    show(std::move(assembly));
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
        << assembly_tab_state(state.active_session()).component_errors[0].message;
    ASSERT_GT(stored(), before);

    close_active_session(state);
    EXPECT_EQ(stored(), before);
}

TEST_F(AssemblyModelsTest, ASubAssemblyIsOneModelPlacedInItsOwnFrame) {
    write_part("block.cadpart", block_part(10));
    AssemblyDoc sub = new_assembly_document("Sub");
    add(sub, "block.cadpart");
    add(sub, "block.cadpart", {0, 40, 0});
    const ComponentId hidden = add(sub, "block.cadpart", {0, 80, 0});
    find_component(sub, hidden)->visible = false;
    const ComponentId off = add(sub, "block.cadpart", {0, 120, 0});
    find_component(sub, off)->suppressed = true;
    write_assembly("sub.cadasm", sub);

    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId placed = add(assembly, "sub.cadasm", {100, 0, 0});
    show(std::move(assembly));

    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
        << assembly_tab_state(state.active_session()).component_errors[0].message;
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;
    EXPECT_TRUE(model.is_assembly);
    EXPECT_EQ(model.document.meta.name, "sub");
    ASSERT_TRUE(model.assembly.has_value());
    // The hidden and the suppressed component add nothing; the hidden one spoils the flat list.
    EXPECT_EQ(model.body_meshes.size(), 2u);
    EXPECT_EQ(model.shapes.placed_shapes.size(), 2u);
    EXPECT_FALSE(model.flat_bodies.has_value());
    std::vector<float> tops;
    for (const auto& [key, mesh] : model.body_meshes) tops.push_back(max_coordinate(*mesh, 1));
    std::sort(tops.begin(), tops.end());
    EXPECT_NEAR(tops[0], 20.0f, 1e-4);
    EXPECT_NEAR(tops[1], 60.0f, 1e-4);  // in the sub-assembly's frame, not the top's
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_meshes.at(placed).size(), 2u);
}

TEST_F(AssemblyModelsTest, PatternInstancesOfASubAssemblyShareOneCopyPerBody) {
    // Three different parts inside "inner", and "inner" placed in "mid" three times by a pattern.
    const double heights[] = {10, 20, 30};
    AssemblyDoc inner = new_assembly_document("Inner");
    for (int j = 0; j < 3; ++j) {
        const std::string file = "part" + std::to_string(j) + ".cadpart";
        write_part(file, block_part(heights[j]));
        add(inner, file, {0, 40.0 * j, 0});
    }
    write_assembly("inner.cadasm", inner);
    AssemblyDoc mid = new_assembly_document("Mid");
    const ComponentId seed = add(mid, "inner.cadasm", {0, 0, 5});
    mid.patterns.push_back(ComponentPattern{new_pattern_id(), "Row", seed, LinearPatternDef{{1, 0, 0}, 100, 3}});
    write_assembly("mid.cadasm", mid);

    const std::size_t before = stored();
    AssemblyDoc top = new_assembly_document("Top");
    add(top, "mid.cadasm", {1000, 0, 0});
    show(std::move(top));
    ASSERT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty())
        << assembly_tab_state(state.active_session()).component_errors[0].message;
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    const ComponentModel& model = assembly_tab_state(state.active_session()).component_model_cache.begin()->second;

    // Nine instances, three kernel copies: everything the load made besides is given back.
    const std::vector<PlacedExactShape>& placed = model.shapes.placed_shapes;
    ASSERT_EQ(placed.size(), 9u);
    EXPECT_EQ(stored() - before, 3u);
    ASSERT_TRUE(model.flat_bodies.has_value());
    ASSERT_EQ(model.flat_bodies->size(), 9u);
    for (std::size_t p = 0; p < 3; ++p) {
        for (std::size_t j = 0; j < 3; ++j) {
            const PlacedExactShape& instance = placed[3 * p + j];
            SCOPED_TRACE("instance " + std::to_string(p) + ", body " + std::to_string(j));
            EXPECT_EQ(instance.shape, placed[j].shape);
            EXPECT_EQ((*model.flat_bodies)[3 * p + j].shape, instance.shape);
            // Where the instance stands in mid's frame: the pattern step, then inner's placement.
            EXPECT_NEAR(instance.placement.m[12], 100.0 * p, 1e-9);
            EXPECT_NEAR(instance.placement.m[13], 40.0 * j, 1e-9);
            EXPECT_NEAR(instance.placement.m[14], 5, 1e-9);
            // The copy itself stays where the part has it.
            auto bounds = kernel->conservative_bounds(instance.shape);
            ASSERT_TRUE(bounds);
            EXPECT_NEAR(bounds->min[1], 0, 0.01);
            EXPECT_NEAR(bounds->max[1], 20, 0.01);
            EXPECT_NEAR(bounds->max[2], heights[j], 0.01);
        }
    }

    // Dropping the model gives each shared copy back once.
    assembly_tab_state(state.active_session()).component_model_cache.clear();
    EXPECT_EQ(stored(), before);
}

TEST_F(AssemblyModelsTest, NestedLoadingFailures) {
    // A cycle through a second file.
    AssemblyDoc first = new_assembly_document("First");
    add(first, "second.cadasm");
    write_assembly("first.cadasm", first);
    AssemblyDoc second = new_assembly_document("Second");
    add(second, "first.cadasm");
    write_assembly("second.cadasm", second);
    // A nested part whose extrude lost its sketch.
    Document broken = block_part(10);
    broken.sketches.clear();
    write_part("broken.cadpart", broken);
    AssemblyDoc holder = new_assembly_document("Holder");
    add(holder, "broken.cadpart");
    write_assembly("holder.cadasm", holder);

    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId cyclic = add(assembly, "first.cadasm");
    const ComponentId failing = add(assembly, "holder.cadasm");
    const std::size_t before = stored();
    show(std::move(assembly));

    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 2u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].component, cyclic);
    const std::string first_path = (dir / "first.cadasm").string();
    const std::string second_path = (dir / "second.cadasm").string();
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].message,
              "The assembly file first.cadasm of first.cadasm could not be read: " + second_path + ": " + first_path +
                  ": circular sub-assembly reference through " + first_path);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[1].component, failing);
    EXPECT_TRUE(assembly_tab_state(state.active_session())
                    .component_errors[1]
                    .message.starts_with("The assembly file holder.cadasm of holder.cadasm could not be read: " +
                                         (dir / "broken.cadpart").string() + ": Boss-Extrude1: "))
        << assembly_tab_state(state.active_session()).component_errors[1].message;
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_model_cache.empty());
    EXPECT_EQ(stored(), before);  // the failed loads keep nothing
}

TEST_F(AssemblyModelsTest, NestingStopsBelowEightAssemblyFiles) {
    // level{k}.cadasm holds level{k+1}.cadasm; the last one is empty.
    const auto write_chain = [&](int files) {
        for (int k = 1; k <= files; ++k) {
            AssemblyDoc level = new_assembly_document("Level");
            if (k < files) add(level, "level" + std::to_string(k + 1) + ".cadasm");
            write_assembly("level" + std::to_string(k) + ".cadasm", level);
        }
    };
    write_chain(8);
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "level1.cadasm");
    show(assembly);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_errors.empty());

    write_chain(9);
    cmd_rebuild_now(state);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 1u);
    EXPECT_TRUE(assembly_tab_state(state.active_session())
                    .component_errors[0]
                    .message.ends_with(": sub-assembly nesting deeper than 8 levels"))
        << assembly_tab_state(state.active_session()).component_errors[0].message;
}

TEST_F(AssemblyModelsTest, ChangedFilesAreDroppedAndVanishedOnesKept) {
    const std::filesystem::path block = write_part("block.cadpart", block_part(10));
    const std::filesystem::path other = write_part("other.cadpart", block_part(5));
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "block.cadpart");
    add(assembly, "other.cadpart");
    show(std::move(assembly));
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 2u);
    EXPECT_FALSE(check_part_cache_sources(state));

    write_part("block.cadpart", block_part(12.5));
    std::filesystem::remove(other);
    state.status_text = "Ready";
    EXPECT_TRUE(check_part_cache_sources(state));
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed);
    // The part read again may resolve the mates otherwise: the last solve's line goes with it.
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_status_check_pending);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_solve_report);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.begin()->first.path, other);
    EXPECT_EQ(state.status_text,
              "block.cadpart changed on disk: block.cadpart read again; other.cadpart (used by other.cadpart) is no "
              "longer on disk — the assembly still shows the last version it built");
    (void)block;
}

// Each vanished file goes by its file name, in path order, even when the name has no usable stem.
TEST_F(AssemblyModelsTest, VanishedFilesAreListedByTheirFileNames) {
    const std::filesystem::path blank = write_part(" .cadpart", block_part(10));
    const std::filesystem::path other = write_part("other.cadpart", block_part(5));
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, " .cadpart");
    add(assembly, "other.cadpart");
    show(std::move(assembly));
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 2u);

    std::filesystem::remove(other);
    std::filesystem::remove(blank);
    EXPECT_FALSE(check_part_cache_sources(state));
    EXPECT_EQ(state.status_text,
              " .cadpart (used by  .cadpart), other.cadpart (used by other.cadpart) is no longer on disk — the "
              "assembly still shows the last version it built");
}

// A file missing when the parts were loaded (a Rebuild ran while it was away) has no model to
// compare: once it is back it is read again unasked, and the mates are checked again. A file
// that is there but does not read is not retried on every look.
TEST_F(AssemblyModelsTest, AFileMissingAtLoadIsReadOnceItIsBack) {
    const std::filesystem::path block = write_part("block.cadpart", block_part(10));
    write_part("broken.cadpart", block_part(5));
    {
        std::ofstream broken(dir / "broken.cadpart", std::ios::trunc);
        broken << "{";
    }
    std::filesystem::remove(block);
    AssemblyDoc assembly = new_assembly_document("Top");
    add(assembly, "block.cadpart");
    add(assembly, "broken.cadpart");
    show(std::move(assembly));
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 2u);
    EXPECT_FALSE(check_part_cache_sources(state)) << "nothing came back";

    write_part("block.cadpart", block_part(10));
    state.status_text = "Ready";
    EXPECT_TRUE(check_part_cache_sources(state));
    EXPECT_EQ(state.status_text, "block.cadpart is on disk again: block.cadpart read again");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).assembly_changed);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_status_check_pending);
    refresh_assembly(state);
    ASSERT_EQ(assembly_tab_state(state.active_session()).component_errors.size(), 1u);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_errors[0].path, dir / "broken.cadpart");
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u);
    EXPECT_FALSE(check_part_cache_sources(state)) << "the unreadable file is not read again unchanged";
}

}  // namespace
}  // namespace cad::ui
