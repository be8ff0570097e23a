/*
 * Each export command here only replaces the status line of the state it is given: no file is
 * written, and the path handed to the DXF writer goes unread.
 */
#include "ui/flat_pattern_exports.h"

#include "ui/app_state.h"

namespace cad::ui {

// TODO(flat-pattern exports): write the unfolded sheet.
void cmd_export_flat_pattern_dxf(AppState& state) {
    state.status_text = "Export Flat Pattern DXF is not available in this version";
}
void cmd_export_flat_pattern_sheet(AppState& state) {
    state.status_text = "Export Flat Pattern Sheet is not available in this version";
}
void write_flat_pattern_dxf(AppState& state, const std::filesystem::path&) {
    state.status_text = "Export Flat Pattern DXF is not available in this version";
}

}  // namespace cad::ui
