/*
 * Finds the documents behind the active assembly's components and hands them to the model loaders,
 * preferring a part open in a tab to its file on disk. Both loading functions go through
 * find_part_source: one calls it directly, the other passes it on as a callback, so nested parts
 * are looked up by the same rule. Failures travel back as text in the std::expected result.
 */
#include "ui/assembly/core/assembly_models.h"

#include "document/undo.h"
#include "platform/user_files.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// A tab in any other mode is passed over even when its path matches, and the search goes on.
bool shows_part(EditorMode mode) {
    return mode == EditorMode::Part || mode == EditorMode::Sketch || mode == EditorMode::Sketch3d;
}

std::shared_ptr<GeometryKernel> kernel_of(const AppState& app) { return ConstAssemblyContext{app}.services.kernel; }

}  // namespace

std::expected<PartSource, std::string> find_part_source(const AppState& app, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        // The active tab is read through active_session() rather than its slot in `tabs`; the null
        // check below covers slots that hold no session.
        const DocumentSession* session = i == app.active_tab ? &app.active_session() : app.tabs[i].get();
        if (!session || !shows_part(session->editor_mode) || !session->file_path) continue;
        if (!paths_equal(*session->file_path, path)) continue;
        // The snapshot is taken from the live part, so unsaved edits are included; the session id
        // and revision record which state it came from.
        return PartSource{snapshot_rebuild_request(session->part),
                          OpenSessionSource{session->id, session->part_history().current_revision}};
    }
    return read_part_source(path);
}

std::expected<ComponentModel, std::string> rebuild_assembly_part(const AppState& app, const std::filesystem::path& path,
                                                                 const FeatureBuilder& builder,
                                                                 const std::optional<std::string>& configuration) {
    auto part = find_part_source(app, path);
    if (!part) return std::unexpected(std::move(part.error()));
    return rebuild_part_model(std::move(*part), path, kernel_of(app), builder, configuration);
}

std::expected<ComponentModel, std::string> load_nested_subassemblies(const AppState& app,
                                                                     const std::filesystem::path& path,
                                                                     const FeatureBuilder& builder,
                                                                     std::vector<std::filesystem::path>& stack,
                                                                     const std::optional<std::string>& configuration) {
    // The callback holds `app` by reference, so `sources` must not outlive this call.
    const ComponentModelSources sources{
        kernel_of(app), builder, assembly_tab_state(app.active_session()).component_model_cache,
        [&app](const std::filesystem::path& part) { return find_part_source(app, part); }};
    return load_component_model(sources, path, stack, configuration);
}

}  // namespace cad::ui
