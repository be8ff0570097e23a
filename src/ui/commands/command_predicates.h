#pragma once
// The availability predicates of the command registry, and the facts of the application state
// they read. Each predicate is a pure read of the state on the user-interface thread; menus,
// buttons, the palette and the dispatcher call them every frame, so they only look at fields and
// small lists. Each takes what it reads: the tab, a wing's context, or the whole application
// state where it reads the tab list or the chrome's prompts; the registry's rows make the
// narrower ones from the application state.
//
// Some facts belong to parts of the program that do not exist yet (assembly documents, the
// drawing mode, property-manager pages, the selection, editing in context). Their fact functions
// below answer what the state holds today: no assembly components, no open drawing sheet, no
// selection. When those parts arrive, they answer from their fields and every predicate follows.

#include <optional>
#include <string_view>

#include "ui/state/app_state.h"
#include "ui/state/drawing_context.h"
#include "ui/state/part_context.h"

namespace cad::ui {

// ---- facts

// A rebuild was requested of the worker and its result is not applied yet.
bool rebuild_in_flight(const DocumentSession& state);
// A visible body has a display mesh with at least one triangle, and the rebuild left no messages.
bool has_exportable_bodies(const DocumentSession& state);
// The active part's sheet body comes from an unsuppressed Convert to Sheet Metal or Insert Bends.
bool sheet_body_pending(const DocumentSession& state);
// Why Delete cannot run now; none: it can.
std::optional<std::string_view> delete_unavailable_reason(const AppState& state);
// Why Edit Part cannot start; none: it can.
std::optional<std::string_view> edit_part_unavailable_reason(const DocumentSession& state);

// ---- predicates, as the registry rows name them

bool can_save_as_template(const DocumentSession& state);
bool can_import_sketch_dxf(const DocumentSession& state);
bool can_save_as(const DocumentSession& state);
bool can_close_document(const AppState& state);
bool has_several_documents(const AppState& state);
bool can_rebuild(const DocumentSession& state);
bool can_export_stl(const DocumentSession& state);
bool can_export_sketch_dxf(const DocumentSession& state);
bool can_show_flat_pattern(ConstPartContext state);
bool can_open_drawing(ConstDrawingContext state);
bool can_export_drawing(ConstDrawingContext state);
bool can_convert_to_sheet_metal(const DocumentSession& state);
bool can_add_flange(const DocumentSession& state);
bool can_add_bend(const DocumentSession& state);
bool can_add_mate(const DocumentSession& state);
bool can_move_component(const DocumentSession& state);
bool has_component_selection(const DocumentSession& state);
bool has_hidden_components(const DocumentSession& state);
bool can_exit_isolate(const DocumentSession& state);
bool can_edit_part_in_context(const DocumentSession& state);
bool can_return_to_assembly(const AppState& state);
bool can_delete_selection(const AppState& state);
bool can_sketch_on_selected_face(const DocumentSession& state);
bool can_transform_sketch_entities(const DocumentSession& state);
bool has_active_configuration(const DocumentSession& state);
bool can_undo(const DocumentSession& state);
bool can_redo(const DocumentSession& state);
bool can_use_select_tool(const DocumentSession& state);
bool can_annotate_drawing(const DocumentSession& state);
bool can_detail_or_break_view(const DocumentSession& state);
bool can_fit_sheet_scale(const DocumentSession& state);
bool can_place_bom(const DocumentSession& state);
bool can_place_balloons(const DocumentSession& state);
bool can_load_source_model(const DocumentSession& state);
bool can_place_model_view(ConstDrawingContext state);
bool can_place_standard_views(ConstDrawingContext state);
bool can_project_view(ConstDrawingContext state);
bool can_toggle_section_view(ConstDrawingContext state);
bool can_place_flat_pattern_view(ConstDrawingContext state);

}  // namespace cad::ui
