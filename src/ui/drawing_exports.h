#pragma once
// The drawing exports: Export Sheet PDF and Export Drawing DXF ask for the file and write the
// drawing of the active tab (its active sheet in drawing mode, the model's drawing from a model
// tab); the two writers take a chosen path and report on the status line ("Exported sheet {}",
// "Exported drawing {}", or the failure).
//
// UI thread, on the live tab.

#include <filesystem>

namespace cad::ui {

struct AppState;

void cmd_export_sheet_pdf(AppState& state);
void cmd_export_drawing_dxf(AppState& state);
void render_drawing_pdf(AppState& state, const std::filesystem::path& path);
void render_drawing_dxf(AppState& state, const std::filesystem::path& path);

}  // namespace cad::ui
