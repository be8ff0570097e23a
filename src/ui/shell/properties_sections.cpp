/*
 * Draws panel sections straight from the session on every frame and keeps nothing of its own
 * between frames. Plain functions first work out what there is to say, such as which points are
 * selected or how a sketch stands, and the drawing functions turn that answer into labels and
 * buttons. Changes to the document leave through the undo functions, paired with the history they
 * belong to, or through the creation commands. Sketches and their entities are looked up by id and
 * tested before use, because a selection may still name something that has gone.
 */
#include "ui/shell/properties_sections.h"
#include "ui/kit/property_row_fields.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/history.h"
#include "document/open_flange.h"
#include "document/part_edits.h"
#include "document/properties.h"
#include "document/undo.h"
#include "ui/assembly/component_overrides.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/fonts.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/reference_from_selection.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// The status bar's test (status_bar.h, whose palette type clashes with the icons' here): only
// the origin point.
namespace {

constexpr float kTitleSizePt = 14.0f;

// A label at a size of its own, in a colour of its own when given, wrapped when asked.
void sized_text(UiContext& ctx, std::string_view text, const FontRequest& font, const ImVec4* colour, bool wrap) {
    // ImGui keeps the colour and the wrap position on stacks, so each push needs its pop under the
    // same condition. An early return between them would leak the colour or the wrapping into
    // whatever is drawn next.
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    // A wrap position of 0 means the right end of the window's content area, so the text follows
    // the panel's width.
    if (wrap) ImGui::PushTextWrapPos(0.0f);
    label(ctx, text, font);
    if (wrap) ImGui::PopTextWrapPos();
    if (colour) ImGui::PopStyleColor();
}

ImVec4 hint_colour(const UiContext& ctx) {
    const Color32 c = sketch_status_color(0, is_dark_style(ctx));
    // ImGui takes channels from 0 to 1 where Color32 holds bytes: a channel of 51 becomes 0.2, and
    // 255 becomes 1.
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// ---- reference geometry

std::optional<AxisPoint> axis_point_of(const DocumentSession& session, const SelectionItem& item) {
    if (item.kind == SelectionKind::Vertex) {
        // A vertex counts only if a geometry reference can be made for it now. The axis then
        // stores that reference, not coordinates.
        if (auto ref = geometry_ref_for_item(session, item)) return AxisPoint(axis_point::Vertex{*ref});
        return std::nullopt;
    }
    if (item.kind == SelectionKind::SketchEntity) {
        const auto sketch = session.part.sketches.find(SketchId(item.id));
        if (sketch == session.part.sketches.end()) return std::nullopt;
        const auto entity = sketch->second.sketch.entities.find(SketchEntityId(item.entity));
        // Lines, arcs and other entities of a sketch are no axis points. The entity must exist
        // before its geometry is looked at, so the order of the two tests matters.
        if (entity == sketch->second.sketch.entities.end() ||
            !std::holds_alternative<sketch::Point>(entity->second.geo))
            return std::nullopt;
        // The ids come from the map entries just found, so the result names a sketch and an entity
        // that exist at this moment.
        return AxisPoint(axis_point::SketchPoint{sketch->first, entity->first});
    }
    return std::nullopt;
}

}  // namespace

// ---- texts ------------------------------------------------------------------------------------

void panel_title(UiContext& ctx, std::string_view text) {
    const FontFamily title = FontFamily::named("title");
    // Only the family falls back when the fonts lack "title"; the size is 14 points either way.
    const FontFamily family = ctx.fonts().has_family(title) ? title : FontFamily::proportional();
    sized_text(ctx, text, FontRequest{kTitleSizePt, family}, nullptr, false);
}

void hint_text_label(UiContext& ctx, std::string_view text, float size_pt) {
    const ImVec4 colour = hint_colour(ctx);
    sized_text(ctx, text, FontRequest{size_pt, FontFamily::proportional()}, &colour, true);
    // ImGui answers the hover question for the item submitted last, so this test has to follow the
    // label with nothing drawn between them.
    if (ImGui::IsItemHovered()) show_hover_text(text);
}

// ---- document properties ----------------------------------------------------------------------

void document_component_properties(UiContext& ctx, DocumentSession& session) {
    if (section_header(ctx, "Document properties", false)) property_rows_editor(ctx, session);
    if (session.editor_mode == EditorMode::Assembly) component_properties_section(ctx, session);
    // Drawn whether the section above is open or folded, so what follows is set apart in both
    // cases.
    spaced_separator(6.0f);
}

void property_rows_editor(UiContext& ctx, DocumentSession& session) {
    if (session.editor_mode == EditorMode::Assembly) {
        // Assembly mode shows and edits the assembly's own properties. Document and history must
        // be picked as a pair: a step recorded in the part's history could not undo a change to
        // the assembly.
        const std::vector<PropertyRow> rows =
            property_rows(PropertyRowKind::AssemblyDocument, assembly_properties(session.assembly()));
        if (const auto edit = property_row_fields(ctx, rows)) {
            if (edit->remove)
                undo_remove_assembly_document_property(session.assembly_history(), session.assembly(), edit->key);
            else
                undo_edit_assembly_document_property(session.assembly_history(), session.assembly(), edit->key,
                                                     edit->value);
        }
        // Keeps the part's rows from being drawn below the assembly's.
        return;
    }
    // Each mode other than Assembly ends here, sketch and drawing modes included, and edits the
    // part. The rows are built afresh from the properties each frame, and at most one edit comes
    // back per frame.
    const std::vector<PropertyRow> rows = property_rows(PropertyRowKind::PartDocument, part_properties(session.part));
    if (const auto edit = property_row_fields(ctx, rows)) {
        if (edit->remove) undo_remove_document_property(session.part_history(), session.part, edit->key);
        else undo_edit_document_property(session.part_history(), session.part, edit->key, edit->value);
    }
}

// ---- sketches ---------------------------------------------------------------------------------

SketchStatusText sketch_status_of(const sketch::Sketch& sketch) {
    // Asked before the solve state, so a sketch emptied after a solve does not go on showing the
    // old result.
    if (sketch_is_empty(sketch)) return sketch_status_text(SketchStatusState::Empty);
    // The state is dereferenced below, so a sketch that has not been solved must leave here.
    if (!sketch.solve_state.state) return sketch_status_text(SketchStatusState::NotSolved);
    return std::visit(
        [](const auto& solved) -> SketchStatusText {
            using T = std::decay_t<decltype(solved)>;
            if constexpr (std::is_same_v<T, sketch::UnderConstrained>) {
                // The only state that passes a number on: the degrees of freedom still open.
                return sketch_status_text(SketchStatusState::UnderConstrained, solved.dof);
            } else if constexpr (std::is_same_v<T, sketch::FullyConstrained>) {
                return sketch_status_text(SketchStatusState::FullyConstrained);
            } else if constexpr (std::is_same_v<T, sketch::OverConstrained>) {
                return sketch_status_text(SketchStatusState::Redundant);
            } else {
                // A further solve state added to the variant stops the build here instead of being
                // shown as Conflicting.
                static_assert(std::is_same_v<T, sketch::Inconsistent>);
                return sketch_status_text(SketchStatusState::Conflicting);
            }
        },
        *sketch.solve_state.state);
}

void sketch_status_summary(UiContext& ctx, const std::map<SketchId, SketchNode>& sketches, const SketchId& sketch) {
    const auto found = sketches.find(sketch);
    if (found == sketches.end()) return;
    panel_title(ctx, found->second.name);
    const SketchStatusText status = sketch_status_of(found->second.sketch);
    sketch_status_label(ctx, status.text, status.icon, status.kind);
}

void sketch_3d_summary(UiContext& ctx, AppState& app, const SelectionItem& item) {
    const SketchId id(item.id);
    const auto found = app.active_session().part.sketches_3d.find(id);
    if (found == app.active_session().part.sketches_3d.end()) {
        weak_label(ctx, "3D sketch no longer exists.");
        return;
    }
    panel_title(ctx, found->second.name);
    label(ctx, fmt::format("Entities: {}", found->second.sketch.entities.size()));
    // The command is handed the id, and `found` is not read after it, so this code does not rely
    // on the map staying as it was.
    if (button(ctx, "Edit 3D Sketch").clicked) edit_3d_sketch(SketchContext{app}, id);
}

// ---- reference geometry -----------------------------------------------------------------------

void reference_point_cs_page(UiContext& ctx, AppState& app) {
    // Both questions are settled before anything is drawn, so the separator appears only when at
    // least one button follows it.
    const bool point = reference_point_source(app.active_session()).has_value();
    const bool frame = coordinate_system_def(app.active_session()).has_value();
    if (!point && !frame) return;
    spaced_separator(6.0f);
    if (point) {
        // The click is held back until the hover test has asked about this button; the point is
        // created last, once the button and its hover text are dealt with.
        const bool clicked = button(ctx, "Create Reference Point").clicked;
        if (ImGui::IsItemHovered())
            show_hover_text(
                "A datum point at the selection: a vertex, a face centre, an arc centre or curve midpoint, "
                "where two lines cross, or a point projected onto a face");
        if (clicked) create_reference_point(PartContext{app});
    }
    if (frame) {
        const bool clicked = button(ctx, "Create Coordinate System").clicked;
        if (ImGui::IsItemHovered()) show_hover_text("Origin, then the X and Y directions, in selection order");
        if (clicked) create_coordinate_system(PartContext{app});
    }
}

std::vector<AxisPoint> selection_axis_points(const DocumentSession& session) {
    std::vector<AxisPoint> points;
    // Items that yield no point are passed over without a trace: a selected vertex, face and
    // sketch point give two entries, the vertex first.
    for (const SelectionItem& item : session.selection)
        if (auto p = axis_point_of(session, item)) points.push_back(std::move(*p));
    return points;
}

std::string reference_axis_hint(std::size_t points) {
    if (points == 2) return "Axis through the two selected points.";
    if (points == 1) return "Select a second point (vertex or sketch point) for a Reference Axis.";
    // Serves none as well as three or more: 3 reads "3: point(s) selected", followed by the
    // reason.
    return fmt::format("{}: point(s) selected \u2014 a Reference Axis needs exactly two.", points);
}

namespace {

// Adds "Axis{n}" through the two points (one undo step "add feature").
void create_axis_through_points(AppState& app, const AxisPoint& a, const AxisPoint& b) {
    // The axis keeps the two point references in the order given, so the first selected point
    // becomes its first point.
    add_feature(PartContext{app}, ReferenceAxis{AxisSource(axis_source::TwoPoints{a, b})},
                next_feature_name(app.active_session().part, "Axis"));
}

}  // namespace

void reference_axis_page(UiContext& ctx, AppState& app) {
    const std::vector<AxisPoint> points = selection_axis_points(app.active_session());
    // Exactly two, so that indexing 0 and 1 below is valid and no choice among more points has to
    // be made.
    if (points.size() == 2) {
        const bool clicked = button(ctx, "Create Reference Axis").clicked;
        if (ImGui::IsItemHovered()) show_hover_text("Datum axis through the two selected points");
        if (clicked) create_axis_through_points(app, points[0], points[1]);
    }
    // Without a point selected (lines of a sketch) the axis is not what the user is after: a count
    // of none would only stand in the way of the entity's own rows.
    if (!points.empty()) weak_label(ctx, reference_axis_hint(points.size()));
}

}  // namespace cad::ui
