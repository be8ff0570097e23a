#pragma once
// A block of the given size standing on the top plane, and an application state whose worker
// has rebuilt a part with the real OpenCASCADE kernel and the feature evaluator. Header-only:
// the tests of the user interface and of the window include it; the support library itself does
// not link the interface.
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "document/history.h"
#include "support/block_feature.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"
#include "ui/state/worker_results.h"

namespace cad::test {

inline ui::WorkerServices occt_services() {
    ui::WorkerServices services;
    services.kernel = new_occt_kernel();
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    return services;
}

// Runs the tab's background work until nothing is pending or in flight.
inline bool settle(ui::AppState& state) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        ui::request_background_rebuild(state);
        ui::apply_worker_results(state);
        if (!state.rebuild_pending && !state.rebuild_generations.outstanding() &&
            !state.lod_generations.outstanding() && !state.preview_generations.outstanding()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A state with `part` open in its own tab and rebuilt; none when the worker did not settle.
inline std::optional<ui::AppState> rebuilt_state(const std::filesystem::path& appdata, Document part) {
    std::optional<ui::AppState> state(ui::new_app_state(occt_services(), appdata.string()));
    ui::push_session_tab(*state, std::move(part), ui::EditorMode::Part, std::nullopt, std::nullopt);
    if (!settle(*state)) return std::nullopt;
    return state;
}

}  // namespace cad::test
