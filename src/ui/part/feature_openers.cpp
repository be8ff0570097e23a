#include "ui/part/feature_openers.h"
#include "ui/part/sheet_metal_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_kind_traits.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/sheet_params.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "ui/part/create_page.h"
#include "ui/part/draft_planes.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_options.h"
#include "ui/part/feature_rows.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/part/pm_reference.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// A feature page, a feature edit, a profile command waiting for its sketch or a flange command
// waiting for its edge is open.
bool feature_activity_open(ConstPartContext state) {
    const PanelEditState& e = state.part_mode.panel_edit;
    return part_live_tab(state.session.wings).draft() || part_live_tab(state.session.wings).command() ||
           part_live_tab(state.session.wings).open_edit() || e.profile_step || e.edge_flange_waiting ||
           e.pending_sheet_metal;
}

// A selected item as an entry of a box of the definition being set up, checked as a pick into
// that box would be; none when the box refuses it.
std::optional<BoxItem> box_entry(const DocumentSession& state, FeatureDef& def, SelectionBox box,
                                 const SelectionItem& item) {
    auto entry = resolve_box_pick(state, BoxTarget{&def, std::nullopt}, box, item);
    return entry ? std::optional(std::move(*entry)) : std::nullopt;
}

void add_box_entry(ConstPartContext state, FeatureDef& def, SelectionBox box, const BoxItem& entry) {
    toggle_box_item(state, BoxTarget{&def, std::nullopt}, box, entry);
}

const std::vector<GeometryRef>* edge_list(const FeatureDef& def) {
    if (const auto* f = std::get_if<Fillet>(&def)) return &f->edges;
    if (const auto* c = std::get_if<Chamfer>(&def)) return &c->edges;
    return nullptr;
}

std::string upper_first(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The wall thickness behind the page's fixed face on the solid the feature would work on: at
// the edited feature's place in the history, or where a new feature would go. None while the
// face or its solid is not there to measure, so the parameters stay as they are.
std::optional<double> preview_convert_to_sheet_metal(ConstPartContext state, const FeatureDef& def,
                                                     const SheetParams&) {
    const GeometryRef* fixed_face = nullptr;
    if (const auto* insert = std::get_if<InsertBends>(&def)) fixed_face = &insert->fixed_face;
    if (const auto* convert = std::get_if<ConvertToSheetMetal>(&def)) fixed_face = &convert->fixed_face;
    if (!fixed_face || *fixed_face == GeometryRef{}) return std::nullopt;
    std::size_t position = insertion_index(state.session.part);
    if (part_live_tab(state.session.wings).open_edit() && !part_live_tab(state.session.wings).draft()) {
        const auto& features = state.session.part.features;
        const auto edited =
            std::ranges::find(features, part_live_tab(state.session.wings).open_edit()->feature, &FeatureNode::id);
        if (edited != features.end()) position = static_cast<std::size_t>(edited - features.begin());
    }
    auto thickness = insert_bends_thickness(state.session.part, state.session.rebuild_result().feature_results,
                                            position, *fixed_face);
    if (!thickness) return std::nullopt;
    return *thickness;
}

// Opens the page and points the later picks at `box`.
void open_page(PartContext state, FeatureDef def, std::string_view prefix, std::optional<SelectionBox> box) {
    open_feature_page(state, NewFeaturePage{.definition = std::move(def),
                                            .name = next_feature_name(state.session.part, prefix),
                                            .box = box,
                                            .origin = std::nullopt});
}

void prefill_sheet_metal_boxes(ConstPartContext state, FeatureDef& def, SelectionBox edge_box) {
    const auto [faces, others] = split_face_items(state.session.selection);
    if (!std::holds_alternative<Rip>(def)) {
        for (const SelectionItem& face : faces) {
            if (auto ref = box_entry(state.session, def, SelectionBox::FixedFace, face)) {
                add_box_entry(state, def, SelectionBox::FixedFace, *ref);
                break;
            }
        }
    }
    for (const SelectionItem& edge : others) {
        if (edge.kind != SelectionKind::Edge) continue;
        if (auto ref = box_entry(state.session, def, edge_box, edge)) add_box_entry(state, def, edge_box, *ref);
    }
}

void open_sheet_metal_page(PartContext state, FeatureDef def, std::string_view prefix, std::string_view title,
                           std::initializer_list<SelectionBox> boxes) {
    SelectionBox active = *boxes.begin();
    for (SelectionBox box : boxes) {
        if (selection_box_is_empty(def, box)) {
            active = box;
            break;
        }
    }
    const std::optional<std::string> prompt = missing_selection_prompt(def);
    open_page(state, std::move(def), prefix, active);
    sync_insert_bends_thickness(state);
    if (!part_live_tab(state.session.wings).draft()) {
        state.status_text.clear();
        return;
    }
    state.status_text = prompt ? fmt::format("{}: {}", title, upper_first(std::string(*prompt)))
                               : fmt::format("{}: check the preview, then OK", title);
}

void begin_sheet_metal(PartContext state, FeatureDef def, std::string_view title, std::string_view prefix,
                       SelectionBox edge_box, std::initializer_list<SelectionBox> boxes) {
    if (auto refusal = sheet_metal_command_ready(state, title)) {
        state.status_text = *refusal;
        return;
    }
    prefill_sheet_metal_boxes(state, def, edge_box);
    open_sheet_metal_page(state, std::move(def), prefix, title, boxes);
}

bool refused(PartContext state, std::string_view title) {
    auto refusal = feature_command_ready(state, title);
    if (refusal) state.status_text = *refusal;
    return refusal.has_value();
}

}  // namespace

std::optional<std::string> part_mode_refusal(const DocumentSession& state, std::string_view title) {
    switch (state.editor_mode) {
        case EditorMode::Part: return std::nullopt;
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return fmt::format("{}: exit the sketch first", title);
        case EditorMode::Assembly:
        case EditorMode::Drawing: return part_editing_refusal(state, title);
    }
    return std::nullopt;
}

std::optional<std::string> feature_command_ready(ConstPartContext state, std::string_view title) {
    if (auto refusal = part_mode_refusal(state.session, title)) return refusal;
    if (feature_activity_open(state)) return fmt::format("{}: finish or cancel the open command first", title);
    return std::nullopt;
}

std::optional<std::string> sheet_metal_command_ready(ConstPartContext state, std::string_view title) {
    if (auto refusal = part_mode_refusal(state.session, title)) return refusal;
    if (flat_pattern_shown(state.session)) return fmt::format("{}: {}", title, kFoldedPartReason);
    if (feature_activity_open(state) || part_live_tab(state.session.wings).command())
        return fmt::format("{}: finish or cancel the open command first", title);
    if (!state.session.part.sheet_bodies.empty())
        return fmt::format("{}: {}", title, "The part is already sheet metal");
    if (!has_solid_body(state.session)) return fmt::format("{}: build a solid body first", title);
    return std::nullopt;
}

bool has_solid_body(const DocumentSession& state) {
    for (const BodyEntry& body : state.rebuild_result().bodies)
        if (!state.part.surface_bodies.contains(body.body)) return true;
    return false;
}

bool sheet_from_conversion(const DocumentSession& state) {
    for (const FeatureNode& node : state.part.features) {
        if (node.suppressed) continue;
        if (!converts_a_solid(node.def)) continue;
        const auto found = state.rebuild_result().feature_results.find(node.id);
        if (found == state.rebuild_result().feature_results.end() || !found->second.body_id) continue;
        if (state.part.sheet_bodies.contains(*found->second.body_id)) return true;
    }
    return false;
}

void prefill_boxes_from_selection(ConstPartContext state, SelectionBox box, FeatureDef& definition) {
    for (const SelectionItem& item : state.session.selection) {
        if (!is_topology_pick(item)) continue;
        const auto entry = box_entry(state.session, definition, box, item);
        if (!entry) continue;
        // A second pick of a listed edge would take it out again; the selection only adds.
        if (const auto* held = edge_list(definition); held && entry->geometry()) {
            const bool repeated = std::ranges::any_of(
                *held, [&](const GeometryRef& r) { return same_box_item(state.session, r, *entry->geometry()); });
            if (repeated) continue;
        }
        add_box_entry(state, definition, box, *entry);
    }
}

void sync_insert_bends_thickness(PartContext state) {
    if (state.session.editor_mode != EditorMode::Part) return;
    FeatureEdit* edit = part_live_tab(state.session.wings).open_edit();
    const bool editing = edit && find_feature(state.session.part, edit->feature);
    const FeatureDef* def = part_live_tab(state.session.wings).draft()
                                ? &part_live_tab(state.session.wings).draft()->definition
                            : editing ? &edit->definition
                                      : nullptr;
    const auto* bends = def ? std::get_if<InsertBends>(def) : nullptr;
    if (!bends || (bends->fixed_face == GeometryRef{} && bends->rip_edges.empty())) return;
    const std::optional<SheetParams>& own = part_live_tab(state.session.wings).draft()
                                                ? part_live_tab(state.session.wings).draft()->sheet_params
                                                : edit->sheet_working;
    const SheetParams params = effective_sheet_params(state.session.part, own);
    const auto thickness = preview_convert_to_sheet_metal(state, *def, params);
    if (!thickness) return;
    if (std::abs(*thickness - params.thickness_mm) <= std::max(*thickness, 1.0) * 1e-9) return;
    SheetParams next = params;
    next.thickness_mm = *thickness;
    sheet_params_follow_thickness(next, params.thickness_mm);
    if (part_live_tab(state.session.wings).draft()) part_live_tab(state.session.wings).draft()->sheet_params = next;
    else edit->sheet_working = next;
}

void begin_fillet(PartContext state) {
    if (refused(state, "Fillet")) return;
    std::vector<SelectionItem> model;
    for (const SelectionItem& item : state.session.selection)
        if (is_topology_pick(item)) model.push_back(item);
    const bool all_faces = !model.empty() && std::ranges::all_of(model, [](const SelectionItem& i) {
        return i.kind == SelectionKind::Face;
    });
    if (all_faces && (model.size() == 2 || model.size() == 3)) {
        const std::vector<GeometryRef> refs = selection_to_face_refs(state.session, model);
        if (refs.size() == 3) {
            open_page(state, FullRoundFillet{refs[0], refs[1], refs[2]}, "FullRoundFillet", std::nullopt);
            return;
        }
        if (refs.size() == 2) {
            open_page(state, FaceFillet{{refs[0]}, {refs[1]}, 3.0}, "FaceFillet", std::nullopt);
            return;
        }
    }
    FeatureDef def = Fillet{.edges = {}, .radius = 3.0, .per_edge_radii = std::nullopt, .end_radius = std::nullopt};
    prefill_boxes_from_selection(state, SelectionBox::ItemsToFillet, def);
    const bool empty = selection_box_is_empty(def, SelectionBox::ItemsToFillet);
    open_page(state, std::move(def), "Fillet", SelectionBox::ItemsToFillet);
    state.status_text = empty ? "Fillet: select edges or faces to fillet" : "Fillet: set the radius, then OK";
}

void begin_chamfer(PartContext state) {
    if (refused(state, "Chamfer")) return;
    FeatureDef def = Chamfer{.edges = {}, .distance = 1.0, .angle = std::nullopt};
    prefill_boxes_from_selection(state, SelectionBox::ItemsToChamfer, def);
    // The page starts as "Distance Distance": no angle, and no chamfer type remembered from an
    // earlier page.
    part_tab_state(state.session).remembered_chamfer_type.reset();
    const bool empty = selection_box_is_empty(def, SelectionBox::ItemsToChamfer);
    open_page(state, std::move(def), "Chamfer", SelectionBox::ItemsToChamfer);
    state.status_text = empty ? "Chamfer: select edges or faces to chamfer" : "Chamfer: set the distances, then OK";
}

void begin_shell(PartContext state) {
    if (refused(state, "Shell")) return;
    FeatureDef def = Shell{.faces = {}, .thickness = state.session.tool_memory.shell_thickness_mm, .outward = false};
    for (const SelectionItem& item : state.session.selection) {
        if (!is_topology_pick(item)) continue;
        if (auto ref = box_entry(state.session, def, SelectionBox::FacesToRemove, item))
            add_box_entry(state, def, SelectionBox::FacesToRemove, *ref);
    }
    const bool empty = selection_box_is_empty(def, SelectionBox::FacesToRemove);
    open_page(state, std::move(def), "Shell", SelectionBox::FacesToRemove);
    state.status_text = empty ? "Shell: select the faces to remove" : "Shell: set the thickness, then OK";
}

void begin_draft(PartContext state) {
    if (refused(state, "Draft")) return;
    FeatureDef def = Draft{.faces = {},
                           .pull_direction = {0, 0, 1},
                           .angle = state.session.tool_memory.draft_angle_deg * kDegToRad,
                           .neutral_plane_origin = {0, 0, 0},
                           .neutral_plane_normal = {0, 0, 1},
                           .neutral_plane = std::nullopt};
    bool plane_taken = false, faces_added = false;
    for (const SelectionItem& item : state.session.selection) {
        if (item.kind != SelectionKind::Face && item.kind != SelectionKind::ReferencePlane) continue;
        if (!plane_taken) {
            if (item.kind == SelectionKind::ReferencePlane && item.plane <= 2) {
                std::get<Draft>(def).neutral_plane = PlaneRef(plane_ref::Reference{static_cast<RefPlane>(item.plane)});
                plane_taken = true;
                continue;
            }
            if (auto ref = box_entry(state.session, def, SelectionBox::NeutralPlane, item)) {
                add_box_entry(state, def, SelectionBox::NeutralPlane, *ref);
                plane_taken = true;
                continue;
            }
        }
        if (auto ref = box_entry(state.session, def, SelectionBox::FacesToDraft, item)) {
            add_box_entry(state, def, SelectionBox::FacesToDraft, *ref);
            faces_added = true;
        }
    }
    // Faces without a neutral plane start from the default one (the top plane, pulling along +Z),
    // unless they do not run along it.
    if (faces_added && !plane_taken) {
        std::get<Draft>(def).neutral_plane.reset();
        fit_default_neutral_plane(state.session, std::get<Draft>(def));
    }
    // The page always opens on the faces to draft: without a chosen plane the Neutral Plane box
    // already shows the default plane as its entry, and a box that looks filled would otherwise
    // take the first face meant for drafting as the neutral plane. Clicking that box, or one of
    // the plane buttons, changes the plane.
    open_page(state, std::move(def), "Draft", SelectionBox::FacesToDraft);
    state.status_text = "Draft: select the faces to draft";
}

void begin_split_line(PartContext state) {
    if (refused(state, "Split Line")) return;
    std::optional<SketchId> sketch;
    for (const SelectionItem& item : state.session.selection) {
        if (item.kind == SelectionKind::Sketch) {
            sketch = SketchId(item.id);
            break;
        }
    }
    SplitLine split{
        .body = {}, .faces = {}, .mode = split_line_mode::Projection{sketch.value_or(SketchId{}), {0, 0, 1}}};
    FeatureDef def = split;
    for (const SelectionItem& item : state.session.selection) {
        if (!is_topology_pick(item)) continue;
        if (auto ref = box_entry(state.session, def, SelectionBox::FacesToSplit, item))
            add_box_entry(state, def, SelectionBox::FacesToSplit, *ref);
    }
    split_line_sketch_plane(state.session, std::get<SplitLine>(def), false);
    const bool no_faces = selection_box_is_empty(def, SelectionBox::FacesToSplit);
    state.status_text = !sketch    ? "Split Line: Select a sketch to project"
                        : no_faces ? "Split Line: Select at least one face to split"
                                   : "Split Line: check the preview, then OK";
    open_page(state, std::move(def), "Split Line", SelectionBox::FacesToSplit);
}

void begin_insert_bends(PartContext state) {
    begin_sheet_metal(state, InsertBends{.fixed_face = {}, .rip_edges = {}, .rip_gap_mm = 0.1}, "Insert Bends",
                      "Insert-Bends", SelectionBox::EdgesToRip, {SelectionBox::FixedFace, SelectionBox::EdgesToRip});
}

void begin_convert_to_sheet_metal(PartContext state) {
    begin_sheet_metal(
        state, ConvertToSheetMetal{.fixed_face = {}, .bend_edges = {}, .reverse_thickness = false, .rip_gap_mm = 0.1},
        "Convert to Sheet Metal", "Convert-Solid", SelectionBox::BendEdges,
        {SelectionBox::FixedFace, SelectionBox::BendEdges});
}

void begin_rip(PartContext state) {
    begin_sheet_metal(state, Rip{.edges = {}, .gap_mm = 0.1}, "Rip", "Rip", SelectionBox::EdgesToRip,
                      {SelectionBox::EdgesToRip});
}

}  // namespace cad::ui
