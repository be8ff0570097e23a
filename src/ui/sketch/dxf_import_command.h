#pragma once
// File > Import DXF as Sketch: a DXF file's plain 2D geometry as a new sketch of the part on the
// XY plane, added in one undo step and opened for editing.

namespace cad::ui {

struct AppState;

void cmd_import_sketch_dxf(AppState& state);

}  // namespace cad::ui
