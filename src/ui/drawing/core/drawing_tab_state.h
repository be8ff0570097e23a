#pragma once
// What the drawing wing keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h):
// the drawing the tab edits and the one Return to Model set aside. Only this wing and the wings
// above it read it; what the state floor and the lower wings ask of the tab's drawing they ask
// through the session services this wing installs (ui/state/tab_drawing.h). Parked and dropped
// with its tab.

#include <memory>

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

struct DocumentSession;
struct TabDrawingFacts;  // ui/state/tab_drawing.h

struct DrawingTabState {
    // The drawing the tab edits, with its working copy of the active sheet, its undo history, the
    // canvas view and the tools. Replaced when a drawing is opened, restored or generated; a tab
    // that never held one holds an empty drawing.
    DrawingModeState mode = default_drawing_mode_state();
    // The drawing Return to Model set aside, if any; the model's next New Drawing takes it back.
    std::unique_ptr<DrawingModeState> stashed;
};

DrawingTabState& drawing_tab_state(DocumentSession& session);
const DrawingTabState& drawing_tab_state(const DocumentSession& session);
// The tab's drawing, `drawing_tab_state(session).mode`.
DrawingModeState& drawing_mode_state(DocumentSession& session);
const DrawingModeState& drawing_mode_state(const DocumentSession& session);

// What the lower floors read of the tab's drawing (the session services' answer).
TabDrawingFacts tab_drawing_facts(const DocumentSession& session);

}  // namespace cad::ui
