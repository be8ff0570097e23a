#pragma once
// What the assembly wing keeps for one tab, in the tab's slot for the wing (ui/state/wing_slot.h):
// only this wing, and the wings above it, read it. Parked and dropped with its tab. What the view,
// the part wing and the state floor need of it they ask through the session services this wing
// answers: the part edited in context and the components drawn around it (ui/state/tab_in_context.h),
// the tab coming back and a new configuration begun (ui/state/session_services.h).

#include <chrono>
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
#include "assembly/interference_check.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "assembly/solver_model.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/undo.h"
#include "geometry/kernel_values.h"
#include "ui/assembly/core/assembly_panel_state.h"
#include "ui/assembly/core/assembly_windows_state.h"
#include "ui/assembly/core/component_drag_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/core/display_states_panel_state.h"
#include "ui/assembly/core/interference_state.h"
#include "ui/assembly/core/mate_editor_state.h"

namespace cad::ui {

struct DocumentSession;

// The last refused Apply: the draft as it was, the solve that refused it and the mate's name.
struct MateRejection {
    MateEditorState editor;
    AssemblySolveReport report;
    std::string mate_name;
};

// A component's part being edited inside the assembly's tab: what the tab set aside for it
// (edit_in_context.h).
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

struct AssemblyTabState {
    // What the assembly shows, derived from it by the refresh (assembly_refresh.h): the models
    // of its direct components, the meshes drawn per component and the last refresh's errors.
    // Dropping the tab gives the models' kernel shapes back.
    ComponentModelCache component_model_cache;
    std::unordered_map<ComponentId, std::vector<ComponentMesh>> component_meshes;
    std::vector<ComponentError> component_errors;
    bool assembly_changed = false;  // refresh on the next frame
    // The tab came back: its next refresh ends with the full one (its parts may have changed).
    bool assembly_refresh_after_switch = false;
    // Isolate mode: only these are drawn. None: no isolation.
    std::optional<std::set<ComponentId>> isolated_components;
    // A part edited in context (edit_in_context.h).
    std::optional<InContextEdit> in_context_edit;
    // The task panel's name for a new configuration.
    std::string configuration_name_input;
    bool mate_status_check_pending = false;
    // When the part files were last looked at for changes on disk, and the missing ones already
    // said so on the status line (said again only once they came back and went again).
    std::chrono::steady_clock::time_point sources_looked_at{};
    std::set<std::filesystem::path> sources_said_missing;
    // The part files that were not on disk when the last refresh tried to load them: one that is
    // there again is loaded at the next look, without waiting for a Rebuild.
    std::set<std::filesystem::path> sources_absent_at_load;
    // The mate being set up (mate_commands.h, mate_picks.h), what mates can attach to
    // (assembly_mate_candidates.h: per component, per pattern instance by its packed id, and for
    // the assembly origin), the editor's last refusal, the report of the last solve a mate command
    // ran, and the picks the view collected before the Mate command opened the editor.
    MateEditorState mate_editor;
    std::unordered_map<ComponentId, std::vector<MateEntityGeometry>> mate_candidates;
    std::optional<MateRejection> mate_rejection;
    std::optional<AssemblySolveReport> mate_solve_report;
    std::vector<MateSide> mate_entity_picks;
    // The primary selected component and the others selected with it, whether finishing a move
    // re-solves the mates, and the component under the pointer (assembly_selection.h).
    std::optional<ComponentId> selected_component;
    std::set<ComponentId> selected_components;
    bool solve_after_edit = false;
    std::optional<ComponentId> hovered_component;
    // The last interference check and clearance measurement (interference_commands.h), and the
    // clearance's text.
    InterferenceCheck interference;
    std::optional<ClearanceMeasurement> clearance_result;
    std::optional<std::string> clearance_text;
    // The component records: the live mate preview, insertion, colour previews, the panel's names,
    // the way back after Open Part (component_state.h).
    ComponentSessionState components;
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
