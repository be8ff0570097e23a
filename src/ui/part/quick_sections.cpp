/*
 * Draws the quick-feature controls for a selection that starts with a face or an edge, and the
 * helix section for an empty selection while helix mode is on. The fields edit values kept in the
 * session's tool memory or tab state, and the definitions are built after their fields are drawn,
 * so a click uses the value on show. Shell, Move Face and Helix previews follow their values as
 * they change, while Offset Surface waits for its button. What may be offered is decided by
 * separate functions that draw nothing and read the selection against the last rebuild result.
 */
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
#include "ui/part/core/draft_planes.h"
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
// Applied to both signs, so the draft angle runs from -89 to 89 degrees and stays short of a right
// angle.
constexpr double kDraftAngleLimitDeg = 89.0;

// Finds the rebuild result of the feature an item belongs to. A result without topology counts as
// none, so callers may use topology once the pointer is not null. The pointer leads into the
// session's rebuild result and should not be kept beyond the current use.
const FeatureOutcome* outcome_of(const DocumentSession& session, const SelectionItem& item) {
    const auto found = session.rebuild_result().feature_results.find(FeatureId(item.id));
    if (found == session.rebuild_result().feature_results.end() || !found->second.topology) return nullptr;
    return &found->second;
}

// Null for an item that is not a face, has no usable outcome, or carries an index past the end of
// the current face list, as can happen when a rebuild leaves fewer faces. The outcome is tested
// before its topology is read.
const FaceInfo* face_info(const DocumentSession& session, const SelectionItem& item) {
    const FeatureOutcome* outcome = outcome_of(session, item);
    if (item.kind != SelectionKind::Face || outcome == nullptr || item.index >= outcome->topology->faces.size())
        return nullptr;
    return &outcome->topology->faces[item.index];
}

// A cylinder's seam bounds one curved face only: no axis runs through it and no flange stands on it.
bool edge_unsuitable(const EdgeInfo& edge) { return edge.edge_class == EdgeClass::Seam; }

// Keeps the selection order. The sections call it once they know the first selected item is of
// this kind, so the list is not empty there and its front is that first item.
std::vector<SelectionItem> items_of_kind(std::span<const SelectionItem> selection, SelectionKind kind) {
    std::vector<SelectionItem> items;
    for (const SelectionItem& item : selection)
        if (item.kind == kind) items.push_back(item);
    return items;
}

std::string item_row_text(const DocumentSession& session, const SelectionItem& item) {
    return selection_entity_label(session.part, session.rebuild_result().bodies, item);
}

// The callback runs before this function returns, so callers can capture their locals by
// reference.
void axis_button(UiContext& ctx, const char* hover, const std::function<void()>& create) {
    const Response r = button(ctx, "Create Reference Axis");
    widget_hover_text(ctx, r, hover);
    if (r.clicked) create();
}

// Items 8 to 12 of the face section: the panes of the faces that still resolve.
void face_panes(UiContext& ctx, AppState& app, const std::vector<SelectionItem>& faces,
                const std::vector<GeometryRef>& refs) {
    // The caller must pass at least one face and one reference, because front() of both lists is
    // taken below.
    const UnitSystem units = app.active_session().part.units;

    // Shell: a Shell preview on show follows the wall thickness and the faces as they change.
    const Shell shell{refs, app.active_session().tool_memory.shell_thickness_mm, false};
    // Acts only on a live Shell preview, so another feature's preview is left alone. Comparing
    // definitions keeps an unchanged shell from being requested on every frame: going from 2 to 3
    // mm asks once the stored definition no longer matches.
    if (new_feature_preview_live(app.active_session()) &&
        std::holds_alternative<Shell>(app.active_session().preview_source->definition) &&
        app.active_session().preview_source->definition != FeatureDef(shell))
        preview_new_feature(PartContext{app}, shell);
    // The Shell, Offset Surface and Move Face rows each have a button labelled "Cancel". ImGui
    // derives a widget's id from its label and the id stack, so without these scopes the buttons
    // would clash.
    ImGui::PushID("shell");
    shell_row(ctx, PartContext{app}, shell);
    ImGui::PopID();

    spaced_separator();
    label(ctx, "Offset Surface (one selected face)");
    // The field writes to the tab state, and the definition handed to the row below reads it back,
    // so an edit counts in the same frame.
    pm_signed_length_row(ctx, "Signed distance", part_tab_state(app.active_session()).offset_surface_distance_mm,
                         units);
    ImGui::PushID("offset-surface");
    offset_surface_row(ctx, PartContext{app},
                       OffsetSurface{refs.front(), part_tab_state(app.active_session()).offset_surface_distance_mm});
    ImGui::PopID();
    if (refs.size() >= 2) weak_label(ctx, "Only the first selected face is used by this single-face feature.");

    spaced_separator();
    label(ctx, "Draft (taper) the same face(s):");
    pm_angle_row(ctx, "Angle", app.active_session().tool_memory.draft_angle_deg, -kDraftAngleLimitDeg,
                 kDraftAngleLimitDeg);
    // The field holds degrees and the definition radians, so 45 becomes about 0.785. The pull runs
    // along +Z and the neutral plane starts as the one through the origin with that same normal,
    // before the fitting step below adjusts the draft to the faces.
    Draft draft{.faces = refs,
                .pull_direction = {0, 0, 1},
                .angle = app.active_session().tool_memory.draft_angle_deg * kDegToRad,
                .neutral_plane_origin = {0, 0, 0},
                .neutral_plane_normal = {0, 0, 1},
                .neutral_plane = std::nullopt};
    // Top Plane is offered only where the faces run along its pull (a top face does not).
    fit_default_neutral_plane(app.active_session(), draft);
    if (draft.neutral_plane)
        weak_label(ctx, "Neutral plane: no standard plane runs along these faces. Pick one in the Draft feature page.");
    else
        weak_label(ctx, fmt::format("Neutral plane: {}. Pick another in the Draft feature page.",
                                    default_neutral_plane_text(draft)));
    ImGui::PushID("draft");
    draft_row(ctx, PartContext{app}, draft);
    ImGui::PopID();

    spaced_separator();
    label(ctx, "Split Line (imprint face boundaries):");
    const Response split = button(ctx, "Create Projected Split Line");
    widget_hover_text(ctx, split, "Split these faces with a projected sketch");
    // This button goes through begin_split_line for a projected sketch; the intersection and
    // silhouette rows further down need no sketch.
    if (split.clicked) begin_split_line(PartContext{app});
    new_sketch_row(ctx, app, faces.front());
    // The body is taken from the first face's feature and paired with the references of the whole
    // selection. Without a body in that result the rows are left out.
    if (const FeatureOutcome* owner = outcome_of(app.active_session(), faces.front()); owner && owner->body_id)
        split_line_rows(ctx, PartContext{app}, *owner->body_id, refs);

    // MoveFace takes a single reference, so the pane is drawn only when exactly one face is
    // selected.
    if (faces.size() != 1) return;
    spaced_separator();
    label(ctx, "Move Face (translate along its normal):");
    // Whether the preview on show is this quick feature's, judged before the field edits it.
    const bool previewing = preview_matches_quick_feature(
        ConstPartContext{app}, MoveFace{refs.front(), part_tab_state(app.active_session()).move_face_offset_mm});
    // Editing 2 into 3 mm shows why the order matters: the preview was matched against 2
    // beforehand, so it is known to belong here and can be requested again for 3. Matched after
    // the edit, its key would differ and the preview would stay at 2.
    const bool changed =
        pm_signed_length_row(ctx, "Offset", part_tab_state(app.active_session()).move_face_offset_mm, units);
    weak_label(ctx, "Positive grows the body outward; negative carves inward.");
    const double offset = part_tab_state(app.active_session()).move_face_offset_mm;
    // Infinite, NaN and practically zero offsets fall to the other branch, where no row is drawn
    // and no MoveFace is built.
    if (std::isfinite(offset) && std::abs(offset) >= kSmallestMoveMm) {
        const MoveFace move{refs.front(), offset};
        if (previewing && changed) preview_new_feature(PartContext{app}, move);
        ImGui::PushID("move-face");
        move_face_row(ctx, PartContext{app}, move);
        ImGui::PopID();
    } else {
        // A preview of the earlier offset would no longer match the field, so changing the value
        // to zero takes it down.
        if (previewing && changed) cancel_feature_preview(app.active_session());
        weak_label(ctx, "Offset must be non-zero.");
    }
}

}  // namespace

// ---- decisions ------------------------------------------------------------------------------

bool cylinder_axis_offered(const DocumentSession& session, std::span<const SelectionItem> faces) {
    // The axis belongs to one cylinder, so a selection of several faces gets no offer even if all
    // of them are cylindrical.
    if (faces.size() != 1) return false;
    const FaceInfo* face = face_info(session, faces.front());
    return face != nullptr && face->surface == SurfaceKind::Cylinder;
}

// Offered for exactly one edge that is found in the current result and is not a seam.
bool edge_axis_offered(const DocumentSession& session, std::span<const SelectionItem> edges) {
    if (edges.size() != 1) return false;
    const EdgeInfo* edge = selected_edge_info(session, edges.front());
    return edge != nullptr && !edge_unsuitable(*edge);
}

// Walks the edges in selection order and returns the first that can carry a flange; unsuitable
// ones are passed over, so a seam picked first does not block a good edge picked second. Empty
// when none qualifies.
std::optional<SelectionItem> first_flange_edge(const DocumentSession& session, std::span<const SelectionItem> edges) {
    for (const SelectionItem& item : edges) {
        const EdgeInfo* edge = selected_edge_info(session, item);
        if (edge == nullptr || edge_unsuitable(*edge)) continue;
        // Dereferenced without a test: this counts on an item with edge info also having an
        // outcome with topology.
        const FeatureOutcome& owner = *outcome_of(session, item);
        // A flange needs sheet metal, so the owning feature must name a body and the part must
        // list it among its sheet bodies.
        if (!owner.body_id || !session.part.sheet_bodies.contains(*owner.body_id)) continue;
        const std::optional<GeometryRef> ref = geometry_ref_for_item(session, item);
        // Having a reference is not enough: it must also resolve in the owner's current topology,
        // or the flange would start from an edge that cannot be found again.
        if (ref && resolve_geometry_ref(*ref, *owner.topology)) return item;
    }
    return std::nullopt;
}

// Returns false and adds nothing when the face yields no reference. It does not test for a
// cylinder itself; cylinder_axis_offered does that before the button is drawn.
bool create_cylinder_axis(PartContext context, const SelectionItem& face) {
    const std::vector<GeometryRef> refs = selection_to_face_refs(context.session, std::span(&face, 1));
    if (refs.empty()) return false;
    add_feature(context, ReferenceAxis{axis_source::CylindricalFace{refs.front()}},
                next_feature_name(context.session.part, "Axis"));
    return true;
}

// Repeats the seam test of edge_axis_offered, so a call from elsewhere cannot put an axis on a
// seam. Every refusal comes before add_feature and leaves the part unchanged.
bool create_edge_axis(PartContext context, const SelectionItem& edge) {
    const EdgeInfo* info = selected_edge_info(context.session, edge);
    std::optional<GeometryRef> ref = geometry_ref_for_item(context.session, edge);
    if (info == nullptr || edge_unsuitable(*info) || !ref) return false;
    add_feature(context, ReferenceAxis{axis_source::Edge{std::move(*ref)}},
                next_feature_name(context.session.part, "Axis"));
    return true;
}

// ---- the face section -----------------------------------------------------------------------

void face_section(UiContext& ctx, AppState& app) {
    // The first selected item decides which section appears: a face followed by edges shows this
    // one, and the edges are filtered out below.
    if (app.active_session().selection.empty() || app.active_session().selection.front().kind != SelectionKind::Face)
        return;
    // The clicks below may change the selection; the section works on the frame's copy.
    const SelectionItem first = app.active_session().selection.front();
    const std::vector<SelectionItem> faces = items_of_kind(app.active_session().selection, SelectionKind::Face);
    label(ctx, item_row_text(app.active_session(), first));
    weak_label(ctx, "Sketch > New Sketch on Selected Face to sketch here.");
    spaced_separator();
    label(ctx, fmt::format("{} face(s) selected", faces.size()));

    if (cylinder_axis_offered(app.active_session(), faces)) {
        axis_button(ctx, "Datum axis along this cylindrical face's center",
                    [&] { create_cylinder_axis(PartContext{app}, faces.front()); });
        spaced_separator();
    }

    // Drawn ahead of the reference check, so the thickness stays editable even when no face
    // resolves, and ahead of face_panes, whose shell definition reads the edited value.
    pm_positive_length_row(ctx, "Wall thickness", app.active_session().tool_memory.shell_thickness_mm,
                           app.active_session().part.units);
    const std::vector<GeometryRef> refs = selection_to_face_refs(app.active_session(), faces);
    // Stops here because face_panes takes the first reference without checking.
    if (refs.empty()) {
        weak_label(ctx, "No valid faces selected");
        return;
    }
    face_panes(ctx, app, faces, refs);
}

// ---- the edge section -----------------------------------------------------------------------

void edge_section(UiContext& ctx, PartContext context) {
    if (context.session.selection.empty() || context.session.selection.front().kind != SelectionKind::Edge) return;
    const SelectionItem first = context.session.selection.front();
    const std::vector<SelectionItem> edges = items_of_kind(context.session.selection, SelectionKind::Edge);
    label(ctx, item_row_text(context.session, first));
    label(ctx, fmt::format("{} edge(s) selected", edges.size()));
    // The checkbox only stores the flag in the tab state; the edges passed to the row below are
    // still just the selected ones.
    const Response tangent = checkbox(ctx, "Tangent propagation", part_tab_state(context.session).tangent_propagation);
    widget_hover_text(ctx, tangent,
                      "Expand the selection along tangent-continuous neighboring edges (shared vertex, "
                      "~straight-through continuation) before creating the feature.");
    fillet_chamfer_row(ctx, context, edges);

    // Shares its title, and so its open state, with the sheet-metal section of a selected sketch.
    if (section_header(ctx, "Sheet Metal", false)) {
        // The pane is drawn even when no edge qualifies and then receives an empty optional.
        edge_flange_pane(ctx, context, first_flange_edge(context.session, edges));
        weak_label(ctx, "Radius/distance editable after creation.");
    }

    if (edge_axis_offered(context.session, edges)) {
        spaced_separator();
        axis_button(ctx, "Datum axis through this edge's endpoints", [&] { create_edge_axis(context, edges.front()); });
    }
}

// ---- the helix section ----------------------------------------------------------------------

constexpr std::string_view kHelixPrompt = "Create Helix/Spiral: set parameters, then Create Helix";

// The selection is emptied because helix_section draws nothing while something is selected.
void open_helix_section(PartContext context) {
    context.session.selection.clear();
    context.session.selection.shrink_to_fit();
    part_tab_state(context.session).helix_mode = true;
    context.status_text = kHelixPrompt;
}

// Used for both the preview and the created feature, so the two cannot differ for the same values.
// The plane is fixed to XY; the section has no field for it.
Helix helix_section_definition(ConstPartContext context) {
    const ToolMemory& memory = context.session.tool_memory;
    return Helix{
        .plane = RefPlane::XY,
        .radius = memory.helix_radius_mm,
        .pitch = memory.helix_pitch_mm,
        .revolutions = memory.helix_revolutions,
        .handedness = part_tab_state(context.session).helix_left_handed ? Handedness::Left : Handedness::Right};
}

// The definition is read before helix mode ends, and leaving the mode hides the section from the
// next frame on. The values stay in tool memory for the next helix.
void create_helix_from_section(PartContext context) {
    add_feature(context, helix_section_definition(context), next_feature_name(context.session.part, "Helix"));
    part_tab_state(context.session).helix_mode = false;
}

void cancel_helix_section(PartContext context) {
    close_feature_command(context);
    part_tab_state(context.session).helix_mode = false;
    // The prompt asked for the section's values; with the section gone it would ask for nothing.
    if (context.status_text == kHelixPrompt) context.status_text = "Ready";
}

void helix_section(UiContext& ctx, AppState& app) {
    // Selecting something hides the section without ending helix mode, so it returns with its
    // values once the selection is empty again.
    if (!part_tab_state(app.active_session()).helix_mode || !app.active_session().selection.empty()) return;
    ToolMemory& memory = app.active_session().tool_memory;
    spaced_separator();
    label(ctx, "Create Helix/Spiral:", kHeadingStyle);
    pm_positive_length_row(ctx, "Radius", memory.helix_radius_mm, app.active_session().part.units);
    pm_positive_length_row(ctx, "Pitch", memory.helix_pitch_mm, app.active_session().part.units);
    pm_number_row(ctx, "Revolutions", memory.helix_revolutions, 0.01, 1000.0, 0.1f);
    constexpr std::array<std::string_view, 2> kHands{"Right-handed", "Left-handed"};
    bool& left = part_tab_state(app.active_session()).helix_left_handed;
    // The row yields an index only on a click, so the stored handedness is otherwise untouched.
    // Index 1 is the left-handed entry, matching the initial choice passed in.
    if (auto clicked = selectable_choice_row(ctx, "helix-handedness", kHands, left ? 1 : 0)) left = *clicked == 1;

    // The preview follows the values while they change; an unchanged helix asks for nothing, and
    // one dismissed with Cancel stays hidden until a value changes.
    const Helix helix = helix_section_definition(ConstPartContext{app});
    // A live preview of some other new feature also fails the comparison and gives way to the
    // helix.
    if (!new_feature_preview_live(app.active_session()) ||
        app.active_session().preview_source->definition != FeatureDef(helix))
        offer_feature_preview(PartContext{app}, helix);
    ImGui::PushID("helix");
    // Cancel is not drawn in the frame where Create is clicked, so the two actions cannot both run
    // on the same helix.
    if (button(ctx, "Create Helix").clicked) {
        create_helix_from_section(PartContext{app});
    } else {
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked) cancel_helix_section(PartContext{app});
    }
    ImGui::PopID();
}

}  // namespace cad::ui
