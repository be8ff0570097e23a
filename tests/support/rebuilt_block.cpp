/*
 * Sets up an application state on the real kernel and polls its worker until the rebuild is done.
 * rebuilt_state opens the tab before calling settle, which looks at the active session.
 */
#include "support/rebuilt_block.h"

namespace cad::test {

ui::WorkerServices occt_services() {
    ui::WorkerServices services;
    services.kernel = new_occt_kernel();
    // Aliasing an empty shared_ptr gives a pointer that owns nothing, so dropping the services
    // does not delete the evaluator.
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    return services;
}

bool settle(ui::AppState& app) {
    // Bounds the wait to 60 seconds, so stuck work ends in false instead of a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        ui::request_background_rebuild(app);
        ui::apply_worker_results(app);
        // Results are applied before this check, so those arriving in this pass can already settle
        // it.
        if (!app.active_session().rebuild_pending && !app.active_session().rebuild_generations.outstanding() &&
            !app.active_session().lod_generations.outstanding() &&
            !app.active_session().preview_generations.outstanding()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::optional<ui::AppState> rebuilt_state(const std::filesystem::path& appdata, Document part) {
    std::optional<ui::AppState> state(ui::new_app_state(occt_services(), appdata.string()));
    ui::push_session_tab(*state, std::move(part), ui::EditorMode::Part, std::nullopt, std::nullopt);
    if (!settle(*state)) return std::nullopt;
    return state;
}

}  // namespace cad::test
