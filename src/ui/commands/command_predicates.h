#pragma once
// The availability predicates of the command registry, and the facts of the application state
// they read. Each predicate is a pure read of the state on the user-interface thread; menus,
// buttons, the palette and the dispatcher call them every frame, so they only look at fields and
// small lists.
//
// Some facts belong to parts of the program that do not exist yet (assembly documents, the
// drawing mode, property-manager pages, the selection, editing in context). Their fact functions
// below answer what the state holds today: no assembly components, no open drawing sheet, no
// selection. When those parts arrive, they answer from their fields and every predicate follows.

#include <optional>
#include <string_view>

#include "ui/state/app_state.h"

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
std::optional<std::string_view> edit_part_unavailable_reason(const AppState& state);

// ---- predicates, as the registry rows name them

bool can_save_as_template(const AppState& state);
bool can_import_sketch_dxf(const AppState& state);
bool can_save_as(const AppState& state);
bool can_close_document(const AppState& state);
bool has_several_documents(const AppState& state);
bool can_rebuild(const AppState& state);
bool can_export_stl(const AppState& state);
bool can_export_sketch_dxf(const AppState& state);
bool can_show_flat_pattern(const AppState& state);
bool can_open_drawing(const AppState& state);
bool can_export_drawing(const AppState& state);
bool can_convert_to_sheet_metal(const AppState& state);
bool can_add_flange(const AppState& state);
bool can_add_bend(const AppState& state);
bool can_add_mate(const AppState& state);
bool can_move_component(const AppState& state);
bool has_component_selection(const AppState& state);
bool has_hidden_components(const AppState& state);
bool can_exit_isolate(const AppState& state);
bool can_edit_part_in_context(const AppState& state);
bool can_return_to_assembly(const AppState& state);
bool can_delete_selection(const AppState& state);
bool can_sketch_on_selected_face(const AppState& state);
bool can_transform_sketch_entities(const AppState& state);
bool has_active_configuration(const AppState& state);
bool can_undo(const AppState& state);
bool can_redo(const AppState& state);
bool can_use_select_tool(const AppState& state);
bool can_annotate_drawing(const AppState& state);
bool can_detail_or_break_view(const AppState& state);
bool can_fit_sheet_scale(const AppState& state);
bool can_place_bom(const AppState& state);
bool can_place_balloons(const AppState& state);
bool can_load_source_model(const AppState& state);
bool can_place_model_view(const AppState& state);
bool can_place_standard_views(const AppState& state);
bool can_project_view(const AppState& state);
bool can_toggle_section_view(const AppState& state);
bool can_place_flat_pattern_view(const AppState& state);

}  // namespace cad::ui
