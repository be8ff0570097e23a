#include "ui/commands/command_executor.h"

#include <iterator>
#include <utility>

#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/interference_commands.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/toolbox_fastener_window.h"
#include "ui/commands/bar_customiser.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_predicates.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/exchange_commands.h"
#include "ui/commands/flat_pattern_exports.h"
#include "ui/commands/undo_redo.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_exports.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/model_drawing.h"
#include "ui/part/feature_openers.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/part/part_commands.h"
#include "ui/part/pm_loft.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/pm_reference.h"
#include "ui/part/pm_sweep.h"
#include "ui/part/profile_commands.h"
#include "ui/part/quick_sections.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/sketch/dxf_import_command.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_dxf_export.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/component_state.h"
#include "ui/state/document_session.h"
#include "ui/state/document_tabs.h"
#include "ui/state/drawing_mode_state.h"
#include "ui/state/file_services.h"
#include "ui/state/new_document_choice.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/sketch_mode_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/plane_visibility.h"

// A command added to CommandKind without its case here must not build.
#pragma GCC diagnostic error "-Wswitch"

namespace cad::ui {

namespace {

using K = CommandKind;

// The commands that only other panels issue; they have no registry row to check.
bool exempt_from_availability(const AppCommand& c) {
    return c.kind == K::OpenComponentPart || c.kind == K::NewSketchOnRefPlane;
}

// Commands that replace the active document wait behind the unsaved-changes prompt.
bool replaces_document(const AppCommand& c) {
    return c.kind == K::NewPart || c.kind == K::NewAssembly || c.kind == K::Open || c.kind == K::OpenRecent ||
           c.kind == K::NewFromTemplate;
}

// ---- the handlers

void show_standard_view(AppState& state, StandardView view) {
    state.camera.projection = Projection::Orthographic;
    camera_set_standard_view(state.camera, view);
}

// Part and sketch modes frame the model through the viewport's fit, assemblies their components;
// a drawing shows its whole sheet again.
void zoom_to_fit(AppState& state) {
    switch (state.editor_mode) {
        case EditorMode::Part:
        case EditorMode::Sketch:
        case EditorMode::Sketch3d:
            if (state.hooks.fit_view_to_model) state.hooks.fit_view_to_model(state);
            return;
        case EditorMode::Assembly: return fit_view_to_assembly(state);
        case EditorMode::Drawing:
            state.drawing_mode->canvas_pan_x = 0;
            state.drawing_mode->canvas_pan_y = 0;
            state.drawing_mode->canvas_zoom = 1.0;
            state.status_text = "Sheet fitted to the window";
            return;
    }
}

// An assembly rereads every component file and rebuilds its parts at once; a part asks its
// worker.
void rebuild(AppState& state) {
    if (state.rebuild_generations.outstanding()) return;  // the button says why it waits
    if (state.editor_mode == EditorMode::Assembly) return cmd_rebuild_now(state);
    request_rebuild(state);
    // Only says what is under way: "Rebuilding…" takes its place once the rebuild is sent, and
    // the rebuild's report (or "Ready") once it is done.
    say_until_rebuilt(state, "Rebuild requested");
}

// The new-configuration row opens with an empty name on the tree's Configurations tab, where it
// is drawn; in an assembly the panel's own name field is emptied as well.
void open_new_configuration(AppState& state) {
    state.part_mode->tree.tab = 1;
    state.part_mode->tree.new_configuration_open = true;
    state.part_mode->tree.new_configuration_name.clear();
    if (state.editor_mode == EditorMode::Assembly) component_session(state).configuration_name_input.clear();
}

void toggle_section(AppState& state) {
    // In a drawing the command places a section view: it chooses the Section tool.
    if (state.editor_mode == EditorMode::Drawing) return cmd_drawing_section_tool(state);
    toggle_section_view(state);
}

// The drawing tools carry their kind in the command's code, in the same order.
static_assert(kDrawingToolCount == kDrawingToolKindCount);
DrawingToolKind drawing_tool_kind(DrawingTool tool) { return static_cast<DrawingToolKind>(tool); }

// The configuration at that place in name order; nothing beyond the end.
void switch_configuration(AppState& state, std::uint64_t index) {
    if (index >= state.part.configurations.size()) return;
    auto it = state.part.configurations.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    cmd_switch_to_base_configuration(state, it->first);
}

void delete_active_configuration(AppState& state) {
    if (const std::optional<std::string> active = state.part.active_config)
        cmd_delete_active_configuration(state, *active);
}

// The four transform commands act on the sketch being edited.
void begin_transform_on_active_sketch(AppState& state, const sketch::SketchTransform& parameters, bool copy) {
    if (state.active_sketch) begin_transform_session(SketchContext{state}, *state.active_sketch, parameters, copy);
}

// A command's report or refusal goes to the status line either way.
void show_outcome(AppState& state, const std::expected<std::string, std::string>& outcome) {
    state.status_text = outcome ? *outcome : outcome.error();
}

}  // namespace

void dispatch_to_executor(AppState& state, const AppCommand& command) {
    // Unavailable commands are dropped without a word: their buttons and menu items already say
    // why. (A refused New Drawing during an open feature page will explain itself once pages exist.)
    // A dragged component becomes its own undo step before any other command runs (first, so
    // that Undo finds that step even when the history held none before).
    if (state.editor_mode == EditorMode::Assembly) commit_pending_component_move(state);
    if (!exempt_from_availability(command) && !is_command_available(state, command)) return;
    if (replaces_document(command) && active_document_is_dirty(state)) {
        state.parked_command = command;
        return;
    }
    execute_app_command(state, command);
}

void install_command_dispatch() { install_app_command_dispatch(dispatch_to_executor); }

void execute_app_command(AppState& state, const AppCommand& command) {
    if (!exempt_from_availability(command) && !is_command_available(state, command)) return;
    switch (command.kind) {
        // ---- the view
        case K::StandardView: return show_standard_view(state, command.standard_view());
        case K::ZoomToFit: return zoom_to_fit(state);
        case K::DisplayMode: return cmd_set_display_mode(state, command.display_mode());
        case K::ToggleSectionView: return toggle_section(state);
        case K::Rebuild: return rebuild(state);

        // ---- undo and the delete confirmation
        case K::Undo: return cmd_undo(state);
        case K::Redo: return cmd_redo(state);
        case K::Delete: return cmd_delete_selection(state);

        // ---- the palette and the shortcut bars
        case K::OpenCommandPalette: return open_command_palette(state, std::nullopt);
        case K::Customize: return open_customize_bar(state, shortcut_bar_for_mode(state.editor_mode));

        // ---- document tabs and the window
        case K::NextDocument: cmd_cycle_document_tab(state, +1); return;
        case K::PreviousDocument: cmd_cycle_document_tab(state, -1); return;
        case K::CloseDocument: return request_close_tab(state, state.active_tab);
        case K::Exit: state.exit_requested = true; return;

        // ---- the chrome's windows
        case K::NewDocument: return open_new_document_window(state);
        case K::Options: state.options_open = true; return;
        case K::DocumentProperties: state.document_properties_open = true; return;
        case K::ToggleMeasure: state.measure_tool_active = !state.measure_tool_active; return;
        // Mass properties are what the Measure panel shows with nothing picked.
        case K::ShowMassProperties:
            state.selection.clear();
            state.measure_tool_active = true;
            return;

        // ---- the sketch being edited, seen square on
        case K::NormalToSketch: normal_to_active_sketch(state); return;
        case K::SketchTool: return set_active_sketch_tool(SketchContext{state}, command.sketch_tool());
        case K::ConvertEntities:
            if (state.editor_mode == EditorMode::Sketch && state.active_sketch)
                begin_convert_entities(SketchContext{state}, *state.active_sketch);
            return;

        // ---- document files, templates and imports
        case K::NewPart: return file_services().new_part(state);
        case K::NewAssembly: return file_services().new_assembly(state);
        case K::Open: return file_services().open_document_dialog(state);
        case K::Save: return file_services().save_document(state);
        case K::SaveAs: return file_services().save_document_as(state);
        case K::SaveAsTemplate: return file_services().save_as_template(state);
        case K::OpenRecent: return file_services().open_recent(state, command.index);
        case K::NewFromTemplate:
            return file_services().new_from_template(state, state.template_files.at(command.index));

        // ---- the standard planes shown
        case K::ToggleReferencePlanes: return cmd_toggle_reference_planes(state);
        case K::ToggleSketches: return cmd_toggle_sketches(state);
        case K::ImportReferenceMesh: return cmd_import_reference_mesh(state);

        // ---- configurations
        case K::SwitchToBaseConfiguration: return cmd_switch_to_base_configuration(state, std::nullopt);
        case K::SwitchConfiguration: return switch_configuration(state, command.index);
        case K::DeleteActiveConfiguration: return delete_active_configuration(state);

        // ---- starting and leaving sketches
        case K::NewSketchXY: return cmd_new_sketch_xy(state);
        case K::NewSketchOnSelectedFace: return cmd_new_sketch_on_selected_face(state);
        case K::NewSketchOnOffsetPlane: return cmd_new_sketch_on_offset_plane(state);
        case K::NewSketchOnRefPlane: cmd_new_sketch_on_ref_plane(state, plane_ref::Reference{command.plane()}); return;
        case K::NewSketch3d: cmd_new_3d_sketch(state); return;
        case K::ExitSketch: return exit_sketch(state);
        // ---- transform sessions on the active sketch's selection
        case K::MoveEntities: return begin_transform_on_active_sketch(state, sketch::transform::Move{}, false);
        case K::CopyEntities: return begin_transform_on_active_sketch(state, sketch::transform::Move{}, true);
        case K::RotateEntities: return begin_transform_on_active_sketch(state, sketch::transform::Rotate{}, false);
        case K::ScaleEntities: return begin_transform_on_active_sketch(state, sketch::transform::Scale{}, false);

        // ---- feature commands that open their page on the selection
        case K::BeginFillet: return begin_fillet(state);
        case K::BeginChamfer: return begin_chamfer(state);
        case K::BeginShell: return begin_shell(state);
        case K::BeginDraft: return begin_draft(state);
        case K::BeginSplitLine: return begin_split_line(state);
        case K::BeginInsertBends: return begin_insert_bends(state);
        case K::BeginConvertToSheetMetal: return begin_convert_to_sheet_metal(state);
        case K::BeginRip: return begin_rip(state);
        case K::ToggleFlatPattern: return toggle_flat_pattern(state);
        case K::OpenSheetMetalTables: return open_sheet_metal_tables(state);
        case K::BeginBaseFlange: return cmd_begin_base_flange(state);
        case K::BeginEdgeFlange: return cmd_begin_edge_flange(state);
        case K::BeginMiterFlange: return cmd_begin_miter_flange(state);
        case K::BeginHem: return cmd_begin_hem(state);
        case K::BeginJog: return cmd_begin_jog(state);
        case K::BeginSketchedBend: return cmd_begin_sketched_bend(state);
        // ---- the profile feature commands
        case K::BeginExtrude: cmd_begin_extrude(state); return;
        case K::BeginCut: cmd_begin_cut(state); return;
        case K::BeginHoleWizard: begin_extrude_feature(state, ProfileCommandKind::HoleWizard); return;
        case K::BeginRevolve: cmd_begin_revolve(state); return;
        case K::BeginRevolvedCut: begin_revolve(state, true); return;
        case K::BeginSketchPattern: return cmd_begin_sketch_pattern(state);
        case K::BeginSweep: begin_sweep(state); return;
        case K::BeginLoft: begin_loft(state); return;
        case K::BeginLinearPattern: begin_linear_pattern(state); return;
        case K::BeginCircularPattern: begin_circular_pattern(state); return;
        case K::BeginMirror: begin_mirror(state); return;
        // ---- reference geometry
        case K::ReferenceGeometry: begin_reference_plane(state); return;
        case K::BeginReferenceAxis: begin_reference_axis(state); return;
        case K::CreateHelix: open_helix_section(state); return;
        case K::AsmMoveComponent: show_component_gizmo(state, false); return;
        case K::AsmRotateComponent: show_component_gizmo(state, true); return;

        // ---- assembly components
        case K::InsertAssemblyComponent: return cmd_insert_assembly_component(state);
        case K::NewPartComponent:
            // The new part is empty: it opens at once to be modelled.
            if (const std::optional<ComponentId> made = cmd_new_part_component(state))
                dispatch_app_command(state, command::open_component_part(*made));
            return;
        case K::ToolboxFastener: return cmd_open_toolbox_fastener(state);
        case K::BeginComponentPattern: return cmd_begin_component_pattern(state);
        case K::ShowHiddenComponents: return show_all_hidden_components(state);
        case K::IsolateComponents: return cmd_isolate_components(state);
        case K::ExitIsolate: return cmd_exit_isolate(state);
        case K::BeginExplodedView:
            if (state.editor_mode == EditorMode::Assembly) cmd_begin_exploded_view(state);
            return;
        case K::OpenComponentPart:
            if (state.editor_mode == EditorMode::Assembly) cmd_open_component_part(state, command.component);
            return;
        case K::ReturnToAssembly: return cmd_return_to_assembly(state);

        // ---- assembly mates
        case K::BeginMate: cmd_begin_mate(state); return;
        case K::MateToOrigin: cmd_mate_to_origin(state, mate_origin_target(state)); return;

        // ---- assembly checks and Edit Part
        case K::CheckInterferences:
            cmd_check_interferences(state);
            // The report is the command's answer: show it where the user is looking.
            if (state.assembly_mode->interference.report) state.status_text = *state.assembly_mode->interference.report;
            return;
        case K::MeasureClearance:
            measure_clearance_command(state);
            if (state.assembly_mode->clearance_text) state.status_text = *state.assembly_mode->clearance_text;
            return;
        case K::EditPart: return cmd_edit_part_in_context(state);
        // ---- imports
        case K::ImportSketchDxf: return cmd_import_sketch_dxf(state);
        case K::ImportStep: return cmd_import_step(state);
        case K::ImportSolidWorks: return cmd_import_solidworks(state);
        // ---- exports
        case K::ExportStep: return cmd_export_step(state);
        case K::ExportStl:
            if (has_exportable_bodies(state)) cmd_export_stl(state);
            return;
        case K::ExportSketchDxf:
            if (check_sketch_dxf_export(state)) cmd_export_sketch_dxf(state);
            return;
        // The gates decide whether the drawing commands do anything at all.
        case K::ExportDrawingDxf:
            if (check_drawing_export(state)) cmd_export_drawing_dxf(state);
            return;
        case K::ExportSheetPdf:
            if (check_drawing_export(state)) cmd_export_sheet_pdf(state);
            return;
        case K::NewDrawing:
        case K::OpenDrawingSheet:
            if (cmd_prepare_drawing(state)) start_model_drawing(state);
            return;
        case K::ExportFlatPatternDxf: return cmd_export_flat_pattern_dxf(state);
        case K::ExportFlatPatternSheet: return cmd_export_flat_pattern_sheet(state);
        // ---- windows, dialogs and panels of the chrome
        // ---- sketch mode
        // ---- sheet metal
        // ---- assemblies
        // ---- drawings
        case K::DrawingDimension: return cmd_drawing_dimension(state);
        case K::DrawingTool: return cmd_choose_drawing_tool(state, drawing_tool_kind(command.drawing_tool()));
        case K::DrawingReturnToModel: return cmd_drawing_return_to_model(state);
        case K::DrawingAddSheet: return cmd_drawing_add_sheet(state);
        case K::DrawingFitSheetScale: return cmd_drawing_fit_sheet_scale(state);
        case K::DrawingAutoDimension: return cmd_drawing_auto_dimension(state);
        case K::DrawingAutoBalloon: return cmd_drawing_auto_balloon(state);
        case K::DrawingHoleCallouts: return cmd_drawing_hole_callouts(state);
        case K::DrawingStandardThreeView: return show_outcome(state, cmd_drawing_standard_three_view(state));
        case K::DrawingLoadSourceModel: return show_outcome(state, cmd_drawing_load_source_model(state));
        // ---- configurations
        case K::NewConfiguration: return open_new_configuration(state);
    }
}

void resolve_parked_command(AppState& state, std::uint8_t choice) {
    if (!state.parked_command) return;
    if (choice == 0) {
        execute_app_command(state, AppCommand(K::Save));
        // The save failed or went to Save As: the command keeps waiting.
        if (active_document_is_dirty(state)) return;
    } else if (choice != 1) {
        state.parked_command.reset();
        return;
    }
    const AppCommand command = *std::exchange(state.parked_command, std::nullopt);
    execute_app_command(state, command);
}

}  // namespace cad::ui
