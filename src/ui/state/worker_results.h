#pragma once
// Applying what the active tab's worker sent back, once per frame.
//
// Every result that has arrived is taken without waiting and applied or discarded in arrival
// order. A result is applied only when it answers the newest request of its kind that is still
// wanted (its generation equals the requested one and is above the applied one); anything else
// is dropped, and the kernel shapes it carries go back to the kernel as it is dropped.

#include "ui/state/app_state.h"

namespace cad::ui {

void apply_worker_results(AppState& app);

}  // namespace cad::ui
