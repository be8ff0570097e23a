#pragma once
// What the sketch wing keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h):
// only this wing reads it. Parked and dropped with its tab.

#include <memory>

#include "ui/sketch/dxf_import_state.h"

namespace cad::ui {

struct DocumentSession;

struct SketchTabState {
    // Import DXF as Sketch while its file is read; none when no import runs.
    std::unique_ptr<PendingDxfImport> dxf_import;
};

SketchTabState& sketch_tab_state(DocumentSession& session);
const SketchTabState& sketch_tab_state(const DocumentSession& session);

}  // namespace cad::ui
