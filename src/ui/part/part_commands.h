#pragma once
// Commands that change which variant or which part of the history the part builds
// (configurations, the rollback bar, reordering), the view toggles and reference meshes, the
// design-table cells, body looks, and a few small operations the panels rely on. Every change
// of the part is one undo step; every refusal or error is one status-line text. UI thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/materials.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct SelectionItem;
struct TreeKey;

// ---- configurations, rollback and reorder
void new_configuration_command(PartContext context, std::string_view name);
void rename_configuration_command(PartContext context, std::string_view old_name, std::string_view new_name);
void cmd_delete_active_configuration(PartContext context, std::string_view name);
// None switches to the base configuration.
void cmd_switch_to_base_configuration(PartContext context, const std::optional<std::string>& name);
// None rolls forward to the end.
void move_rollback_bar(DocumentSession& session, std::optional<std::size_t> index);
// False when the move was refused (the status then says why).
bool reorder_feature_from_tree(PartContext context, const FeatureId& feature, std::size_t position);

// ---- view toggles and reference meshes
void cmd_toggle_sketches(AppState& app);
void toggle_reference_mesh_visibility(DocumentSession& session, const MeshRefId& mesh);
void cmd_import_reference_mesh(AppState& app);
// Once a frame for each mesh shown: its file is read on a thread of its own the first time, and
// the frame after it is read puts the mesh in the cache, or the reader's text on the status line
// ("Reference mesh {path} unavailable: {text}"). A file that failed is read again only once it has
// changed, which a watch on its folder notices off the frame. With `wait` it is done now: the
// read waited for, and a failed file looked at directly.
void load_reference_mesh(PartContext context, const MeshRefId& mesh, bool wait = false);
// Drops the loads and watches of meshes the part no longer has.
void forget_unused_reference_meshes(PartContext context);

// ---- design-table cells
void edit_design_table_cell(PartContext context, std::string_view configuration, std::string_view parameter,
                            std::string value);
void clear_table_cell_in_ui(PartContext context, std::string_view configuration, std::string_view parameter);

// ---- body looks: live previews without undo, one step when the editing ends
void preview_body_appearance(PartContext context, const BodyId& body, const Appearance& look);
void edit_body_appearance(PartContext context);

// ---- small operations
void delete_global_variable(DocumentSession& session, std::string_view name);
std::string active_document_name(const DocumentSession& session);
void set_selected_feature(PartContext context, const TreeKey& item, const SelectionItem& selection);

}  // namespace cad::ui
