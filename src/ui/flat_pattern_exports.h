#pragma once
// The flat-pattern exports of a sheet-metal part: the bare unfolded sheet as DXF for cutting,
// or a titled flat-pattern sheet with its notes and title block as DXF or PDF. The outcome is
// the status line.
//
// UI thread, on the live tab.

#include <filesystem>

namespace cad::ui {

struct AppState;

void cmd_export_flat_pattern_dxf(AppState& state);
void cmd_export_flat_pattern_sheet(AppState& state);
void write_flat_pattern_dxf(AppState& state, const std::filesystem::path& path);

}  // namespace cad::ui
