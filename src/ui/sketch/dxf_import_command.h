#pragma once

#include "ui/state/sketch_context.h"
// File > Import DXF as Sketch: a DXF file's plain 2D geometry as a new sketch of the part on the
// XY plane, added in one undo step and opened for editing. The file is read on a thread of its
// own; the frame after the read adds the sketch.

namespace cad::ui {

struct AppState;

// Asks for the file and starts its read; one import at a time per tab.
void cmd_import_sketch_dxf(AppState& app);

// Once the read of the tab's import has ended (or, with `wait`, after waiting for it): the new
// sketch entered for editing with the status line of the import, or the status line of the
// failure. Whether an import ended here.
bool finish_dxf_import(SketchContext context, bool wait = false);

}  // namespace cad::ui
