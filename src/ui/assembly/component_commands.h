#pragma once
// The commands that change components of the active assembly: ground or release, suppress a
// mate, flexible sub-assemblies, delete, duplicate, rename, show and hide, suppress and
// unsuppress, isolate and exit isolate; and the small queries beside them (the selected ids, a
// component's visibility under isolation, whether it is a sub-assembly). The assembly panel,
// the context menus and the command executor call them on the user-interface thread.
//
// Each command records at most one undo step of the assembly's history (assembly_undo.h) and
// reports on the status line. A command that is refused or would change nothing records no
// step. Missing components are skipped without a word.

#include <optional>
#include <string>
#include <vector>

#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

// ---- seams to the parts of the assembly mode built elsewhere --------------------------------

// Solves the mates of `edited` and applies a solved result to it; none when it has no mates.
std::optional<AssemblySolveReport> solve_component_edit(DocumentSession& session, AssemblyDoc& edited);
// Forgets the last interference check (its report, hits, owners and completeness) and the
// clearance measurement after an edit that invalidates them.
void clear_assembly_measurements(DocumentSession& session);
// Forgets the clearance measurement alone: it was taken between the components selected then,
// and a new selection leaves its line and text naming the old pair. The interference check
// stays, since it describes the whole assembly, which a selection does not change.
void clear_clearance_measurement(DocumentSession& session);

// ---- queries --------------------------------------------------------------------------------

// The primary selected component first, then the others in identifier order.
std::vector<ComponentId> selected_component_ids(const DocumentSession& session);
// True without isolation, else whether the isolated set holds the id.
bool component_visible_under_isolation(const DocumentSession& session, const ComponentId& id);
// The component's file ends in ".cadasm", letter case ignored.
bool component_is_subassembly(const DocumentSession& session, const ComponentId& id);

// In which open tab the component's part is being edited, as the assembly panel shows it: the
// tab's file name (the kind of document when it has none) and whether that tab holds unsaved
// changes. None when the last refresh took the part from its file.
struct ComponentPartTab {
    std::string title;
    bool unsaved = false;
    friend bool operator==(const ComponentPartTab&, const ComponentPartTab&) = default;
};
std::optional<ComponentPartTab> component_part_tab(const AppState& app, const ComponentId& id);

// ---- re-solving state edits ------------------------------------------------------------------
// The edit runs on a copy that is solved and then committed as one step, even when the solve
// finds the mates inconsistent; an edit that changes nothing records nothing.

// "ground component": "Grounded component" / "Released component".
void ground_component(AssemblyContext context, const ComponentId& id, bool grounded);
// "suppress mate", no status.
void suppress_mate(AssemblyContext context, const MateId& id, bool suppressed);
// "set flexible subassembly": "Flexible subassembly enabled" / "Flexible subassembly disabled".
void set_flexible_subassembly(AssemblyContext context, const ComponentId& id, bool flexible);

// ---- component edits --------------------------------------------------------------------------

// "delete component(s)": "Deleted component" or "Deleted {n} components". The selection, hover
// and isolated set let go of the deleted ids; deleting the last isolated one ends Isolate mode.
void delete_components_command(AssemblyContext context, const std::vector<ComponentId>& ids);
// "duplicate component": a copy 50 mm further along x, selected; "Duplicated {name}".
void duplicate_component(AssemblyContext context, const ComponentId& id);
// "rename component": "Renamed component". The same name again records nothing.
void rename_component_command(AssemblyContext context, const ComponentId& id, std::string name);
// "show component" / "hide component" for the ids whose visibility differs, in the active
// display state when there is one. No status.
void cmd_show_hidden_components(DocumentSession& session, const std::vector<ComponentId>& ids, bool visible);
// Show Hidden Components: every hidden component of the assembly shown again.
void show_all_hidden_components(DocumentSession& session);
// "suppress component" (re-solved) or "unsuppress component" for the ids whose flag differs:
// "Suppressed component", "Suppressed {n} components", "Unsuppressed component",
// "Unsuppressed {n} components". Unsuppressing drops the mate report and rechecks the mates.
void suppress_component(AssemblyContext context, const std::vector<ComponentId>& ids, bool suppress);

// ---- isolation --------------------------------------------------------------------------------

// Isolates the selected components: "Isolated 1 component — Exit Isolate restores the view" or
// "Isolated {n} components — …". Nothing without a selection or outside assembly mode.
void cmd_isolate_components(AssemblyContext context);
// Shows every component again: "Exit Isolate — all components shown"; nothing (not even the
// status line) while nothing is isolated.
void cmd_exit_isolate(AssemblyContext context);

// ---- selection ---------------------------------------------------------------------------------

// After the assembly was replaced by an undo or redo: the selection, hover and isolated set
// let go of the components that no longer exist (an isolated set left empty ends isolation).
void drop_missing_component_picks(DocumentSession& session);
// The primary selection becomes `id` (or none); the others and the clearance measurement are
// dropped.
void select_component(AssemblyContext context, const std::optional<ComponentId>& id);

}  // namespace cad::ui
