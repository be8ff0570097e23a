/*
 * Describes an open assembly as JSON, read from the session without changing it. qa_assembly_json
 * builds the whole state out of small helpers, one per component, mate, panel or form draft, and
 * qa_mate_entities_data lists the geometry of one component that mates can use. Both name
 * components by their instance label, so a label read from the state can be given back to look up
 * the entities, as long as no other component shares it. A part that cannot be described gets a
 * placeholder value or the id's text, so one stale reference does not end the report.
 */
#include "ui/qa/native_qa_assembly_report.h"

#include <fmt/format.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/assembly_edits.h"
#include "assembly/placement.h"
#include "document/undo.h"
#include "ui/assembly/assembly_panel.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/mates_list.h"
#include "ui/qa/native_qa_report.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The component's instance label, or its id's identifier text once it is gone.
std::string component_label(const DocumentSession& session, const ComponentId& id) {
    return component_instance_label(session.assembly(), id).value_or(id.debug());
}

// What the assembly panel lists: its heading, one tree row per component, the Mates section's
// title with one row per mate, and the lines of the last solve.
json::JsonValue panel_json(const DocumentSession& session) {
    json::JsonValue panel = json::JsonValue::object();
    // The model supplies the heading, pattern rows and mates title. The tree and the mate rows are
    // built from the assembly itself and follow its order.
    const AssemblyPanelModel model = assembly_panel_model(session);
    panel["heading"] = model.heading;
    json::JsonValue tree = json::JsonValue::array();
    for (const ComponentInstance& component : session.assembly().components)
        tree.push_back(component_label(session, component.id));
    panel["tree"] = std::move(tree);
    json::JsonValue patterns = json::JsonValue::array();
    for (const ComponentPatternRow& row : model.patterns) patterns.push_back(row.label);
    panel["patterns"] = std::move(patterns);
    panel["mates_title"] = model.mates_title;
    json::JsonValue mates = json::JsonValue::array();
    // Built once and shared by all rows, so the loop does not index the session again for each
    // mate.
    const MateTextIndex texts(session);
    for (const MateDef& mate : session.assembly().mates) {
        const MateRowText row = mate_row_text(texts, mate);
        json::JsonValue one = json::JsonValue::object();
        one["title"] = row.title;
        one["sides"] = row.sides;
        one["suppressed"] = row.suppressed;
        mates.push_back(std::move(one));
    }
    panel["mates"] = std::move(mates);
    // With no solve lines this stays an empty array, while diagnostics_text gives a sentence for
    // the same state.
    json::JsonValue solve = json::JsonValue::array();
    for (const MateSolveLine& line : mate_solve_lines(session)) solve.push_back(line.text);
    panel["solve"] = std::move(solve);
    return panel;
}

std::string_view entity_kind_name(MateEntityKind kind) {
    // The switch has no default, which lets a compiler that checks enum switches point out an
    // enumerator without a name. The return at the end is reached only by a value outside the
    // listed ones.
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
    // Any other leading text counts as a face, an empty signature included, so a new form of edge
    // or vertex key needs its own test here.
    if (signature.starts_with("line:") || signature.starts_with("circle-plane:")) return "edge";
    if (signature.starts_with("point:")) return "vertex";
    return "face";
}

json::JsonValue entity_json(const MateEntityGeometry& entity) {
    json::JsonValue out = json::JsonValue::object();
    // A cylinder's axis is the axis a mate on it uses.
    std::optional<MateAxis> axis = entity.axis;
    // The entity's own axis wins and the cylinder is only the fallback. The report thus fills
    // "axis" for a cylinder that carries none itself.
    if (!axis && entity.cylinder) axis = MateAxis{entity.cylinder->origin, entity.cylinder->axis};
    if (axis) {
        json::JsonValue a = json::JsonValue::object();
        a["dir"] = qa_point_json(axis->direction);
        a["origin"] = qa_point_json(axis->origin);
        out["axis"] = std::move(a);
    } else {
        // Geometry the entity lacks is written as null and not left out, so each entity has the
        // same set of keys.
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

json::JsonValue numbers_json(std::span<const double> numbers) {
    json::JsonValue out = json::JsonValue::array();
    for (const double n : numbers) out.push_back(json::float_value(n));
    return out;
}

json::JsonValue component_json(const DocumentSession& session, const ComponentInstance& component) {
    json::JsonValue out = json::JsonValue::object();
    out["fixed"] = component.fixed;
    out["id"] = component.id.debug();
    // Stays default-constructed when the tab has no meshes for the component or when
    // qa_mesh_bounds finds no box. The key is written in either case.
    json::JsonValue bounds;
    if (const auto meshes = assembly_tab_state(session).component_meshes.find(component.id);
        meshes != assembly_tab_state(session).component_meshes.end()) {
        std::vector<std::shared_ptr<const BodyMesh>> shown;
        shown.reserve(meshes->second.size());
        // Copies shared pointers, not mesh data. The component's placement is not applied, so the
        // box is in the coordinates of the meshes, and the translation and rotation below are
        // needed to place it.
        for (const ComponentMesh& mesh : meshes->second) shown.push_back(mesh.mesh);
        if (const auto box = qa_mesh_bounds(shown)) bounds = qa_bounds_json(box->first, box->second);
    }
    out["local_bounds_mm"] = std::move(bounds);
    out["name"] = component_label(session, component.id);
    const Quat& q = component.transform.rotation;
    // The angles come from a normalized copy, while rotation_xyzw shows the stored numbers. A
    // stored (0, 0, 0, 2) is normalized to (0, 0, 0, 1), which is no rotation, yet is reported
    // with its 2.
    out["rotation_xyz_deg"] = qa_point_json(quaternion_to_euler_deg(normalized_quaternion(q)));
    out["rotation_xyzw"] = numbers_json(q);
    out["suppressed"] = component.suppressed;
    out["translation"] = qa_point_json(component.transform.translation);
    out["visible"] = component.visible;
    return out;
}

json::JsonValue mate_json(const MateDef& mate) {
    json::JsonValue out = json::JsonValue::object();
    // A conversion that yields nothing leaves a default value in the member, and the rest of the
    // mate is still reported. The kind below is handled alike.
    auto alignment = mate_alignment_to_json(mate.alignment);
    out["alignment"] = alignment ? std::move(*alignment) : json::JsonValue();
    out["id"] = mate.id.debug();
    auto kind = mate_kind_to_json(mate.kind);
    out["kind"] = kind ? std::move(*kind) : json::JsonValue();
    out["name"] = mate.name;
    out["suppressed"] = mate.suppressed;
    json::JsonValue value;
    // The kind holds one alternative at a time, so at most one of these two tests assigns. A
    // distance of 12.5 gives 12.5, and kinds other than distance and angle leave the value unset.
    if (const auto* distance = std::get_if<mate_kind::Distance>(&mate.kind)) value = json::float_value(distance->value);
    if (const auto* angle = std::get_if<mate_kind::Angle>(&mate.kind)) value = json::float_value(angle->value);
    out["value"] = std::move(value);
    return out;
}

// The mates panel's solve lines, one a line; "No active mates." before any solve.
std::string diagnostics_text(const DocumentSession& session) {
    const std::vector<MateSolveLine> lines = mate_solve_lines(session);
    if (lines.empty()) return "No active mates.";
    std::string out = lines.front().text;
    // The break goes in front of each later line, so the text has none at its end: lines A and B
    // give A, a break, B. The caller has already ruled out an empty list, without which front()
    // would be undefined.
    for (std::size_t i = 1; i < lines.size(); ++i) out += "\n" + lines[i].text;
    return out;
}

json::JsonValue mate_draft_json(ConstAssemblyContext context) {
    const MateEditorState& d = assembly_tab_state(context.session).mate_editor;
    // A closed form has no draft, whatever its fields still hold from earlier use.
    if (!d.open) return nullptr;
    json::JsonValue out = json::JsonValue::object();
    const auto side = [&](const std::optional<ComponentId>& component, const std::optional<EntityRef>& entity) {
        // Component and entity are passed together because either may be unset. A side for which
        // the lookup gives no text becomes null.
        const std::optional<std::string> text = mate_component_lookup(context.session, component, entity);
        return text ? json::JsonValue(*text) : json::JsonValue(nullptr);
    };
    out["a"] = side(d.component_a, d.entity_a);
    out["b"] = side(d.component_b, d.entity_b);
    auto kind = mate_kind_to_json(d.kind);
    out["kind"] = kind ? std::move(*kind) : json::JsonValue();
    // Tells a kind that was chosen from one the form merely holds, which the kind alone cannot
    // show.
    out["kind_explicit"] = d.kind_chosen;
    out["pick_filter"] = std::string(pick_filter_name(context.pick_filter));
    return out;
}

// An interference hit's side: the component's instance label; a pattern instance or a body
// inside a sub-assembly by the name the check's panel row gives it; the owner's identifier text
// when nothing of the assembly carries it any more.
std::string hit_label(const DocumentSession& session, const ComponentId& owner) {
    // The order matters: a component of the assembly itself keeps its plain label, and the owners
    // recorded by the check are consulted only when there is none.
    if (auto label = component_instance_label(session.assembly(), owner)) return *std::move(label);
    const InterferenceCheck& check = assembly_tab_state(session).interference;
    // These owner sets sit in the same interference state as the reported hits, so they are the
    // ones to ask about a hit's owner.
    if (check.nested_owners.contains(owner) || check.pattern_owners.contains(owner))
        return component_pattern_label(session, owner);
    return owner.debug();
}

}  // namespace

std::expected<json::JsonValue, std::string> qa_mate_entities_data(const DocumentSession& session,
                                                                  std::string_view component) {
    const std::vector<ComponentInstance>& components = session.assembly().components;
    const ComponentInstance* match = nullptr;
    std::size_t matches = 0;
    for (const ComponentInstance& one : components) {
        // A component without a label compares unequal to any text and is skipped, even when the
        // requested name is empty.
        if (component_instance_label(session.assembly(), one.id) != component) continue;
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
    // With several matches the pointer holds merely the last one, so the count has to be checked
    // before it is used.
    if (matches > 1)
        return std::unexpected(fmt::format("component name {} is ambiguous ({} components)", component, matches));
    json::JsonValue out = json::JsonValue::object();
    out["component"] = std::string(component);
    out["component_id"] = match->id.debug();
    json::JsonValue entities = json::JsonValue::array();
    // The pointer leads into the session's own component list, which stays unchanged during this
    // call.
    for (const MateEntityGeometry& entity : component_mate_entities(session, *match))
        entities.push_back(entity_json(entity));
    out["entities"] = std::move(entities);
    return out;
}

json::JsonValue qa_assembly_json(ConstAssemblyContext context) {
    // Tested before anything else is read, so the helpers below run only in assembly mode.
    if (context.session.editor_mode != EditorMode::Assembly) return nullptr;
    json::JsonValue out = json::JsonValue::object();

    json::JsonValue components = json::JsonValue::array();
    for (const ComponentInstance& component : context.session.assembly().components)
        components.push_back(component_json(context.session, component));
    out["components"] = std::move(components);
    out["diagnostics"] = diagnostics_text(context.session);

    json::JsonValue errors = json::JsonValue::array();
    for (const ComponentError& error : assembly_tab_state(context.session).component_errors)
        errors.push_back(fmt::format("{}: {}", component_label(context.session, error.component), error.message));
    out["errors"] = std::move(errors);

    json::JsonValue selected = json::JsonValue::array();
    std::string previous;
    bool first = true;
    for (const ComponentId& id : selected_component_ids(context.session)) {
        std::string label = component_label(context.session, id);
        // Only neighbours with equal labels are merged: A, A, B, A becomes A, B, A. The flag keeps
        // an empty first label from being taken as a repeat of the initially empty text.
        if (!first && label == previous) continue;
        // The label is copied here and moved on the next step; the other way round an emptied
        // string would be reported.
        selected.push_back(label);
        previous = std::move(label);
        first = false;
    }
    out["selected"] = std::move(selected);

    out["panel"] = panel_json(context.session);

    // The last interference check: one hit per pair of intersecting components.
    json::JsonValue interference = json::JsonValue::object();
    json::JsonValue hits = json::JsonValue::array();
    for (const Interference& hit : assembly_tab_state(context.session).interference.results) {
        json::JsonValue one = json::JsonValue::object();
        one["a"] = hit_label(context.session, hit.a);
        one["b"] = hit_label(context.session, hit.b);
        one["volume_mm3"] = json::float_value(hit.volume_mm3);
        hits.push_back(std::move(one));
    }
    // Reported beside the hits because an empty list alone does not tell whether the check is
    // marked complete.
    interference["complete"] = assembly_tab_state(context.session).interference.complete;
    interference["hits"] = std::move(hits);
    interference["status"] = assembly_tab_state(context.session).interference.report
                                 ? json::JsonValue(*assembly_tab_state(context.session).interference.report)
                                 : json::JsonValue(nullptr);
    out["interference"] = std::move(interference);
    out["mate_draft"] = mate_draft_json(context);
    // Reads the same flag as the draft above, so it is true exactly when mate_draft is not null.
    out["mate_form_open"] = assembly_tab_state(context.session).mate_editor.open;
    json::JsonValue mates = json::JsonValue::array();
    for (const MateDef& mate : context.session.assembly().mates) mates.push_back(mate_json(mate));
    out["mates"] = std::move(mates);

    const auto& entries = context.session.assembly_history().undo_entries;
    // The test for an empty history is required: back() on an empty container is undefined.
    out["undo_label"] = entries.empty() ? json::JsonValue() : json::JsonValue(entries.back().label);
    return out;
}

}  // namespace cad::ui
