#include "ui/part/quick_sections.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/draft_planes.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_openers.h"
#include "ui/part/feature_options.h"
#include "ui/part/feature_rows.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/quick_feature_rows.h"
#include "ui/part/reference_from_selection.h"
#include "ui/part/sheet_metal_panes.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

namespace {

// Offsets smaller than this move nothing a body could show.
constexpr double kSmallestMoveMm = 1e-9;
constexpr double kDraftAngleLimitDeg = 89.0;

const FeatureOutcome* outcome_of(const DocumentSession& state, const SelectionItem& item) {
    const auto found = state.rebuild_result().feature_results.find(FeatureId(item.id));
    if (found == state.rebuild_result().feature_results.end() || !found->second.topology) return nullptr;
    return &found->second;
}

const FaceInfo* face_info(const DocumentSession& state, const SelectionItem& item) {
    const FeatureOutcome* outcome = outcome_of(state, item);
    if (item.kind != SelectionKind::Face || outcome == nullptr || item.index >= outcome->topology->faces.size())
        return nullptr;
    return &outcome->topology->faces[item.index];
}

// A cylinder's seam bounds one curved face only: no axis runs through it and no flange stands on it.
bool edge_unsuitable(const EdgeInfo& edge) { return edge.edge_class == EdgeClass::Seam; }

std::vector<SelectionItem> items_of_kind(std::span<const SelectionItem> selection, SelectionKind kind) {
    std::vector<SelectionItem> items;
    for (const SelectionItem& item : selection)
        if (item.kind == kind) items.push_back(item);
    return items;
}

std::string item_row_text(const DocumentSession& state, const SelectionItem& item) {
    return selection_entity_label(state.part, state.rebuild_result().bodies, item);
}

void axis_button(UiContext& ctx, const char* hover, const std::function<void()>& create) {
    const Response r = button(ctx, "Create Reference Axis");
    widget_hover_text(ctx, r, hover);
    if (r.clicked) create();
}

// Items 8 to 12 of the face section: the panes of the faces that still resolve.
void face_panes(UiContext& ctx, AppState& state, const std::vector<SelectionItem>& faces,
                const std::vector<GeometryRef>& refs) {
    const UnitSystem units = state.active_session().part.units;

    // Shell: a Shell preview on show follows the wall thickness and the faces as they change.
    const Shell shell{refs, state.active_session().tool_memory.shell_thickness_mm, false};
    if (new_feature_preview_live(state.active_session()) &&
        std::holds_alternative<Shell>(state.active_session().preview_source->definition) &&
        state.active_session().preview_source->definition != FeatureDef(shell))
        preview_new_feature(PartContext{state}, shell);
    ImGui::PushID("shell");
    shell_row(ctx, PartContext{state}, shell);
    ImGui::PopID();

    spaced_separator();
    label(ctx, "Offset Surface (one selected face)");
    pm_signed_length_row(ctx, "Signed distance", part_tab_state(state.active_session()).offset_surface_distance_mm,
                         units);
    ImGui::PushID("offset-surface");
    offset_surface_row(ctx, PartContext{state},
                       OffsetSurface{refs.front(), part_tab_state(state.active_session()).offset_surface_distance_mm});
    ImGui::PopID();
    if (refs.size() >= 2) weak_label(ctx, "Only the first selected face is used by this single-face feature.");

    spaced_separator();
    label(ctx, "Draft (taper) the same face(s):");
    pm_angle_row(ctx, "Angle", state.active_session().tool_memory.draft_angle_deg, -kDraftAngleLimitDeg,
                 kDraftAngleLimitDeg);
    Draft draft{.faces = refs,
                .pull_direction = {0, 0, 1},
                .angle = state.active_session().tool_memory.draft_angle_deg * kDegToRad,
                .neutral_plane_origin = {0, 0, 0},
                .neutral_plane_normal = {0, 0, 1},
                .neutral_plane = std::nullopt};
    // Top Plane is offered only where the faces run along its pull (a top face does not).
    fit_default_neutral_plane(state.active_session(), draft);
    if (draft.neutral_plane)
        weak_label(ctx, "Neutral plane: no standard plane runs along these faces. Pick one in the Draft feature page.");
    else
        weak_label(ctx, fmt::format("Neutral plane: {}. Pick another in the Draft feature page.",
                                    default_neutral_plane_text(draft)));
    ImGui::PushID("draft");
    draft_row(ctx, PartContext{state}, draft);
    ImGui::PopID();

    spaced_separator();
    label(ctx, "Split Line (imprint face boundaries):");
    const Response split = button(ctx, "Create Projected Split Line");
    widget_hover_text(ctx, split, "Split these faces with a projected sketch");
    if (split.clicked) begin_split_line(PartContext{state});
    new_sketch_row(ctx, state, faces.front());
    if (const FeatureOutcome* owner = outcome_of(state.active_session(), faces.front()); owner && owner->body_id)
        split_line_rows(ctx, PartContext{state}, *owner->body_id, refs);

    if (faces.size() != 1) return;
    spaced_separator();
    label(ctx, "Move Face (translate along its normal):");
    // Whether the preview on show is this quick feature's, judged before the field edits it.
    const bool previewing = preview_matches_quick_feature(
        ConstPartContext{state}, MoveFace{refs.front(), part_tab_state(state.active_session()).move_face_offset_mm});
    const bool changed =
        pm_signed_length_row(ctx, "Offset", part_tab_state(state.active_session()).move_face_offset_mm, units);
    weak_label(ctx, "Positive grows the body outward; negative carves inward.");
    const double offset = part_tab_state(state.active_session()).move_face_offset_mm;
    if (std::isfinite(offset) && std::abs(offset) >= kSmallestMoveMm) {
        const MoveFace move{refs.front(), offset};
        if (previewing && changed) preview_new_feature(PartContext{state}, move);
        ImGui::PushID("move-face");
        move_face_row(ctx, PartContext{state}, move);
        ImGui::PopID();
    } else {
        if (previewing && changed) cancel_feature_preview(state.active_session());
        weak_label(ctx, "Offset must be non-zero.");
    }
}

}  // namespace

// ---- decisions ------------------------------------------------------------------------------

bool cylinder_axis_offered(const DocumentSession& state, std::span<const SelectionItem> faces) {
    if (faces.size() != 1) return false;
    const FaceInfo* face = face_info(state, faces.front());
    return face != nullptr && face->surface == SurfaceKind::Cylinder;
}

bool edge_axis_offered(const DocumentSession& state, std::span<const SelectionItem> edges) {
    if (edges.size() != 1) return false;
    const EdgeInfo* edge = selected_edge_info(state, edges.front());
    return edge != nullptr && !edge_unsuitable(*edge);
}

std::optional<SelectionItem> first_flange_edge(const DocumentSession& state, std::span<const SelectionItem> edges) {
    for (const SelectionItem& item : edges) {
        const EdgeInfo* edge = selected_edge_info(state, item);
        if (edge == nullptr || edge_unsuitable(*edge)) continue;
        const FeatureOutcome& owner = *outcome_of(state, item);
        if (!owner.body_id || !state.part.sheet_bodies.contains(*owner.body_id)) continue;
        const std::optional<GeometryRef> ref = geometry_ref_for_item(state, item);
        if (ref && resolve_geometry_ref(*ref, *owner.topology)) return item;
    }
    return std::nullopt;
}

bool create_cylinder_axis(PartContext state, const SelectionItem& face) {
    const std::vector<GeometryRef> refs = selection_to_face_refs(state.session, std::span(&face, 1));
    if (refs.empty()) return false;
    add_feature(state, ReferenceAxis{axis_source::CylindricalFace{refs.front()}},
                next_feature_name(state.session.part, "Axis"));
    return true;
}

bool create_edge_axis(PartContext state, const SelectionItem& edge) {
    const EdgeInfo* info = selected_edge_info(state.session, edge);
    std::optional<GeometryRef> ref = geometry_ref_for_item(state.session, edge);
    if (info == nullptr || edge_unsuitable(*info) || !ref) return false;
    add_feature(state, ReferenceAxis{axis_source::Edge{std::move(*ref)}},
                next_feature_name(state.session.part, "Axis"));
    return true;
}

// ---- the face section -----------------------------------------------------------------------

void face_section(UiContext& ctx, AppState& state) {
    if (state.active_session().selection.empty() ||
        state.active_session().selection.front().kind != SelectionKind::Face)
        return;
    // The clicks below may change the selection; the section works on the frame's copy.
    const SelectionItem first = state.active_session().selection.front();
    const std::vector<SelectionItem> faces = items_of_kind(state.active_session().selection, SelectionKind::Face);
    label(ctx, item_row_text(state.active_session(), first));
    weak_label(ctx, "Sketch > New Sketch on Selected Face to sketch here.");
    spaced_separator();
    label(ctx, fmt::format("{} face(s) selected", faces.size()));

    if (cylinder_axis_offered(state.active_session(), faces)) {
        axis_button(ctx, "Datum axis along this cylindrical face's center",
                    [&] { create_cylinder_axis(PartContext{state}, faces.front()); });
        spaced_separator();
    }

    pm_positive_length_row(ctx, "Wall thickness", state.active_session().tool_memory.shell_thickness_mm,
                           state.active_session().part.units);
    const std::vector<GeometryRef> refs = selection_to_face_refs(state.active_session(), faces);
    if (refs.empty()) {
        weak_label(ctx, "No valid faces selected");
        return;
    }
    face_panes(ctx, state, faces, refs);
}

// ---- the edge section -----------------------------------------------------------------------

void edge_section(UiContext& ctx, PartContext state) {
    if (state.session.selection.empty() || state.session.selection.front().kind != SelectionKind::Edge) return;
    const SelectionItem first = state.session.selection.front();
    const std::vector<SelectionItem> edges = items_of_kind(state.session.selection, SelectionKind::Edge);
    label(ctx, item_row_text(state.session, first));
    label(ctx, fmt::format("{} edge(s) selected", edges.size()));
    const Response tangent = checkbox(ctx, "Tangent propagation", part_tab_state(state.session).tangent_propagation);
    widget_hover_text(ctx, tangent,
                      "Expand the selection along tangent-continuous neighboring edges (shared vertex, "
                      "~straight-through continuation) before creating the feature.");
    fillet_chamfer_row(ctx, state, edges);

    // Shares its title, and so its open state, with the sheet-metal section of a selected sketch.
    if (section_header(ctx, "Sheet Metal", false)) {
        edge_flange_pane(ctx, state, first_flange_edge(state.session, edges));
        weak_label(ctx, "Radius/distance editable after creation.");
    }

    if (edge_axis_offered(state.session, edges)) {
        spaced_separator();
        axis_button(ctx, "Datum axis through this edge's endpoints", [&] { create_edge_axis(state, edges.front()); });
    }
}

// ---- the helix section ----------------------------------------------------------------------

constexpr std::string_view kHelixPrompt = "Create Helix/Spiral: set parameters, then Create Helix";

void open_helix_section(PartContext state) {
    state.session.selection.clear();
    state.session.selection.shrink_to_fit();
    part_tab_state(state.session).helix_mode = true;
    state.status_text = kHelixPrompt;
}

Helix helix_section_definition(ConstPartContext state) {
    const ToolMemory& memory = state.session.tool_memory;
    return Helix{.plane = RefPlane::XY,
                 .radius = memory.helix_radius_mm,
                 .pitch = memory.helix_pitch_mm,
                 .revolutions = memory.helix_revolutions,
                 .handedness = part_tab_state(state.session).helix_left_handed ? Handedness::Left : Handedness::Right};
}

void create_helix_from_section(PartContext state) {
    add_feature(state, helix_section_definition(state), next_feature_name(state.session.part, "Helix"));
    part_tab_state(state.session).helix_mode = false;
}

void cancel_helix_section(PartContext state) {
    close_feature_command(state);
    part_tab_state(state.session).helix_mode = false;
    // The prompt asked for the section's values; with the section gone it would ask for nothing.
    if (state.status_text == kHelixPrompt) state.status_text = "Ready";
}

void helix_section(UiContext& ctx, AppState& state) {
    if (!part_tab_state(state.active_session()).helix_mode || !state.active_session().selection.empty()) return;
    ToolMemory& memory = state.active_session().tool_memory;
    spaced_separator();
    label(ctx, "Create Helix/Spiral:", kHeadingStyle);
    pm_positive_length_row(ctx, "Radius", memory.helix_radius_mm, state.active_session().part.units);
    pm_positive_length_row(ctx, "Pitch", memory.helix_pitch_mm, state.active_session().part.units);
    pm_number_row(ctx, "Revolutions", memory.helix_revolutions, 0.01, 1000.0, 0.1f);
    constexpr std::array<std::string_view, 2> kHands{"Right-handed", "Left-handed"};
    bool& left = part_tab_state(state.active_session()).helix_left_handed;
    if (auto clicked = selectable_choice_row(ctx, "helix-handedness", kHands, left ? 1 : 0)) left = *clicked == 1;

    // The preview follows the values while they change; an unchanged helix asks for nothing, and
    // one dismissed with Cancel stays hidden until a value changes.
    const Helix helix = helix_section_definition(ConstPartContext{state});
    if (!new_feature_preview_live(state.active_session()) ||
        state.active_session().preview_source->definition != FeatureDef(helix))
        offer_feature_preview(PartContext{state}, helix);
    ImGui::PushID("helix");
    if (button(ctx, "Create Helix").clicked) {
        create_helix_from_section(PartContext{state});
    } else {
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked) cancel_helix_section(PartContext{state});
    }
    ImGui::PopID();
}

}  // namespace cad::ui
