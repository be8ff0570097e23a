/*
 * Builds the assembly part of a test-mode answer from the application state: component errors, the
 * labels of the selected components and the label of the newest undo entry. The state is only
 * read.
 */
#include "ui/native_qa_assembly_report.h"

#include <fmt/format.h>

#include <string>

#include "assembly/assembly_edits.h"
#include "ui/app_state.h"
#include "ui/assembly_selection.h"

namespace cad::ui {

namespace {

// The component's instance label, or its id's identifier text once it is gone.
std::string component_label(const AppState& state, const ComponentId& id) {
    return component_instance_label(state.assembly, id).value_or(id.debug());
}

}  // namespace

json::JsonValue qa_assembly_json(const AppState& state) {
    // Outside assembly mode the answer is a null value, not an object with empty lists.
    if (state.editor_mode != EditorMode::Assembly) return nullptr;
    json::JsonValue out = json::JsonValue::object();

    json::JsonValue errors = json::JsonValue::array();
    for (const ComponentError& error : state.component_errors)
        errors.push_back(fmt::format("{}: {}", component_label(state, error.component), error.message));
    out["errors"] = std::move(errors);

    json::JsonValue selected = json::JsonValue::array();
    std::string previous;
    bool first = true;
    for (const ComponentId& id : selected_component_ids(state)) {
        std::string label = component_label(state, id);
        // Only neighbours with equal labels are merged: A, A, B, A comes out as A, B, A. `first`
        // lets an empty first label through, which would otherwise equal the initial `previous`.
        if (!first && label == previous) continue;
        selected.push_back(label);
        previous = std::move(label);
        first = false;
    }
    out["selected"] = std::move(selected);

    const auto& entries = state.assembly_history.undo_entries;
    // back() is undefined on an empty list, hence the test first.
    out["undo_label"] = entries.empty() ? json::JsonValue() : json::JsonValue(entries.back().label);
    return out;
}

}  // namespace cad::ui
