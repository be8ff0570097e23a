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

#include "assembly/component_models.h"
#include "document/assembly_doc.h"
#include "features/evaluator.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"

namespace cad::test {

class AssemblyOnDisk : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    ui::AppState state = make_state();

    AssemblyOnDisk();
    ~AssemblyOnDisk() override;

    ui::AppState make_state();

    // A 10 x 20 block of the given height with its corner at the origin.
    static Document block_part(double height, const std::string& name = "Block");

    std::filesystem::path write_part(const std::string& file, const Document& part);

    static ComponentId add(AssemblyDoc& assembly, const std::string& name, const std::string& file, Vec3 at = {});

    // An assembly "Top" of components "Block1", "Block2", ... of the saved part `part` at the given
    // x offsets, shown and refreshed; their ids in that order.
    std::vector<ComponentId> show_blocks(const std::vector<double>& xs, const std::string& part = "block.cadpart");

    // An assembly "Top" holding the sub-assembly "Row" (saved as row.cadasm): inside it a block
    // "Seed" patterned along x at 0, 50 and 100, all sharing one kernel copy, and one more block
    // "Side" at y 40. The row is turned a quarter about z and lifted by 100, so that a placement
    // composed in the wrong order shows. Not shown yet; with the row's component id.
    std::pair<AssemblyDoc, ComponentId> turned_patterned_row();

    // Shows the assembly in the active tab as read from `file` in the folder, and refreshes it.
    void show(AssemblyDoc assembly, const std::string& file = "top.cadasm");

    // A Coincident mate named `name` of two shown components' planar faces, each found among what
    // mates can attach to by the height of its plane and the z of its normal in the part's frame;
    // a side found nowhere keeps an empty signature.
    MateDef coincident_planes(const std::string& name, const ComponentId& a, double a_z, double a_nz,
                              const ComponentId& b, double b_z, double b_nz);
};

}  // namespace cad::test
