#pragma once
// What the assembly wing keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h):
// only this wing, and the wings above it, read it. Parked and dropped with its tab. What the view,
// the part wing and the state floor read of assembly mode is AssemblyModeState
// (ui/state/assembly_mode_state.h).

#include "ui/assembly/assembly_panel_state.h"
#include "ui/assembly/assembly_windows_state.h"
#include "ui/assembly/component_drag_state.h"
#include "ui/assembly/display_states_panel_state.h"

namespace cad::ui {

struct DocumentSession;

struct AssemblyTabState {
    // The component moves and drags in progress (component_drag.h).
    ComponentDragSession component_drag;
    // What the assembly task panel and its windows keep between frames.
    AssemblyPanelState assembly_panel_state;
    DisplayStatesPanelState display_states_state;
    AssemblyWindowsState assembly_windows_state;
};

AssemblyTabState& assembly_tab_state(DocumentSession& session);
const AssemblyTabState& assembly_tab_state(const DocumentSession& session);

}  // namespace cad::ui
