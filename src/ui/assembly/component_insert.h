#pragma once
// Bringing parts into the active assembly and moving between an assembly and a component's
// part: Insert Component (the open dialog, then placement clicks), the insertion itself shared
// with the clicks, toolbox fasteners and New Part, Open Part and Return to Assembly. The
// command executor, the assembly panel and the viewport's click call these on the
// user-interface thread; every change to the assembly is one undo step "insert component".

#include <filesystem>
#include <optional>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "viewport/camera.h"

namespace cad::ui {

// Insert Component: the open dialog offering "CAD Part or Assembly", "CAD Part" and "CAD
// Assembly", then place_inserted_component with the chosen file. A dialog that cannot be shown
// says so on the status line.
void cmd_insert_assembly_component(AppState& app);

// Arms placement of the file: "Click in the viewport to place {name} — Esc to cancel" ("… at
// the origin …" while the assembly is empty). The assembly's own file is refused with "An
// assembly cannot contain itself".
void place_inserted_component(AssemblyContext context, std::filesystem::path path);

// A click while placing: inserts one more copy at the clicked point (a world point in
// millimetres; none places it at the default placement). Without the panel's pin placing ends
// after the first copy; with it the status says how many were placed.
void place_pending_component(AssemblyContext context, const std::optional<Vec3>& point);

// Where a placement click lands when no model surface is under the pointer: on the plane
// through the camera's target, square to the view. `x`, `y` are pixels from the view's top-left.
Vec3 placement_point_in_view(const Camera& camera, double x, double y, double width, double height);
// The viewport's part of placing, once per frame in assembly mode: a click places a copy at
// `point` (the pick's surface point when the caller has one, else the view plane's point under
// the pointer); Escape ends placing with its report. True when the click was used.
bool viewport_placement_step(AssemblyContext context, bool clicked, bool escape, const std::optional<Vec3>& point);

// Esc or the end of placing: "Inserted {n} instance(s)" or "Insert Component cancelled".
void report_inserted_component(AssemblyContext context);

// One undo step "insert component" adding the file as a component named after its stem. The
// first component of an assembly is grounded at the origin wherever the click was; later ones
// go to the point. A path inside the saved assembly's folder is stored relative to it; others,
// and every path of an assembly never saved, as given. The new component is selected and
// shown even under isolation; "Inserted {label}".
ComponentId insert_component_file(AssemblyContext context, const std::filesystem::path& path,
                                  const std::optional<Vec3>& point);

// The panel's toolbox fastener: writes the fastener's part file into the toolbox folder of the
// assembly and inserts it. "Toolbox fasteners are available in an assembly" outside one;
// "Toolbox fastener failed: {}" when the file cannot be written.
void insert_toolbox_fastener(AssemblyContext context);

// Insert New Part: the save dialog proposing "Part1.cadpart", then create_part_component.
std::optional<ComponentId> cmd_new_part_component(AppState& app);
// Writes a new empty part at the path (extension "cadpart" added when missing) and inserts it:
// "Created {name} — open it to start modeling". Never overwrites: "{path} already exists — New
// Part needs a fresh file name"; a write failure says "New Part failed: {}".
std::optional<ComponentId> create_part_component(AppState& app, std::filesystem::path path);

// Open Part: opens the component's file in a tab (or activates the tab showing it) and records
// the way back. "File not found: {path}" when the resolved file is not there.
void cmd_open_component_part(AppState& app, const ComponentId& id);
// Return to Assembly: back to the recorded assembly tab, or its file reopened. "Switched to {}",
// "Assembly not found: {}", "The unsaved assembly this part came from was closed".
void cmd_return_to_assembly(AppState& app);
// The editor shows a part and a way back is recorded: a saved assembly, or the tab of an
// unsaved one other than the active tab.
bool return_target_available(const AppState& app);
// The display name of the open assembly the part being edited was opened from: the tab of the
// recorded way back (its file's stem when that tab is gone but the file is known), otherwise
// another tab editing this part's file in context. None when there is none.
std::optional<std::string> parent_assembly_name(const AppState& app);

// ---- saving an assembly into a folder ---------------------------------------------------------

// The assembly with its component paths re-expressed for a file at `target`, and the folders it
// was moved between. A path inside the new folder becomes relative to it, so fastener files and
// parts of an assembly never saved (stored as given) travel with the assembly from its first save.
struct RebasedAssembly {
    AssemblyDoc assembly;
    std::filesystem::path old_folder;
    std::filesystem::path new_folder;
};
// None when the save keeps the folder and no path changes.
std::optional<RebasedAssembly> rebase_assembly_for_save(const DocumentSession& session,
                                                        const std::filesystem::path& target);
// After the file was written: the live assembly and its recorded history take the new paths, and
// the models are looked up again under them.
void adopt_rebased_assembly(DocumentSession& session, RebasedAssembly rebased);

}  // namespace cad::ui
