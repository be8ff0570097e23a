/*
 * Builds the application state that the fixture's tests start from, and the block parts they use.
 * make_state runs as the initialiser of the `state` member, so it may read only members declared,
 * and therefore built, before it: the folder, the kernel and the dialogs.
 */
#include "support/assembly_session.h"

#include "document/undo.h"

namespace cad::test {

AssemblySessionTest::AssemblySessionTest() = default;
AssemblySessionTest::~AssemblySessionTest() = default;

}  // namespace cad::test

namespace cad::test {

ui::AppState AssemblySessionTest::make_state() {
    ui::WorkerServices services;
    services.kernel = kernel;
    // Built on an empty owner, this pointer refers to the evaluator without owning it: dropping
    // the last copy deletes nothing, so the evaluator must outlive the state.
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    ui::AppState s = ui::new_app_state(std::move(services), (dir.path() / "appdata").string());
    s.file_dialogs = dialogs;
    s.active_session().editor_mode = ui::EditorMode::Assembly;
    s.active_session().assembly() = new_assembly_document("Assembly1");
    return s;
}

std::filesystem::path AssemblySessionTest::write_block(const std::filesystem::path& relative, double height) {
    Document part = new_part_document("Block");
    add_block(part, {0, 0}, {10, 20}, height);
    const std::filesystem::path path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    // A failed save is recorded as a test failure but does not stop the function, so the path
    // comes back even then.
    EXPECT_TRUE(save_part_file(part, path).has_value());
    return path;
}

std::vector<std::string> AssemblySessionTest::undo_labels() const {
    std::vector<std::string> labels;
    for (const auto& entry : state.active_session().assembly_history().undo_entries) labels.push_back(entry.label);
    return labels;
}

}  // namespace cad::test
