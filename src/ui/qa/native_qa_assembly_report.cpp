#include "ui/qa/native_qa_assembly_report.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "assembly/assembly_edits.h"
#include "ui/state/app_state.h"
#include "ui/assembly/assembly_panel.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/mates_list.h"
#include "ui/qa/native_qa_report.h"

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

std::string_view entity_kind_name(MateEntityKind kind) {
    switch (kind) {
        case MateEntityKind::Plane: return "plane";
        case MateEntityKind::Axis: return "axis";
        case MateEntityKind::Cylinder: return "cylinder";
        case MateEntityKind::Point: return "point";
    }
    static_assert(static_cast<int>(MateEntityKind::Point) == 3, "a new entity kind needs its report name");
    return "plane";
}

// Edge and vertex entities are told apart from faces by their key's leading text alone.
std::string_view entity_source(std::string_view signature) {
    if (signature.starts_with("line:") || signature.starts_with("circle-plane:")) return "edge";
    if (signature.starts_with("point:")) return "vertex";
    return "face";
}

json::JsonValue entity_json(const MateEntityGeometry& entity) {
    json::JsonValue out = json::JsonValue::object();
    // A cylinder's axis is the axis a mate on it uses.
    std::optional<MateAxis> axis = entity.axis;
    if (!axis && entity.cylinder) axis = MateAxis{entity.cylinder->origin, entity.cylinder->axis};
    if (axis) {
        json::JsonValue a = json::JsonValue::object();
        a["dir"] = qa_point_json(axis->direction);
        a["origin"] = qa_point_json(axis->origin);
        out["axis"] = std::move(a);
    } else {
        out["axis"] = nullptr;
    }
    out["kind"] = std::string(entity_kind_name(entity.kind));
    out["name"] = entity.label;
    if (entity.plane) {
        json::JsonValue p = json::JsonValue::object();
        p["normal"] = qa_point_json(entity.plane->normal);
        p["origin"] = qa_point_json(entity.plane->origin);
        out["plane"] = std::move(p);
    } else {
        out["plane"] = nullptr;
    }
    out["point"] = entity.point ? qa_point_json(*entity.point) : json::JsonValue(nullptr);
    out["signature"] = entity.signature;
    out["source"] = std::string(entity_source(entity.signature));
    return out;
}

}  // namespace

std::expected<json::JsonValue, std::string> qa_mate_entities_data(const AppState& state, std::string_view component) {
    const std::vector<ComponentInstance>& components = state.assembly.components;
    const ComponentInstance* match = nullptr;
    std::size_t matches = 0;
    for (const ComponentInstance& one : components) {
        if (component_instance_label(state.assembly, one.id) != component) continue;
        match = &one;
        ++matches;
    }
    if (matches == 0) {
        // A bare name shared by several components is ambiguous, not missing.
        for (const ComponentInstance& one : components)
            if (one.name == component) ++matches;
        if (matches > 1)
            return std::unexpected(fmt::format("component name {} is ambiguous ({} components)", component, matches));
        return std::unexpected(fmt::format("no assembly component is named {}", component));
    }
    if (matches > 1)
        return std::unexpected(fmt::format("component name {} is ambiguous ({} components)", component, matches));
    json::JsonValue out = json::JsonValue::object();
    out["component"] = std::string(component);
    out["component_id"] = match->id.debug();
    json::JsonValue entities = json::JsonValue::array();
    for (const MateEntityGeometry& entity : component_mate_entities(state, *match))
        entities.push_back(entity_json(entity));
    out["entities"] = std::move(entities);
    return out;
}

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

    // The last interference check: one hit per pair of intersecting components.
    json::JsonValue interference = json::JsonValue::object();
    json::JsonValue hits = json::JsonValue::array();
    for (const Interference& hit : state.interference.results) {
        json::JsonValue one = json::JsonValue::object();
        one["a"] = component_label(state, hit.a);
        one["b"] = component_label(state, hit.b);
        one["volume_mm3"] = json::float_value(hit.volume_mm3);
        hits.push_back(std::move(one));
    }
    interference["complete"] = state.interference.complete;
    interference["hits"] = std::move(hits);
    interference["status"] =
        state.interference.report ? json::JsonValue(*state.interference.report) : json::JsonValue(nullptr);
    out["interference"] = std::move(interference);

    const auto& entries = state.assembly_history.undo_entries;
    out["undo_label"] = entries.empty() ? json::JsonValue() : json::JsonValue(entries.back().label);
    return out;
}

}  // namespace cad::ui
