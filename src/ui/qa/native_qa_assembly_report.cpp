#include "ui/qa/native_qa_assembly_report.h"

#include <fmt/format.h>

#include <string>

#include "assembly/assembly_edits.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_panel.h"
#include "ui/state/assembly_selection.h"
#include "ui/state/mate_texts.h"
#include "ui/assembly/mates_list.h"

namespace cad::ui {

namespace {

// The component's instance label, or its id's identifier text once it is gone.
std::string component_label(const AppState& state, const ComponentId& id) {
    return component_instance_label(state.assembly, id).value_or(id.debug());
}

// What the assembly panel lists: its heading, one tree row per component, the Mates section's
// title with one row per mate, and the lines of the last solve.
json::JsonValue panel_json(const AppState& state) {
    json::JsonValue panel = json::JsonValue::object();
    const AssemblyPanelModel model = assembly_panel_model(state);
    panel["heading"] = model.heading;
    json::JsonValue tree = json::JsonValue::array();
    for (const ComponentInstance& component : state.assembly.components)
        tree.push_back(component_label(state, component.id));
    panel["tree"] = std::move(tree);
    json::JsonValue patterns = json::JsonValue::array();
    for (const ComponentPatternRow& row : model.patterns) patterns.push_back(row.label);
    panel["patterns"] = std::move(patterns);
    panel["mates_title"] = model.mates_title;
    json::JsonValue mates = json::JsonValue::array();
    const MateTextIndex texts(state);
    for (const MateDef& mate : state.assembly.mates) {
        const MateRowText row = mate_row_text(texts, mate);
        json::JsonValue one = json::JsonValue::object();
        one["title"] = row.title;
        one["sides"] = row.sides;
        one["suppressed"] = row.suppressed;
        mates.push_back(std::move(one));
    }
    panel["mates"] = std::move(mates);
    json::JsonValue solve = json::JsonValue::array();
    for (const MateSolveLine& line : mate_solve_lines(state)) solve.push_back(line.text);
    panel["solve"] = std::move(solve);
    return panel;
}

}  // namespace

json::JsonValue qa_assembly_json(const AppState& state) {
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
        if (!first && label == previous) continue;
        selected.push_back(label);
        previous = std::move(label);
        first = false;
    }
    out["selected"] = std::move(selected);

    out["panel"] = panel_json(state);

    const auto& entries = state.assembly_history.undo_entries;
    out["undo_label"] = entries.empty() ? json::JsonValue() : json::JsonValue(entries.back().label);
    return out;
}

}  // namespace cad::ui
