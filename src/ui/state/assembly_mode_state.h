#pragma once
// What the view, the part wing and this floor read of assembly mode for one tab: the meshes drawn
// per component, the components isolated, a part edited in context, whether the tab's return asks
// for a refresh, and the panel's configuration name that the part wing's New Configuration
// empties. Everything else assembly mode keeps (the models behind the components, the selection,
// the mate editor with what mates can attach to and its solve reports, the interference check and
// the last clearance measurement, the task panel, its windows and the component drags) is the
// assembly wing's own, in its slot of the tab (ui/assembly/assembly_tab_state.h). The assembly
// itself and its history are the session's documents (document_session.h); the session holds this
// state through a pointer, never null, so that only the units that work in assembly mode include
// this header. UI thread only.

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembly/component_models.h"
#include "cad_core/ids.h"
#include "ui/state/assembly_check_state.h"

namespace cad::ui {

struct AssemblyModeState {
    // The meshes drawn per component, derived from the assembly by the refresh
    // (assembly_refresh.h). Parked with the tab.
    std::unordered_map<ComponentId, std::vector<ComponentMesh>> component_meshes;
    // The tab came back: its next refresh ends with the full one (its parts may have changed).
    bool assembly_refresh_after_switch = false;
    // Isolate mode: only these are drawn. None: no isolation.
    std::optional<std::set<ComponentId>> isolated_components;
    // A part edited in context (edit_in_context.h).
    std::optional<InContextEdit> in_context_edit;
    // The task panel's name for a new configuration.
    std::string configuration_name_input;
};

}  // namespace cad::ui
