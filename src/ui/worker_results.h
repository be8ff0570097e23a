#pragma once
// Applying what the active tab's worker sent back, once per frame.
//
// Every result that has arrived is taken without waiting and applied or discarded in arrival
// order. A result is applied only when it answers the newest request of its kind that is still
// wanted (its generation equals the requested one and is above the applied one); anything else
// is dropped, and the kernel shapes it carries go back to the kernel as it is dropped.

#include <optional>
#include <string>

#include "ui/app_state.h"

namespace cad::ui {

void apply_worker_results(AppState& state);

// The status line after an applied rebuild: "Rebuild errors — …" when it failed, else the
// summary "Rebuilt N feature(s) in T ms (R reused)" with any warnings; nothing when there is
// nothing to say (no errors, no warnings, and quiet or nothing rebuilt).
std::optional<std::string> rebuild_status_text(const AppState& state, const RebuildResult& result, bool quiet);

}  // namespace cad::ui
