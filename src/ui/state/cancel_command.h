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
void cancel_active_command(AppState& state);

// Drops the feature preview (a late result from the worker is then ignored), remembers the
// closed command's key and turns a "Preview unavailable…" status back to "Ready".
void close_feature_command(AppState& state);

// Empties the selection and the hover; "Selection cleared" and true when there was something.
bool clear_selection(AppState& state);

}  // namespace cad::ui
