#pragma once
// An assembly tab over real part files: block parts saved into a temporary folder, an assembly
// of them shown in the active tab as if read from a file there and refreshed, so that the
// component models are rebuilt on the OpenCASCADE kernel by the feature evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/assembly_doc.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_refresh.h"

namespace cad::test {

class AssemblyOnDisk : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    ui::AppState state = make_state();

    ui::AppState make_state() {
        ui::WorkerServices services;
        services.kernel = kernel;
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        ui::AppState made = ui::new_app_state(std::move(services), (dir.path() / "appdata").string());
        made.dialog_answers->dialogs_must_be_armed = true;
        return made;
    }

    // A 10 x 20 block of the given height with its corner at the origin.
    static Document block_part(double height, const std::string& name = "Block") {
        Document part = new_part_document(name);
        add_block(part, {0, 0}, {10, 20}, height);
        return part;
    }

    std::filesystem::path write_part(const std::string& file, const Document& part) {
        const std::filesystem::path path = dir / file;
        EXPECT_TRUE(save_part_file(part, path).has_value());
        return path;
    }

    static ComponentId add(AssemblyDoc& assembly, const std::string& name, const std::string& file, Vec3 at = {}) {
        const ComponentId id = new_component_instance(assembly, name, RelativePath{file});
        find_component(assembly, id)->transform.translation = at;
        return id;
    }

    // An assembly "Top" of components "Block1", "Block2", ... of the saved part `part` at the given
    // x offsets, shown and refreshed; their ids in that order.
    std::vector<ComponentId> show_blocks(const std::vector<double>& xs, const std::string& part = "block.cadpart") {
        AssemblyDoc assembly = new_assembly_document("Top");
        std::vector<ComponentId> ids;
        for (std::size_t i = 0; i < xs.size(); ++i)
            ids.push_back(add(assembly, "Block" + std::to_string(i + 1), part, {xs[i], 0, 0}));
        show(std::move(assembly));
        return ids;
    }

    // An assembly "Top" holding the sub-assembly "Row" (saved as row.cadasm): inside it a block
    // "Seed" patterned along x at 0, 50 and 100, all sharing one kernel copy, and one more block
    // "Side" at y 40. The row is turned a quarter about z and lifted by 100, so that a placement
    // composed in the wrong order shows. Not shown yet; with the row's component id.
    std::pair<AssemblyDoc, ComponentId> turned_patterned_row() {
        AssemblyDoc row = new_assembly_document("Row");
        const ComponentId seed = add(row, "Seed", "block.cadpart");
        row.patterns.push_back(ComponentPattern{new_pattern_id(), "Along", seed, LinearPatternDef{{1, 0, 0}, 50, 3}});
        add(row, "Side", "block.cadpart", {0, 40, 0});
        EXPECT_TRUE(save_assembly_file(row, dir / "row.cadasm").has_value());
        AssemblyDoc assembly = new_assembly_document("Top");
        const ComponentId sub = add(assembly, "Row", "row.cadasm", {0, 0, 100});
        find_component(assembly, sub)->transform.rotation = {0, 0, std::sqrt(0.5), std::sqrt(0.5)};
        return {std::move(assembly), sub};
    }

    // Shows the assembly in the active tab as read from `file` in the folder, and refreshes it.
    void show(AssemblyDoc assembly, const std::string& file = "top.cadasm") {
        state.editor_mode = ui::EditorMode::Assembly;
        state.assembly = std::move(assembly);
        state.file_path = dir / file;
        ui::mark_assembly_changed(state);
        ui::refresh_assembly(state);
    }
};

}  // namespace cad::test
