#pragma once
// An application state for assembly tests on the real kernel and evaluator, and the step that
// makes an assembly the tab's own and refreshes it as the frame would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "document/assembly_doc.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui::test {

inline AppState assembly_test_state(const std::filesystem::path& dir) {
    WorkerServices services;
    services.kernel = new_occt_kernel();
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    return new_app_state(std::move(services), (dir / "appdata").string());
}

// The assembly shown in assembly mode as saved at `file`, refreshed, every component loaded.
inline void show_assembly(AppState& app, AssemblyDoc assembly, const std::filesystem::path& file) {
    app.active_session().editor_mode = EditorMode::Assembly;
    app.active_session().assembly() = std::move(assembly);
    app.active_session().file_path = file;
    mark_assembly_changed(app.active_session());
    refresh_assembly(app);
    ASSERT_TRUE(assembly_tab_state(app.active_session()).component_errors.empty())
        << assembly_tab_state(app.active_session()).component_errors[0].message;
}

}  // namespace cad::ui::test
