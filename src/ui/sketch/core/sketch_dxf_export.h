#pragma once
// File > Export Sketch as DXF: which sketch of the active part the export writes, and the
// command that asks for the file and writes it. The command never changes the document.
// UI thread.

#include <optional>

#include "cad_core/ids.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;  // ui/state/document_session.h

// The sketch an export would write: in sketch mode the sketch being edited, else the first
// sketch in the selection (in selection order); in both cases only a sketch the part still has.
// None: nothing to export. The registry's availability rule of the command.
std::optional<SketchId> check_sketch_dxf_export(const DocumentSession& session);

// Refuses with "Selected sketch is unavailable" when the first selected item is a sketch the
// part no longer has, and with "Select or activate a sketch to export" when there is nothing to
// export; otherwise asks for the file ("{sketch name}.dxf" proposed) and writes it: "Exported
// {path}" or "DXF export failed: {error}". A cancelled dialog changes nothing.
void cmd_export_sketch_dxf(AppState& app);

}  // namespace cad::ui
