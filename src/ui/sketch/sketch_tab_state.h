#pragma once
// What the sketch wing keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h):
// only this wing and those above it read it. Parked and dropped with its tab.

#include <memory>
#include <optional>

#include "ui/sketch/core/dxf_import_state.h"
#include "ui/sketch/core/sketch_entry_session.h"
#include "ui/sketch/core/sketch_modify_state.h"
#include "ui/sketch/core/sketch_relations_panel_state.h"
#include "ui/sketch/sketch3d_state.h"
#include "ui/sketch/sketch_context_toolbar_state.h"
#include "ui/sketch/sketch_dimension_state.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/sketch/sketch_mode_state.h"

namespace cad::ui {

struct DocumentSession;

struct SketchTabState {
    // ---- the New Sketch on Offset Plane window (sketch_live_tab_state.h)
    SketchLiveTabState live;

    // ---- the tool, its input under way, the options, hover, selection and live edits
    SketchModeState mode;

    // ---- entering and leaving a sketch: the projection to give back, the feature whose own
    // sketch is open, the sketch entering made
    SketchEntrySession entry;

    // Import DXF as Sketch while its file is read; none when no import runs.
    std::unique_ptr<PendingDxfImport> dxf_import;

    // ---- dimension placement, labels and the value editor
    DimensionUiState dimensions;

    // ---- relations and the relations panel
    RelationsPanelState relations;  // reselection, Fully Define preview, motions, row cache

    // ---- the modify tools and transform sessions
    ModifyToolState modify;

    // ---- the context toolbar
    std::optional<ContextToolbarCache> context_toolbar;

    // ---- 3D sketches
    Sketch3dModeState sketch3d;
};

SketchTabState& sketch_tab_state(DocumentSession& session);
const SketchTabState& sketch_tab_state(const DocumentSession& session);

}  // namespace cad::ui
