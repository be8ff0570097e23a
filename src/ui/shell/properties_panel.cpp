/*
 * Draws the Properties panel for the active session. Each frame first closes a feature edit whose
 * feature is gone, then properties_panel_head picks a branch from the mode, the edit target and
 * the selection, then the head is drawn, and finally the component pane or the section for the
 * first selected item. The widgets edit the session while the panel is being drawn, so the
 * functions fetch it again through app.active_session() and repeat some tests instead of holding
 * on to earlier results.
 */
#include "ui/shell/properties_panel.h"

#include <imgui.h>

#include "document/history.h"
#include "ui/assembly/component_properties_pane.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_feature_pane.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_page.h"
#include "ui/part/feature_tree_hold.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/quick_sections.h"
#include "ui/part/sheet_metal_panes.h"
#include "ui/shell/properties_rows.h"
#include "ui/shell/properties_sections.h"
#include "ui/sketch/relations_panel.h"
#include "ui/sketch/relations_panel_widgets.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_entity_properties.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"

namespace cad::ui {

namespace {

constexpr float kSeparatorSpacing = 6.0f;

void separator() { spaced_separator(kSeparatorSpacing); }

// A feature edit whose feature went away (undo, delete) closes without a word.
void drop_stale_feature_edit(PartContext context) {
    const FeatureEdit* open = part_live_tab(context.session.wings).open_edit();
    // Nothing to do without an open edit, or while its feature is still in the part.
    if (!open || find_feature(context.session.part, open->feature) != nullptr) return;
    // The status text is saved and put back around the cancel, so a message written by it does not
    // replace what the user was reading.
    const std::string status = context.status_text;
    cancel_feature_edit(context, open->feature);
    context.status_text = status;
}

// A selected feature's page belongs to the left panel, where a double click or Edit Feature
// opens it while the tree stays in place; the panel keeps to its head, as it does while the
// left panel shows that page. Only a feature that is gone, or whose row the tree holds, gets
// its page drawn here.
bool selected_feature_left(ConstPartContext context) {
    // Only the first selected item counts, here as in selection_section; a feature further down
    // the selection does not reduce the panel to its head.
    if (context.session.selection.empty()) return false;
    const SelectionItem& first = context.session.selection.front();
    return first.kind == SelectionKind::Feature && find_feature(context.session.part, FeatureId(first.id)) != nullptr &&
           !tree_holds_feature(part_live_tab(context.session.wings).tree, first.id);
}

// A part that holds only a sketch or an imported reference mesh is not empty, so it no longer gets
// the document setup head.
bool empty_part(const DocumentSession& session) {
    const Document& part = session.part;
    return part.features.empty() && part.sketches.empty() && part.sketches_3d.empty() && part.reference_meshes.empty();
}

// The head from its separator on: the sketch parts in sketch mode, then the document properties.
void head_rest(UiContext& ctx, AppState& app) {
    separator();
    const bool sketching =
        app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch.has_value();
    // Safe to dereference because sketching also requires active_sketch to hold a value.
    if (sketching) sketch_status_summary(ctx, app.active_session().part.sketches, *app.active_session().active_sketch);
    // Called in every mode that draws the head, unlike the two sketch parts around it.
    sketch_entity_properties(ctx, SketchContext{app});
    // The relations panel may leave sketch mode or drop the sketch; it checks its sketch itself.
    if (sketching) sketch_relations_panel(ctx, SketchContext{app}, *app.active_session().active_sketch);
    document_component_properties(ctx, app.active_session());
}

void sketch_section(UiContext& ctx, AppState& app, const SelectionItem& item) {
    const SketchId id(item.id);
    // Plain and 3D sketches arrive with the same selection kind. An id that is not among the plain
    // sketches is handed to the 3D summary, which also receives ids of sketches that no longer
    // exist.
    if (!app.active_session().part.sketches.contains(id)) {
        sketch_3d_summary(ctx, app, item);
        return;
    }
    // While this very sketch is being edited, head_rest has already drawn its status, so the
    // summary is not repeated and Edit Sketch is not offered. Another sketch selected meanwhile
    // still gets both.
    const bool editing_this = app.active_session().editor_mode == EditorMode::Sketch &&
                              app.active_session().active_sketch && *app.active_session().active_sketch == id;
    if (!editing_this) {
        sketch_status_summary(ctx, app.active_session().part.sketches, id);
        separator();
    }
    // Looked up afresh after the summary. The rows below are given the id and not this iterator,
    // so they do not depend on it once the session has been edited.
    const auto found = app.active_session().part.sketches.find(id);
    if (found == app.active_session().part.sketches.end()) {
        weak_label(ctx, "Sketch no longer exists.");
        return;
    }
    // Only a sketch on an offset plane has a distance to edit.
    if (std::holds_alternative<plane_ref::Offset>(found->second.plane)) {
        label(ctx, "Plane: Offset");
        offset_distance_row(ctx, app.active_session(), id);
        separator();
    }
    if (!editing_this) {
        if (button(ctx, "Edit Sketch").clicked) edit_sketch_command(SketchContext{app}, id);
        separator();
    }
    if (section_header(ctx, "Create feature", false)) {
        ImGui::Indent();
        create_feature_pane(ctx, app, id);
        ImGui::Unindent();
    }
    if (section_header(ctx, "Sheet Metal", false)) {
        ImGui::Indent();
        sheet_params_pane(ctx, PartContext{app}, id);
        ImGui::Unindent();
    }
}

void selection_section(UiContext& ctx, AppState& app) {
    if (app.active_session().selection.empty()) {
        // A quick section's preview outlives the selection it was made from; the helix section
        // keeps its own.
        if (app.active_session().editor_mode == EditorMode::Part && app.active_session().preview_source &&
            !part_tab_state(app.active_session()).helix_mode)
            close_feature_command(PartContext{app});
        // The helix section works without a selection, which is why properties_panel_head does not
        // report NothingSelected in helix mode.
        if (part_tab_state(app.active_session()).helix_mode) helix_section(ctx, app);
        return;
    }
    // A copy, not a reference: the sections below receive the whole application state and may
    // change the selection while the item is still in use.
    const SelectionItem first = app.active_session().selection.front();
    switch (first.kind) {
        case SelectionKind::Face:
            face_section(ctx, app);
            reference_point_cs_page(ctx, app);
            return;
        case SelectionKind::Edge:
            edge_section(ctx, PartContext{app});
            reference_point_cs_page(ctx, app);
            return;
        case SelectionKind::Vertex:
            label(ctx, selection_entity_label(app.active_session().part, app.active_session().rebuild_result().bodies,
                                              first));
            reference_axis_page(ctx, app);
            reference_point_cs_page(ctx, app);
            return;
        case SelectionKind::Sketch: sketch_section(ctx, app, first); return;
        case SelectionKind::SketchEntity:
            label(ctx, "Sketch entity");
            reference_axis_page(ctx, app);
            return;
        case SelectionKind::Feature:
            feature_pm_page(ctx, app, FeatureId(first.id));
            // The size is read after the feature page has run, so the test sees the selection as
            // that page left it. A single feature gets its page alone.
            if (app.active_session().selection.size() >= 2) reference_point_cs_page(ctx, app);
            return;
        case SelectionKind::Body:
        case SelectionKind::ReferencePlane:
            label(ctx, selection_entity_label(app.active_session().part, app.active_session().rebuild_result().bodies,
                                              first));
            return;
        case SelectionKind::None: return;
    }
}

}  // namespace

// The order of the tests decides. Assembly comes first, so a selected feature cannot hide the
// component pane. An edit target or a selected feature comes before the mode test, so it reduces
// the panel in sketch mode too. An empty part is tested before an empty selection, since a new
// part usually meets both and should show its setup.
PanelHead properties_panel_head(const AppState& app) {
    if (app.active_session().editor_mode == EditorMode::Assembly) return PanelHead::Full;
    if (current_edit_target(ConstSketchContext{app}) || selected_feature_left(ConstPartContext{app}))
        return PanelHead::HeadOnly;
    if (app.active_session().editor_mode != EditorMode::Part) return PanelHead::Full;
    if (empty_part(app.active_session())) return PanelHead::DocumentSetup;
    if (app.active_session().selection.empty() && !part_tab_state(app.active_session()).helix_mode)
        return PanelHead::NothingSelected;
    return PanelHead::Full;
}

void properties_panel(UiContext& ctx, AppState& app) {
    // Must run before the head is chosen, so that the choice is made on a session without the
    // stale edit.
    drop_stale_feature_edit(PartContext{app});
    switch (properties_panel_head(app)) {
        case PanelHead::HeadOnly:
            panel_title(ctx, "Properties");
            head_rest(ctx, app);
            return;
        case PanelHead::DocumentSetup:
            document_setup_row(ctx, app.active_session(), app.panel_shown);
            hint_text_label(ctx, "Optional file metadata and drawing properties", 12.5f);
            head_rest(ctx, app);
            break;
        // Still goes on to selection_section, which draws no section for an empty selection but
        // closes a quick section's preview left over from the previous one. Returning here would
        // leave that preview on screen.
        case PanelHead::NothingSelected:
            hint_text_label(ctx, "Nothing selected. Select a feature, sketch, face or edge to edit it.", 11.0f);
            head_rest(ctx, app);
            break;
        case PanelHead::Full:
            panel_title(ctx, "Properties");
            head_rest(ctx, app);
            break;
    }
    // The mode is read again because the head's widgets may have changed it since the switch.
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        component_properties_pane(ctx, AssemblyContext{app});
        return;
    }
    selection_section(ctx, app);
}

void properties_side_panel(UiContext& ctx, AppState& app, const Rect& area) {
    if (app.active_session().editor_mode == EditorMode::Drawing) return;
    (void)area;
    // A size of zero takes the space left in the current window. EndChild has to follow whatever
    // BeginChild returns, so the result is not tested.
    ImGui::BeginChild("##properties_panel_scroll", ImVec2(0, 0), false);
    properties_panel(ctx, app);
    ImGui::EndChild();
}

}  // namespace cad::ui
