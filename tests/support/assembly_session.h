#pragma once
// An application state showing an assembly, for the tests of the component commands: the real
// OpenCASCADE kernel and feature evaluator, per-user folders inside a temporary folder, block
// parts written to disk as real part files, and file dialogs answered by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/assembly_doc.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "platform/file_dialog.h"
#include "support/block_feature.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/app_state.h"

namespace cad::test {

class AssemblySessionTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    ui::AppState state = make_state();

    AssemblySessionTest();
    ~AssemblySessionTest() override;

    ui::AppState make_state();

    // A 10 x 20 block `height` high saved as `relative` under the temporary folder.
    std::filesystem::path write_block(const std::filesystem::path& relative, double height = 5.0);

    // The assembly as if saved at `relative` under the temporary folder.
    void titled(const std::filesystem::path& relative) { state.active_session().file_path = dir / relative; }

    std::vector<std::string> undo_labels() const;
    std::size_t undo_count() const { return state.active_session().assembly_history().undo_entries.size(); }
};

}  // namespace cad::test
