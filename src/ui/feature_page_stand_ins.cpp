// STAND-IN bodies for the operations of other slices that the feature pages call; see the header.
#include "ui/feature_page_stand_ins.h"

#include <cmath>
#include <map>

#include <fmt/format.h>
#include <imgui.h>

#include "document/feature_value.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "ui/app_state.h"
#include "ui/requests.h"
#include "ui/unit_field.h"
#include "ui/widgets.h"

namespace cad::ui {

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

template <class Extrude>
std::optional<std::string> check_extrude(const Document& document, const Extrude& e, std::string_view word) {
    if (!document.sketches.contains(e.sketch)) return "The profile sketch no longer exists";
    const bool blind = std::holds_alternative<extrude_end::Blind>(e.end) ||
                       std::holds_alternative<extrude_end::MidPlane>(e.end);
    if (blind && !positive(e.distance)) return fmt::format("{} distance must be finite and greater than zero", word);
    return std::nullopt;
}

std::optional<SketchId> profile_sketch_of(const FeatureDef& def) {
    if (const auto* b = std::get_if<ExtrudeBoss>(&def)) return b->sketch;
    if (const auto* c = std::get_if<ExtrudeCut>(&def)) return c->sketch;
    return std::nullopt;
}

void set_panel_edit(AppState& state, std::optional<FeatureId> feature) { state.panel_edit.feature_edit = feature; }

}  // namespace

// ---- checks ----------------------------------------------------------------------------------

std::optional<std::string> check_feature_draft(const Document& document, const FeatureDef& definition,
                                               const std::optional<SheetParams>&) {
    if (const auto* b = std::get_if<ExtrudeBoss>(&definition)) return check_extrude(document, *b, "Extrude");
    if (const auto* c = std::get_if<ExtrudeCut>(&definition)) return check_extrude(document, *c, "Cut");
    if (const auto* h = std::get_if<Helix>(&definition)) {
        if (!positive(h->pitch)) return "Helix pitch must be finite and greater than zero";
    }
    return std::nullopt;
}

std::optional<std::string> check_feature_edit_state(const AppState& state, const FeatureEdit& edit,
                                                    const std::optional<SheetParams>& typed) {
    return check_feature_draft(state.part, edit.definition, typed);
}

std::optional<std::string> sheet_conversion_message(const AppState&, const FeatureDef&, const SheetParams&,
                                                    std::size_t) {
    return std::nullopt;
}

std::optional<std::string> validate_feature_def(const Document& document, const FeatureDef& definition) {
    return check_feature_draft(document, definition, std::nullopt);
}

// ---- commit ----------------------------------------------------------------------------------

void open_property_manager(AppState& state, FeatureDef definition, std::string name) {
    cancel_feature_preview(state);
    state.pm_command.reset();
    state.panel_edit.feature_page = PanelEditState::FeaturePage{name, std::holds_alternative<Hole>(definition)};
    FeatureDraft draft;
    draft.name = std::move(name);
    draft.definition = std::move(definition);
    state.feature_draft = std::move(draft);
    set_active_box(state, std::nullopt);
}

void close_property_manager(AppState& state) {
    state.pm_command.reset();
    state.feature_draft.reset();
    state.panel_edit.feature_page.reset();
    cancel_feature_preview(state);
}

std::optional<std::string> draft_preview_error(const AppState& state, const FeatureDef& definition) {
    const auto& source = state.preview_source;
    if (!source || !source->error || !feature_defs_equal(source->definition, definition)) return std::nullopt;
    return source->error;
}

void commit_active_pm(AppState& state) {
    if (!state.feature_draft) return;
    const FeatureDraft& draft = *state.feature_draft;
    auto failure = check_feature_draft(state.part, draft.definition, draft.sheet_params);
    if (!failure) {
        if (auto e = draft_preview_error(state, draft.definition)) failure = "the feature fails to build: " + *e;
    }
    if (failure) {
        state.status_text = "Cannot create: " + *failure;
        return;
    }
    FeatureDraft taken = std::move(*state.feature_draft);
    close_property_manager(state);
    std::vector<SketchId> consumed;
    if (auto sketch = profile_sketch_of(taken.definition)) consumed.push_back(*sketch);
    const FeatureId id = undo_add_feature(state.part_history, state.part, taken.name, taken.definition, consumed);
    state.status_text = taken.name + " created";
    state.selection = {SelectionItem::feature(id)};
    state.panel_edit.last_accepted = id;
    request_rebuild(state);
}

void cancel_property_manager(AppState& state) {
    if (state.feature_draft) state.status_text = state.feature_draft->name + " cancelled";
    close_property_manager(state);
}

bool edit_feature_from_tree(AppState& state, const FeatureId& feature) {
    if (state.feature_edit && state.feature_edit->feature != feature) {
        const FeatureNode* open = find_feature(state.part, state.feature_edit->feature);
        const FeatureNode* next = find_feature(state.part, feature);
        state.status_text = fmt::format("Edit Feature: finish or cancel the open {} edit before editing {}",
                                        open ? open->name : "feature", next ? next->name : "feature");
        return false;
    }
    if (!find_feature(state.part, feature)) return false;
    state.selection = {SelectionItem::feature(feature)};
    state.panel_edit.last_accepted.reset();
    state.panel_edit.properties_dismissed = false;
    set_panel_edit(state, feature);
    return true;
}

void commit_feature_edit(AppState& state, const FeatureId& feature) {
    if (!state.feature_edit || state.feature_edit->feature != feature) return;
    const FeatureEdit& edit = *state.feature_edit;
    if (check_feature_edit_state(state, edit, edit.sheet_working)) return;
    const FeatureNode* node = find_feature(state.part, feature);
    if (!node) return;
    if (node->name == edit.name && feature_defs_equal(node->def, edit.definition)) {
        state.status_text = "Feature unchanged";
    } else {
        undo_edit_feature(state.part_history, state.part, feature, edit.name, edit.definition, std::nullopt,
                          std::nullopt);
        state.status_text = "Feature edit accepted";
        request_rebuild(state);
    }
    state.feature_edit.reset();
    cancel_feature_preview(state);
}

void cancel_feature_edit(AppState& state, const FeatureId& feature) {
    if (state.feature_edit && state.feature_edit->feature == feature) {
        state.feature_edit.reset();
        state.status_text = "Feature edit cancelled";
    }
    cancel_feature_preview(state);
}

void fold_legacy_extrude_flags(FeatureDef& definition) {
    if (auto* b = std::get_if<ExtrudeBoss>(&definition)) {
        if (b->symmetric && std::holds_alternative<extrude_end::Blind>(b->end)) b->end = extrude_end::MidPlane{};
        b->symmetric = false;
    } else if (auto* c = std::get_if<ExtrudeCut>(&definition)) {
        if (c->through_all) {
            if (std::holds_alternative<extrude_end::Blind>(c->end)) c->end = extrude_end::ThroughAll{};
            if (c->direction_2 && std::holds_alternative<extrude_end::Blind>(c->end_2))
                c->end_2 = extrude_end::ThroughAll{};
        }
        c->through_all = false;
    }
}

// ---- sections --------------------------------------------------------------------------------

namespace {

bool length_row(UiContext& ctx, std::string_view label_text, double& value_mm, UnitSystem units, double min_mm,
                double max_mm) {
    UnitFieldOptions o;
    o.units = units;
    o.min_mm = min_mm;
    o.max_mm = max_mm;
    return unit_field(ctx, label_text, value_mm, o).changed;
}

template <class Extrude>
bool extrude_rows(UiContext& ctx, const AppState& state, Extrude& def, bool& edit_sketch) {
    bool changed = false;
    label(ctx, "Direction 1", kHeadingStyle);
    if (std::holds_alternative<extrude_end::Blind>(def.end) || std::holds_alternative<extrude_end::MidPlane>(def.end))
        changed |= length_row(ctx, "Depth", def.distance, state.part.units, 0, 1'000'000);
    changed |= checkbox(ctx, "Reverse Direction", def.reverse).changed;
    edit_sketch = button(ctx, "Edit Sketch").clicked;
    return changed;
}

}  // namespace

bool extrude_page_section(UiContext& ctx, const AppState& state, ExtrudeBoss& def, bool& edit_sketch) {
    return extrude_rows(ctx, state, def, edit_sketch);
}
bool extrude_page_section(UiContext& ctx, const AppState& state, ExtrudeCut& def, bool& edit_sketch) {
    return extrude_rows(ctx, state, def, edit_sketch);
}

bool pm_length_row(UiContext& ctx, std::string_view l, double& value_mm, UnitSystem units) {
    return length_row(ctx, l, value_mm, units, 0, 1'000'000);
}
bool pm_positive_length_row(UiContext& ctx, std::string_view l, double& value_mm, UnitSystem units) {
    return length_row(ctx, l, value_mm, units, 0.1, 1'000'000);
}
bool pm_signed_length_row(UiContext& ctx, std::string_view l, double& value_mm, UnitSystem units) {
    return length_row(ctx, l, value_mm, units, -1'000'000, 1'000'000);
}
bool pm_angle_row(UiContext& ctx, std::string_view l, double& degrees, double min_deg, double max_deg) {
    const double before = degrees;
    float v = static_cast<float>(degrees);
    const std::string id(l);
    ImGui::DragFloat(id.c_str(), &v, 1.0f, static_cast<float>(min_deg), static_cast<float>(max_deg), "%.2f°",
                     ImGuiSliderFlags_AlwaysClamp);
    last_item_response(ctx, true);
    double next = std::clamp(static_cast<double>(v), min_deg, max_deg);
    if (static_cast<float>(next) == static_cast<float>(before)) next = before;
    if (min_deg == max_deg) next = min_deg;
    degrees = next;
    return degrees != before;
}

// ---- road ------------------------------------------------------------------------------------

bool create_profile_sketch(AppState&) { return false; }
bool edit_extrude_profile(AppState&, const SketchId&) { return false; }
bool edit_feature_source_sketch(AppState&, const FeatureId&) { return false; }

// ---- boxes -----------------------------------------------------------------------------------

namespace {

// What each box takes: faces, edges or both; planes for the neutral plane.
struct BoxTakes {
    bool faces = false;
    bool edges = false;
    bool planar_only = false;
};

BoxTakes box_takes(std::uint8_t box) {
    switch (box) {
        case 2:
        case 3: return {true, true, false};
        case 4:
        case 6:
        case 7: return {true, false, false};
        case 5:
        case 10: return {true, false, true};
        case 9:
        case 11:
        case 12: return {false, true, false};
        default: return {};
    }
}

}  // namespace

std::optional<GeometryRef> pm_selection_boxes(const AppState& state, const FeatureDef&, std::uint8_t box,
                                              const SelectionItem& item) {
    const BoxTakes takes = box_takes(box);
    const bool face = item.kind == SelectionKind::Face, edge = item.kind == SelectionKind::Edge;
    if (!(face && takes.faces) && !(edge && takes.edges)) return std::nullopt;
    const FeatureId owner(item.id);
    const auto found = state.rebuild_result.feature_results.find(owner);
    if (found == state.rebuild_result.feature_results.end() || !found->second.topology) return std::nullopt;
    const auto& topo = *found->second.topology;
    if (face) {
        if (item.index >= topo.faces.size()) return std::nullopt;
        const FaceInfo& f = topo.faces[item.index];
        if (takes.planar_only && f.surface != SurfaceKind::Plane) return std::nullopt;
        return GeometryRef{owner, TopoKind::Face, TopoHint{f.centroid, f.normal, f.area, item.index}};
    }
    if (item.index >= topo.edges.size()) return std::nullopt;
    const EdgeInfo& e = topo.edges[item.index];
    return GeometryRef{owner, TopoKind::Edge, TopoHint{e.midpoint, std::nullopt, e.length, item.index}};
}

void pm_selection_box_list(FeatureDef& definition, std::uint8_t box, const GeometryRef& ref) {
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, Fillet> || std::is_same_v<T, Chamfer> || std::is_same_v<T, Rip>) {
                d.edges.push_back(ref);
            } else if constexpr (std::is_same_v<T, Shell> || std::is_same_v<T, SplitLine>) {
                d.faces.push_back(ref);
            } else if constexpr (std::is_same_v<T, Draft>) {
                if (box == 5) d.neutral_plane = PlaneRef(plane_ref::Face{ref});
                else d.faces.push_back(ref);
            } else if constexpr (std::is_same_v<T, InsertBends>) {
                if (box == 10) d.fixed_face = ref;
                else d.rip_edges.push_back(ref);
            } else if constexpr (std::is_same_v<T, ConvertToSheetMetal>) {
                if (box == 10) d.fixed_face = ref;
                else d.bend_edges.push_back(ref);
            }
        },
        definition);
}

bool init_pm_selection_boxes(const FeatureDef& definition, std::uint8_t box) {
    return std::visit(
        [&](const auto& d) -> bool {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, Fillet> || std::is_same_v<T, Chamfer> || std::is_same_v<T, Rip>) {
                return d.edges.empty();
            } else if constexpr (std::is_same_v<T, Shell> || std::is_same_v<T, SplitLine>) {
                return d.faces.empty();
            } else if constexpr (std::is_same_v<T, Draft>) {
                return box == 5 ? !d.neutral_plane.has_value() : d.faces.empty();
            } else if constexpr (std::is_same_v<T, InsertBends>) {
                return box == 10 ? d.fixed_face == GeometryRef{} : d.rip_edges.empty();
            } else if constexpr (std::is_same_v<T, ConvertToSheetMetal>) {
                return box == 10 ? d.fixed_face == GeometryRef{} : d.bend_edges.empty();
            } else {
                return true;
            }
        },
        definition);
}

// Kept beside the state rather than in it until the boxes give the state its own member.
std::map<const AppState*, std::optional<std::uint8_t>>& active_boxes() {
    static std::map<const AppState*, std::optional<std::uint8_t>> boxes;
    return boxes;
}
void set_active_box(AppState& state, std::optional<std::uint8_t> box) { active_boxes()[&state] = box; }
std::optional<std::uint8_t> active_box(const AppState& state) {
    const auto found = active_boxes().find(&state);
    return found == active_boxes().end() ? std::nullopt : found->second;
}

// ---- sections of later issues ----------------------------------------------------------------

bool feature_option_sections(UiContext&, AppState&, FeatureDef&) { return false; }
bool convert_to_sheet_metal_section(UiContext&, AppState&, FeatureDef&, SheetParams*, bool&, std::size_t) {
    return false;
}
bool sheet_metal_setup_section(UiContext&, SheetParams&, bool&, UnitSystem) { return false; }
bool flange_relief_section(UiContext&, FeatureDef&, double, Relief) { return false; }
bool miter_flange_options(UiContext&, MiterFlange&, double) { return false; }
bool sketched_bend_section(UiContext&, SketchedBend&, std::string_view) { return false; }
bool sketched_jog_section(UiContext&, SketchedJog&, std::string_view) { return false; }
bool direction_thickness_section(UiContext&, BaseFlange&, bool, UnitSystem) { return false; }
bool hem_type_and_size(UiContext&, Hem&, UnitSystem) { return false; }
bool length_reference_help(UiContext&, std::string_view, FeatureDef&) { return false; }
bool face_reference_list(UiContext&, AppState&, std::string_view, std::vector<GeometryRef>&) { return false; }
bool hole_wizard_page(UiContext&, AppState&, Hole&) { return false; }
void pm_selection_prompt(UiContext&, const AppState&, std::uint8_t) {}

}  // namespace cad::ui
