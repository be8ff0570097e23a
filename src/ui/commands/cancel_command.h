#pragma once
// What Escape ends, and the selection's reset. Escape walks a fixed order of the interaction
// states, innermost first, and cancels the first one it finds; an outer state is only cancelled
// once no inner one is active.
//
// UI thread only.

#include <optional>
#include <string>

namespace cad::ui {

struct AppState;

// Escape: the first active interaction state is cancelled, else, with no page open, a running
// rebuild is stopped, else the feature command closes.
void cancel_active_command(AppState& app);

}  // namespace cad::ui
