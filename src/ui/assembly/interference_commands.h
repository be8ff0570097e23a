#pragma once
// The assembly's physical checks: Check Interference (which placed bodies overlap) and Measure
// Clearance (the closest distance between two selected components). Both turn components,
// their pattern instances and the bodies of nested sub-assemblies into world-placed kernel
// bodies through one collector, then hand them to the kernel; the outcome is text and records
// on the tab (assembly_tab_state.h), never a document edit or an undo step.
//
// UI thread only. The bodies' shapes belong to the component model cache; the shapes placed
// here for the clearance are released before each call returns.

#include <expected>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/interference.h"
#include "assembly/interference_bodies.h"
#include "assembly/interference_check.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "geometry/kernel.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// Check Interference: fills the tab's InterferenceCheck; the outcome is its `report`.
void cmd_check_interferences(AssemblyContext context);

// Measure Clearance between the two components of `selected`: sets `clearance_text` and, when
// it could be measured, `clearance_result`; the status line is left alone.
void measure_clearance(AssemblyContext context, std::span<const ComponentId> selected);

// For each instance in order, the component the check's instance table names for it; instances
// the table does not know are left out.
std::vector<ComponentId> instance_components(const std::map<ComponentId, ComponentId>& instance_table,
                                             std::span<const ComponentId> instances);
// The components of result `index` of the last check, each named once; none when there is no
// such result or the check left no instance table.
std::vector<ComponentId> interference_result_components(const DocumentSession& session, std::size_t index);
// A click on a result: its components become the selection, the first as the primary one, and
// the clearance shown for the old selection is dropped. Nothing when the result names no
// component.
void select_interference_result(AssemblyContext context, std::size_t index);

// The Measure Clearance command: measure_clearance between the selected components.
void measure_clearance_command(AssemblyContext context);

// The component pattern dialog or the exploded view editor is open over the assembly.
bool assembly_dialog_open(const DocumentSession& session);
// An assembly edit is under way (a move or drag of components, a part waiting for placement
// clicks, a colour being tried, the mate editor or a dialog of assembly_dialog_open): the checks
// and Rebuild refuse to look at a half-made assembly.
bool assembly_edit_in_progress(const DocumentSession& session);

}  // namespace cad::ui
