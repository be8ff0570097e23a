#pragma once
// The plainest facts of the application state that every wing asks: which editor mode is active,
// whether the part shows as its flat pattern, whether the Sheet Metal Tables window may open. Pure
// reads; UI thread.

namespace cad::ui {

struct AppState;

// The part is shown as its flat pattern (the user turned Flat Pattern on).
bool flat_pattern_shown(const DocumentSession& state);
bool in_sketch_mode(const AppState& state);
bool in_assembly_mode(const AppState& state);
// Part mode on a sheet-metal part.
bool can_open_sheet_metal_tables(const AppState& state);

}  // namespace cad::ui
