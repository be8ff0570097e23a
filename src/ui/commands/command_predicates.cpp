/*
 * Answers whether each command can be used in the present state, by reading the session or the
 * application. Small private helpers each settle one fact, and the public predicates combine them
 * with a test of the editing mode and with checks that belong to the commands themselves. Where
 * such a check answers with a reason for refusal, the predicate is true when there is none, so a
 * disabled command and its explanation agree. The assembly, sketch and drawing mode states are
 * dereferenced directly, some of them in any mode, so a session must have all three.
 */
#include "ui/commands/command_predicates.h"
#include "ui/commands/delete_routing.h"

#include <algorithm>
#include <variant>

#include "assembly/assembly_edits.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/interference_commands.h"
#include "ui/drawing/drawing_bom_balloons.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_sheet_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/part/feature_openers.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_dxf_export.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/drawing_tab_files.h"
#include "ui/state/mode_facts.h"
#include "ui/state/sketch_mode_state.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

bool mode_is(const DocumentSession& s, EditorMode mode) { return s.editor_mode == mode; }
bool is_sheet_metal(const DocumentSession& s) { return s.part.sheet_params.has_value(); }
// A body without an entry in the map counts as shown; only a stored false hides it.
bool body_visible(const Document& part, BodyId body) {
    const auto it = part.body_visibility.find(body);
    return it == part.body_visibility.end() || it->second;
}

// ---- facts of parts of the program that do not exist yet; each answers for the state as it is

bool editing_in_context(const DocumentSession& s) { return s.assembly_mode->in_context_edit.has_value(); }
std::size_t assembly_component_count(const DocumentSession& s) { return s.assembly.components.size(); }
// One hidden component is enough, and an assembly without components answers false.
bool assembly_has_hidden_components(const DocumentSession& s) {
    return std::ranges::any_of(s.assembly.components, [&](const ComponentInstance& component) {
        return !component_is_visible(s.assembly, component.id);
    });
}
// Either form of selection counts: the single component or a non-empty list.
bool assembly_component_selected(const DocumentSession& s) {
    return s.assembly_mode->selected_component.has_value() || !s.assembly_mode->selected_components.empty();
}
// The presence of the isolation set is what counts, not what it holds.
bool assembly_isolation_active(const DocumentSession& s) {
    return component_session(s).isolated_components.has_value();
}
bool opened_from_an_assembly(const AppState& s) { return return_target_available(s); }
// The first face among the selection items is planar in the last applied rebuild.
bool selection_has_planar_face(const DocumentSession& s) {
    // Only the first selected face decides: with a curved face first and a planar one second the
    // answer is false. The end test must come before the dereference, as the selection may hold no
    // face.
    const auto face = std::ranges::find(s.selection, SelectionKind::Face, &SelectionItem::kind);
    return face != s.selection.end() && selected_face_plane(s, FeatureId(face->id), face->index).has_value();
}

// Something is selected in the active sketch and every item, a whole entity or a point of one,
// names an entity of that sketch that is not fixed.
bool sketch_selection_transformable(const DocumentSession& s) {
    if (!s.active_sketch) return false;
    // The active sketch is held by id, so it is looked up in the part; an id with no sketch behind
    // it answers false.
    const auto node = s.part.sketches.find(*s.active_sketch);
    if (node == s.part.sketches.end()) return false;
    const std::vector<SketchSelectionItem>& selection = s.sketch_mode->sketch_selection;
    // The test for an empty selection is needed because all_of is true for an empty range.
    return !selection.empty() && std::ranges::all_of(selection, [&](const SketchSelectionItem& item) {
        // A point is judged by the entity it belongs to, so an end point of a fixed line rules the
        // selection out just as the line would. One unsuitable item is enough to refuse the whole
        // selection.
        const PointRef* point = std::get_if<PointRef>(&item);
        const SketchEntityId& id = point ? point->entity : std::get<SketchEntityId>(item);
        const auto it = node->second.sketch.entities.find(id);
        return it != node->second.sketch.entities.end() && !it->second.fixed;
    });
}
bool sheet_is_engineering(const DocumentSession& s) {
    return s.drawing_mode->working.format_style == SheetFormatStyle::Engineering;
}
// A page with rows to place, or a part drawing, which makes its one-row BOM on placement.
bool sheet_can_take_bom(const DocumentSession& s) {
    // A part drawing passes even with no BOM or an empty one; another drawing needs at least one
    // row.
    const std::optional<DrawingBom>& bom = s.drawing_mode->working.bom;
    return (bom && !bom->rows.empty()) || is_part_drawing(*s.drawing_mode);
}
bool sheet_has_assembly_bom_rows(const DocumentSession& s) {
    // Stricter than the test above: the rows must exist already and come from an assembly.
    const std::optional<DrawingBom>& bom = s.drawing_mode->working.bom;
    return bom && bom->source == BomSource::Assembly && !bom->rows.empty();
}
// Drawing mode on a drawing that has a recorded source but no live model.
bool drawing_is_reopened_snapshot(const DocumentSession& s) {
    return !s.drawing_mode->source_mode && s.drawing_mode->working.source.has_value();
}

}  // namespace

// ---- facts

bool rebuild_in_flight(const DocumentSession& s) { return s.rebuild_generations.outstanding(); }

// Assembly mode looks at the component meshes, every other mode at the bodies of the last rebuild.
// One body or mesh that can be written is enough.
bool has_exportable_bodies(const DocumentSession& s) {
    if (mode_is(s, EditorMode::Assembly)) {
        if (!assembly_has_visible_parts(s)) return false;
        return std::ranges::any_of(s.assembly_mode->component_meshes, [](const auto& entry) {
            // Three indices make one triangle, so a mesh with fewer has nothing to export.
            return std::ranges::any_of(entry.second,
                                       [](const ComponentMesh& m) { return m.mesh && m.mesh->indices.size() >= 3; });
        });
    }
    // Any message from the rebuild refuses the export, even when the result still lists bodies.
    if (!s.rebuild_messages.empty()) return false;
    // The same display mesh the export then writes when the kernel cannot tessellate again.
    return std::ranges::any_of(s.rebuild_result.bodies, [&](const BodyEntry& body) {
        // Visibility is tested first, so no mesh is looked up for a hidden body. With one hidden
        // and one shown body, the shown one alone can make the answer true.
        return body_visible(s.part, body.body) && export_mesh_for_body(s, ExportableBody{body.key, body.body}).second;
    });
}

bool sheet_body_pending(const DocumentSession& s) { return sheet_from_conversion(s); }

std::optional<std::string_view> delete_unavailable_reason(const AppState& s) {
    return delete_unavailable_reason_text(s);
}

// Adds the mode test to the overload that judges a given list of components, and passes it the
// current selection. An empty answer means the part can be edited.
std::optional<std::string_view> edit_part_unavailable_reason(const DocumentSession& s) {
    if (!mode_is(s, EditorMode::Assembly)) return "Available in Assembly mode only";
    return edit_part_unavailable_reason(s, selected_component_ids(s));
}

// ---- predicates

bool can_save_as_template(const DocumentSession& s) {
    return mode_is(s, EditorMode::Part) || mode_is(s, EditorMode::Sketch);
}
bool can_import_sketch_dxf(const DocumentSession& s) { return !mode_is(s, EditorMode::Assembly); }
bool can_save_as(const DocumentSession& s) { return !editing_in_context(s); }
// While the close prompt waits for an answer, another close is refused.
bool can_close_document(const AppState& s) { return !s.close_prompt_open; }
bool has_several_documents(const AppState& s) { return tab_count(s) > 1; }

// A rebuild would start from an assembly the user has not finished editing.
bool can_rebuild(const DocumentSession& s) {
    // A running rebuild refuses a second one in every mode; the unfinished edit matters in
    // Assembly mode only.
    if (rebuild_in_flight(s)) return false;
    return !mode_is(s, EditorMode::Assembly) || !assembly_edit_in_progress(s);
}

bool can_export_stl(const DocumentSession& s) { return has_exportable_bodies(s); }
// The check itself is run, and its value is present when the export can go ahead.
bool can_export_sketch_dxf(const DocumentSession& s) { return check_sketch_dxf_export(s).has_value(); }
// Offered exactly when the toggle and the exports act: never an enabled button that does nothing.
bool can_show_flat_pattern(ConstPartContext context) { return flattening_precondition(context); }

bool can_open_drawing(ConstDrawingContext context) { return cmd_prepare_drawing(context); }
bool can_export_drawing(ConstDrawingContext context) { return check_drawing_export(context); }

bool can_convert_to_sheet_metal(const DocumentSession& s) {
    if (!mode_is(s, EditorMode::Part) || flat_pattern_shown(s) || is_sheet_metal(s)) return false;
    // One body that is not a surface is enough: a solid beside a surface passes, while surfaces
    // alone or an empty result do not.
    return std::ranges::any_of(s.rebuild_result.bodies,
                               [&](const BodyEntry& body) { return !s.part.surface_bodies.contains(body.body); });
}

// The part must be sheet metal, shown folded, and not have its sheet body still pending from a
// conversion.
bool can_add_flange(const DocumentSession& s) {
    return mode_is(s, EditorMode::Part) && is_sheet_metal(s) && !flat_pattern_shown(s) && !sheet_body_pending(s);
}

// The same conditions as for a flange, but Sketch mode is accepted as well.
bool can_add_bend(const DocumentSession& s) {
    return (mode_is(s, EditorMode::Part) || mode_is(s, EditorMode::Sketch)) && is_sheet_metal(s) &&
           !flat_pattern_shown(s) && !sheet_body_pending(s);
}

// A mate joins two components, so one is not enough. Hidden components are counted too.
bool can_add_mate(const DocumentSession& s) {
    return mode_is(s, EditorMode::Assembly) && assembly_component_count(s) >= 2;
}
bool can_move_component(const DocumentSession& s) {
    return mode_is(s, EditorMode::Assembly) && assembly_component_count(s) >= 1;
}
// The mode is tested as well, so a selection still held in the assembly state does not enable
// component commands elsewhere.
bool has_component_selection(const DocumentSession& s) {
    return mode_is(s, EditorMode::Assembly) && assembly_component_selected(s);
}
bool has_hidden_components(const DocumentSession& s) {
    return mode_is(s, EditorMode::Assembly) && assembly_has_hidden_components(s);
}
bool can_exit_isolate(const DocumentSession& s) {
    return mode_is(s, EditorMode::Assembly) && assembly_isolation_active(s);
}
// An edit in context that is already under way answers true at once, without a look at the mode or
// the selection. Otherwise the command is allowed when there is no reason against it.
bool can_edit_part_in_context(const DocumentSession& s) {
    return editing_in_context(s) || !edit_part_unavailable_reason(s);
}
bool can_return_to_assembly(const AppState& s) {
    return mode_is(s.active_session(), EditorMode::Part) && opened_from_an_assembly(s);
}
// Built on the same reason text that explains a disabled Delete, so the two cannot disagree.
bool can_delete_selection(const AppState& s) { return !delete_unavailable_reason(s); }
bool can_sketch_on_selected_face(const DocumentSession& s) { return selection_has_planar_face(s); }
bool can_transform_sketch_entities(const DocumentSession& s) {
    return mode_is(s, EditorMode::Sketch) && sketch_selection_transformable(s);
}
bool has_active_configuration(const DocumentSession& s) { return s.part.active_config.has_value(); }

// The assembly and the drawing keep their own histories.
bool can_undo(const DocumentSession& s) {
    // Sketch mode has no branch here and uses the part's history, like Part mode.
    if (mode_is(s, EditorMode::Assembly)) return !s.assembly_history.undo_entries.empty();
    if (mode_is(s, EditorMode::Drawing)) return !s.drawing_mode->undo_stack.empty();
    return !s.part_history.undo_entries.empty();
}
// Must choose the history by the same modes as can_undo; otherwise undo and redo would speak of
// different documents.
bool can_redo(const DocumentSession& s) {
    if (mode_is(s, EditorMode::Assembly)) return !s.assembly_history.redo_entries.empty();
    if (mode_is(s, EditorMode::Drawing)) return !s.drawing_mode->redo_stack.empty();
    return !s.part_history.redo_entries.empty();
}

// A sketch needs nothing more, while a drawing must have an open sheet with views.
bool can_use_select_tool(const DocumentSession& s) {
    return mode_is(s, EditorMode::Sketch) || open_sheet_with_views(s);
}
bool can_annotate_drawing(const DocumentSession& s) { return open_sheet_with_views(s); }
bool can_detail_or_break_view(const DocumentSession& s) { return open_sheet_with_views(s); }
bool can_fit_sheet_scale(const DocumentSession& s) { return open_sheet_with_views(s) && sheet_is_engineering(s); }
bool can_place_bom(const DocumentSession& s) { return open_sheet_with_views(s) && sheet_can_take_bom(s); }
bool can_place_balloons(const DocumentSession& s) {
    // A part drawing may pass can_place_bom with no rows at all and still be refused here, since
    // balloons need existing assembly rows.
    return mode_is(s, EditorMode::Drawing) && open_sheet_with_views(s) && sheet_has_assembly_bom_rows(s);
}
bool can_load_source_model(const DocumentSession& s) {
    return mode_is(s, EditorMode::Drawing) && drawing_is_reopened_snapshot(s);
}
// The drawing checks answer with what stands in the way, so an empty answer means the view can be
// placed.
bool can_place_model_view(ConstDrawingContext context) { return !drawing_section_source_refusal(context); }
bool can_place_standard_views(ConstDrawingContext context) { return !standard_three_view_blocker(context); }
// Three things are needed: a source that is not refused, views with a current projection, and an
// open sheet that already has views to project from.
bool can_project_view(ConstDrawingContext context) {
    return !drawing_section_source_refusal(context) && drawing_views_current_projection(context.session) &&
           open_sheet_with_views(context.session);
}
// Outside Drawing mode the toggle is allowed without asking about a drawing source; the refusal
// only counts inside it.
bool can_toggle_section_view(ConstDrawingContext context) {
    return !mode_is(context.session, EditorMode::Drawing) || !drawing_section_source_refusal(context);
}
bool can_place_flat_pattern_view(ConstDrawingContext context) { return flat_pattern_view_ready(context); }

}  // namespace cad::ui
