#pragma once
// What assembly mode remembers between frames for one tab and what the view, the part wing and
// this floor read of it too: the models behind the assembly's components with the meshes they
// draw and the errors of the last refresh, the mates being set up, the selected and hovered
// components, the assembly checks, a part edited in context and what mates can attach to. The
// task panel, its windows and the component drags are the assembly wing's own, in its slot of the
// tab (ui/assembly/assembly_tab_state.h). The assembly itself and its history are the session's
// documents (document_session.h); the session holds this state through a pointer, never null, so
// that only the units that work in assembly mode include this header. UI thread only.

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "ui/state/assembly_check_state.h"
#include "ui/state/mate_editor_state.h"

namespace cad::ui {

struct AssemblyModeState {
    // What the assembly shows, derived from it by the refresh (assembly_refresh.h): the models
    // of its direct components, the meshes drawn per component and the last refresh's errors.
    // Parked with the tab; dropping the tab gives the models' kernel shapes back.
    ComponentModelCache component_model_cache;
    std::unordered_map<ComponentId, std::vector<ComponentMesh>> component_meshes;
    std::vector<ComponentError> component_errors;
    bool assembly_changed = false;               // refresh on the next frame
    bool assembly_refresh_after_switch = false;  // that refresh ends with the full one
    bool mate_status_check_pending = false;
    // When the part files were last looked at for changes on disk, and the missing ones already
    // said so on the status line (said again only once they came back and went again).
    std::chrono::steady_clock::time_point sources_looked_at{};
    std::set<std::filesystem::path> sources_said_missing;
    // The mates being set up (mate_commands.h, mate_picks.h): the editor's draft, its last
    // refusal, the report of the last solve a mate command ran, and the picks the view collected
    // before the Mate command opened the editor.
    MateEditorState mate_editor;
    std::optional<MateRejection> mate_rejection;
    std::optional<AssemblySolveReport> mate_solve_report;
    std::vector<MateSide> mate_entity_picks;
    // The primary selected component and the others selected with it, whether finishing a move
    // re-solves the mates. The moves and drags in progress are the assembly wing's own
    // (`assembly_tab_state`, ui/assembly/assembly_tab_state.h), with its panels and windows.
    std::optional<ComponentId> selected_component;
    std::set<ComponentId> selected_components;
    bool solve_after_edit = false;
    // The assembly checks (interference_commands.h) and a part edited in context
    // (edit_in_context.h).
    InterferenceCheck interference;
    std::optional<ClearanceMeasurement> clearance_result;
    std::optional<std::string> clearance_text;
    std::optional<InContextEdit> in_context_edit;
    // What mates can attach to (assembly_mate_candidates.h): per component, per pattern instance
    // (by its packed id) and for the assembly origin.
    std::unordered_map<ComponentId, std::vector<MateEntityGeometry>> mate_candidates;
    // The component under the pointer in assembly mode (assembly_selection.h).
    std::optional<ComponentId> hovered_component;
};

}  // namespace cad::ui
