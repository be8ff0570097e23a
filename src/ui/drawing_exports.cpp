/*
 * Answers each export command and each writer with a fixed message on the status line. The state's
 * status text is all that changes; the path parameters are unnamed because they are not read.
 */
#include "ui/drawing_exports.h"

#include "ui/app_state.h"

namespace cad::ui {

// TODO(drawing exports): write the drawing.
void cmd_export_sheet_pdf(AppState& state) { state.status_text = "Export PDF is not available in this version"; }
void cmd_export_drawing_dxf(AppState& state) { state.status_text = "Export DXF is not available in this version"; }
void render_drawing_pdf(AppState& state, const std::filesystem::path&) {
    state.status_text = "Export PDF is not available in this version";
}
void render_drawing_dxf(AppState& state, const std::filesystem::path&) {
    state.status_text = "Export DXF is not available in this version";
}

}  // namespace cad::ui
