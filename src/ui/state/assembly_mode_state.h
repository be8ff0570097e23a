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

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assembly/component_models.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/undo.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

// A component's part being edited inside the assembly's tab: what the tab set aside for it.
struct InContextEdit {
    Document host_part;
    std::string component_label;
    std::filesystem::path part_path;  // absolute and normalised
    PartUndoStack host_undo;
    std::vector<ComponentId> sibling_instances;
    std::optional<std::string> component_configuration;
    std::optional<std::string> part_configuration;  // active in the file when it was loaded
    std::map<std::pair<ComponentId, UuidBytes>, UuidBytes> sibling_body_ids;
    ComponentId component_id;
    Matrix4 placement;  // the component's transform with its exploded offset added
    std::uint64_t host_saved_revision = 0;
    bool prompt_open = false;
    bool part_saved = false;
};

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
