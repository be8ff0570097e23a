#pragma once
// A block of the given size standing on the top plane, and an application state whose worker
// has rebuilt a part with the real OpenCASCADE kernel and the feature evaluator. In the
// interface's support library (cad_test_support_ui): only the tests that link the interface use it.
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "document/history.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "support/block_feature.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"
#include "ui/state/worker_results.h"

namespace cad::test {

ui::WorkerServices occt_services();

// Runs the tab's background work until nothing is pending or in flight.
bool settle(ui::AppState& app);

// A state with `part` open in its own tab and rebuilt; none when the worker did not settle.
std::optional<ui::AppState> rebuilt_state(const std::filesystem::path& appdata, Document part);

}  // namespace cad::test
