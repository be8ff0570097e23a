/*
 * Gives the part commands bodies that can be linked and called but leave the application state as
 * it was; arguments are ignored, and the two functions with a result return a fixed one.
 */
#include "ui/part_commands.h"

#include "ui/app_state.h"

namespace cad::ui {

// Placeholders until the part commands land.
void new_configuration_command(AppState&, std::string_view) {}
void rename_configuration_command(AppState&, std::string_view, std::string_view) {}
void cmd_delete_active_configuration(AppState&, std::string_view) {}
void cmd_switch_to_base_configuration(AppState&, const std::optional<std::string>&) {}
void move_rollback_bar(AppState&, std::optional<std::size_t>) {}
// False for every feature and index, so a caller must not count the feature as moved.
bool reorder_feature_from_tree(AppState&, const FeatureId&, std::size_t) { return false; }
void cmd_toggle_sketches(AppState&) {}
void toggle_reference_mesh_visibility(AppState&, const MeshRefId&) {}
void cmd_import_reference_mesh(AppState&) {}
void load_reference_mesh(AppState&, const MeshRefId&) {}
// The last string is taken by value: text moved in is gone after the call, though no cell changes.
void edit_design_table_cell(AppState&, std::string_view, std::string_view, std::string) {}
void clear_table_cell_in_ui(AppState&, std::string_view, std::string_view) {}
void preview_body_appearance(AppState&, const BodyId&, const Appearance&) {}
void edit_body_appearance(AppState&) {}
void delete_global_variable(AppState&, std::string_view) {}
// Empty for any state, so callers need to cope with a blank name.
std::string active_document_name(const AppState&) { return {}; }
void set_selected_feature(AppState&, const TreeKey&, const SelectionItem&) {}

}  // namespace cad::ui
