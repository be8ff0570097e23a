/*
 * Runs the interference check and the clearance measurement on the loaded components, keeps their
 * outcome in the tab state and turns an interference result into a component selection. Both
 * commands refuse while the assembly has pending changes or an edit is in progress, and leave a
 * message in place of numbers. The clearance measurement also receives the stored interference
 * check. Results name instances, so the check's instance table must translate them to components
 * before anything can be selected.
 */
#include "ui/assembly/interference_commands.h"

#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/assembly_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/placement.h"
#include "cad_core/format.h"
#include "document/undo.h"
#include "features/eval_utils.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr std::string_view kBusyInterference = "Check incomplete: finish the active edit and Rebuild, then check again";
constexpr std::string_view kBusyClearance = "Clearance unavailable: finish the active edit and Rebuild first";

}  // namespace

// ---- stand-ins -----------------------------------------------------------------------------------

bool assembly_dialog_open(const DocumentSession& session) {
    // The mate editor is not counted here; assembly_edit_in_progress tests it separately.
    const AssemblyWindowsState& windows = assembly_tab_state(session).assembly_windows_state;
    return windows.pattern_dialog.open || windows.explode_editor.open;
}

// Any one of these activities is enough to block both the check and the measurement, so a new kind
// of edit that must block them belongs in this condition.
bool assembly_edit_in_progress(const DocumentSession& session) {
    const ComponentSessionState& components = component_session(session);
    return components.appearance_preview || components.placing_part || component_move_in_progress(session) ||
           assembly_tab_state(session).mate_editor.open || assembly_dialog_open(session);
}

// ---- Check Interference --------------------------------------------------------------------------

void cmd_check_interferences(AssemblyContext context) {
    InterferenceCheck& check = assembly_tab_state(context.session).interference;
    if (assembly_tab_state(context.session).assembly_changed || assembly_edit_in_progress(context.session)) {
        // The whole record is reset before the message is set, so results and the instance table
        // of an earlier check cannot remain beside it and be selected.
        check = InterferenceCheck{};
        check.report = std::string(kBusyInterference);
        return;
    }
    check = check_assembly_interference(loaded_components(context.session),
                                        assembly_tab_state(context.session).component_errors, context.kernel());
    // Set after the assignment above, which replaces the entire record and would overwrite an
    // earlier value. It ties the results to the history revision they were computed at.
    check.revision = context.session.assembly_history().current_revision;
}

// ---- Measure Clearance ---------------------------------------------------------------------------

void measure_clearance(AssemblyContext context, std::span<const ComponentId> selected) {
    // Both are cleared before any test, so every refusal below leaves a text and no measurement,
    // never the numbers of an earlier pair.
    assembly_tab_state(context.session).clearance_result.reset();
    assembly_tab_state(context.session).clearance_text.reset();
    const auto fail = [&](std::string text) { assembly_tab_state(context.session).clearance_text = std::move(text); };
    // The count is tested before the busy state: with three components selected and the mate
    // editor open, the user reads about the selection, not about the active edit.
    if (selected.size() != 2) return fail("Select exactly two components");
    if (assembly_tab_state(context.session).assembly_changed || assembly_edit_in_progress(context.session))
        return fail(std::string(kBusyClearance));
    auto outcome = measure_component_clearance(
        loaded_components(context.session), assembly_tab_state(context.session).component_errors, context.kernel(),
        assembly_tab_state(context.session).interference, selected[0], selected[1]);
    if (!outcome) return fail(std::move(outcome.error()));
    assembly_tab_state(context.session).clearance_text = std::move(outcome->text);
    assembly_tab_state(context.session).clearance_result = outcome->measurement;
}

// ---- results and the selection ------------------------------------------------------------------

std::vector<ComponentId> instance_components(const std::map<ComponentId, ComponentId>& instance_table,
                                             std::span<const ComponentId> instances) {
    // Keeps the input's order and its duplicates but skips instances the table does not know, so
    // the output can be shorter than the input and its positions need not match.
    std::vector<ComponentId> components;
    components.reserve(instances.size());
    for (const ComponentId& instance : instances) {
        if (const auto it = instance_table.find(instance); it != instance_table.end()) components.push_back(it->second);
    }
    return components;
}

std::vector<ComponentId> interference_result_components(const DocumentSession& session, std::size_t index) {
    const InterferenceCheck& check = assembly_tab_state(session).interference;
    // An index beyond the current results, such as one kept from a longer list, gives an empty
    // answer rather than an invalid access.
    if (index >= check.results.size() || check.instance_table.empty()) return {};
    const Interference& result = check.results[index];
    const std::array<ComponentId, 2> sides{result.a, result.b};
    // With both sides mapped to component C the list is [C, C] and shrinks to [C]. There are at
    // most two entries, so equal ones are always adjacent and std::unique needs no sort first.
    std::vector<ComponentId> components = instance_components(check.instance_table, sides);
    // Two bodies of one component (a pattern against its seed, two bodies of a sub-assembly)
    // name it once.
    components.erase(std::unique(components.begin(), components.end()), components.end());
    return components;
}

void select_interference_result(AssemblyContext context, std::size_t index) {
    const std::vector<ComponentId> components = interference_result_components(context.session, index);
    // Leaves before touching anything, so a result that maps to no component keeps the current
    // selection and clearance measurement.
    if (components.empty()) return;
    // The first pick passes false and the later one true, so that the second component joins the
    // first instead of replacing it. The loop runs at most once.
    select_picked_component(context, components.front(), false);
    for (std::size_t i = 1; i < components.size(); ++i) select_picked_component(context, components[i], true);
    clear_clearance_measurement(context.session);
}

void measure_clearance_command(AssemblyContext context) {
    // The local vector owns the ids that measure_clearance sees through a span, so it has to
    // outlive that call.
    const std::vector<ComponentId> selected = selected_component_ids(context.session);
    measure_clearance(context, selected);
}

}  // namespace cad::ui
