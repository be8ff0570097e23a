#pragma once
// The right-click menus of the feature tree's rows: the feature menu with its action toolbar, the
// sketch and 3D sketch menus, the configuration, folder, plane, mesh and part menus, and the
// models they are drawn from (which rows, labels, icons and reasons). A menu body runs every frame
// while its popup is open and reports only through the out-variables it is handed; the row's host
// in the tree view applies the answer after the row is drawn, in the same frame. The one
// exception: the configuration and mesh menus run their single edit at once. UI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/feature_refs.h"
#include "document/material_lists.h"
#include "ui/kit/command_icons.h"
#include "ui/part/feature_tree_model.h"
#include "ui/state/app_command.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// ---- the rows' popups ----------------------------------------------------------------------------

// Begins the menu popup of the row that stands for `what` (and the item `id`), opening it first
// when `open_now`; true while it is open, then pair with ImGui::EndPopup(). The popup is named by
// the item, not by the window it is drawn in, so a click that changes the selection (and with it
// the panel's layout) keeps the menu it opened.
bool begin_tree_row_popup(std::string_view what, std::span<const std::uint8_t> id, bool open_now);

// ---- the feature menu's entries: texts and icons -----------------------------------------------

inline constexpr int kNoSymbolIcon = -1;

struct TreeActionText {
    std::string_view label;
    std::string_view hover;  // empty: the hover text is the label
    int icon = kNoSymbolIcon;
};
const TreeActionText& tree_action_text(FeatureMenu id);

// The symbol-atlas cell of an entry as it is labelled now: the unsuppress icon for a hover text
// beginning with "Unsuppress", the expand icon for a label beginning with "Expand".
int tree_menu_icon(FeatureMenu id, std::string_view label, std::string_view hover);

// Everything the feature menu shows for one row, decided before it is drawn.
struct FeatureMenuModel {
    std::array<TreeMenuEntry, 12> entries{};
    std::string_view edit_sketch_label;  // "Edit Sketch", "Edit Positions" for a Hole
    SuppressTexts suppress;
    std::string_view collapse_label;  // "Collapse Items", "Expand Items" at the collapse point
    bool has_body = false;
    // The plane "Insert Sketch" starts a sketch on: the plane feature itself, or a Split Body's
    // offset plane; none for every other feature.
    std::optional<PlaneRef> insert_sketch;
    // "Hide Plane", "Show Axis", ... for the datum kinds; none otherwise.
    std::optional<std::string> datum_button;
};
FeatureMenuModel feature_menu_model(ConstPartContext context, const FeatureNode& node, std::size_t index,
                                    bool produced_body);

// The label and hover text an entry is drawn with.
TreeActionText feature_menu_row_text(const FeatureMenuModel& model, FeatureMenu id);

// What a click in the feature menu chose; at most one is set per frame.
struct FeatureMenuChoice {
    std::optional<FeatureMenu> action;
    std::optional<PlaneRef> insert_sketch;
    bool datum_toggle = false;
    [[nodiscard]] bool any() const { return action || insert_sketch || datum_toggle; }
};

// One entry of the feature menu (or of its toolbar when the label has two characters or fewer):
// its icon, enabled from the entries, the disabled reason or the hover text on hover. True when an
// enabled entry was clicked.
bool menu_entry_with_icon(UiContext& ctx, ConstPartContext context, std::span<const TreeMenuEntry> entries,
                          FeatureMenu id, std::string_view label, std::string_view hover);

// The four icon buttons heading the feature menu: Edit, Rollback, Suppress, Delete.
void feature_action_toolbar(UiContext& ctx, ConstPartContext context, const FeatureMenuModel& model,
                            FeatureMenuChoice& choice);
// The body of a feature row's open menu.
void feature_context_menu(UiContext& ctx, PartContext context, const FeatureMenuModel& model, const FeatureId& feature,
                          FeatureMenuChoice& choice);
// What the tree does with the menu's answer after the row (the recorded entry, Insert Sketch, the
// datum button).
void apply_feature_menu_choice(AppState& app, const FeatureId& feature, std::size_t index,
                               const FeatureMenuChoice& choice);

// ---- sketch and 3D sketch rows -------------------------------------------------------------------

// The codes a sketch row answers with; the row lists them as 2, 3, 0 or 1, 5, 6 when offered, 7.
enum class SketchRowAction : std::uint8_t {
    Hide = 0,
    Show = 1,
    Edit = 2,
    Rename = 3,
    EditPlane = 5,
    InsertSketch = 6,
    Delete = 7,
};

inline constexpr std::string_view kExitSketchBeforeDeleting = "Exit Sketch before deleting it";

// The two warnings a sketch row shows after its name, from the last rebuild's link failures.
struct SketchWarnings {
    bool missing_reference = false;  // a projected link could not be found again
    bool dangling_relation = false;  // a relation to a model vertex could not be found again
};
SketchWarnings sketch_row_warnings(const DocumentSession& session, const SketchId& sketch);

struct SketchRowModel {
    std::vector<SketchRowAction> actions;
    std::string_view edit_label = "Edit Sketch";
    std::optional<std::string_view> plane_reason;
    std::optional<std::string_view> delete_reason;
    SketchWarnings warnings;
};
// The model of a 2D sketch row; `parent` is the feature the row is drawn under, if any.
SketchRowModel sketch_row_model(const DocumentSession& session, const SketchId& sketch,
                                const std::optional<FeatureId>& parent);
// The model of a 3D sketch row: Edit, Rename, Hide or Show, Delete.
SketchRowModel sketch3d_row_model(const DocumentSession& session, const SketchId& sketch);

// A row of a sketch menu as it is drawn.
struct SketchMenuRow {
    std::string_view label;
    int symbol_icon = kNoSymbolIcon;
    std::optional<CommandIconId> command_icon;
    std::optional<std::string_view> reason;  // set: the row is disabled
};
SketchMenuRow sketch_menu_row(const SketchRowModel& model, SketchRowAction action, bool three_d);

void sketch_row_menu(UiContext& ctx, ConstPartContext context, const SketchRowModel& model,
                     std::optional<SketchRowAction>& chosen);
void sketch3d_row_menu(UiContext& ctx, ConstPartContext context, const SketchRowModel& model,
                       std::optional<SketchRowAction>& chosen);

// Opens a sketch for editing from its row: a feature's source sketch through the feature when the
// row is under that feature, else the sketch itself. False when no edit started.
bool open_sketch_from_tree(AppState& app, const SketchId& sketch, const std::optional<FeatureId>& parent);
// What a sketch row's answer does, after the row is drawn.
void apply_sketch_row_action(AppState& app, const SketchId& sketch, const std::optional<FeatureId>& parent,
                             SketchRowAction action);
void apply_sketch3d_row_action(AppState& app, const SketchId& sketch, SketchRowAction action);

// ---- the other menus ---------------------------------------------------------------------------

// Rename starts the configuration's inline rename; Delete deletes it at once.
void configuration_row_menu(UiContext& ctx, PartContext context, const std::string& name);
// "Edit Feature" on the Sheet-Metal folder.
void sheet_metal_folder_menu(UiContext& ctx, ConstPartContext context, bool& edit);
// "Flatten" or "Exit Flatten", disabled with the reason when one is given.
void flat_pattern_folder_menu(UiContext& ctx, ConstPartContext context, bool flattened,
                              std::optional<std::string_view> reason, bool& flatten);
// "Insert Sketch" and "Hide Plane"/"Show Plane" of a standard plane (0 Top, 1 Right, 2 Front).
void plane_visibility_menu(UiContext& ctx, ConstPartContext context, std::uint8_t plane, bool shown,
                           PendingCommand& insert_sketch, bool& toggle);
// "Delete": the mesh goes to Confirm Delete at once.
void reference_mesh_row_menu(UiContext& ctx, AppState& app, const MeshRefId& mesh);

// The part row's menu: the "Material" submenu with the material list.
void part_row_menu(UiContext& ctx, const DocumentSession& session, MaterialChoice& choice);
// Applies the part row's choice: one "set material" or "set custom material" step, none when the
// part already has it.
void apply_material_choice(DocumentSession& session, const MaterialChoice& choice);

// The command NewSketchOnRefPlane for a standard plane row (0 Top, 1 Right, 2 Front).
AppCommand insert_sketch_on_standard_plane(std::uint8_t plane);

}  // namespace cad::ui
