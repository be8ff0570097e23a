#pragma once
// The material and colour choosers of the feature tree: the part's material list (the part row's
// "Material" submenu), the body material and appearance editor (a feature's "Appearance" submenu)
// and the entry that opens it. The list only fills a pending choice its host applies; the editor
// makes its own edits: a material choice as one step, colour and roughness as live previews that
// become one step when the drag ends. UI thread only, inside an open menu.
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/materials.h"
#include "ui/part/tree_menus.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// "Steel (7.850 g/cm³)": the density with exactly three decimals.
std::string material_list_label(const MaterialRow& row);

// One row of the part's material list as it is drawn.
struct MaterialListRow {
    std::string label;
    MaterialChoice choice;  // what a click chooses
    bool selected = false;
    bool custom = false;
};
// The ten stock rows, then the part's custom materials. Plain Aluminum is never offered, so a
// part that has it shows no selected row.
std::vector<MaterialListRow> material_list_rows(const Document& document);

// The list inside the part row's "Material" submenu; a click on a row that is not the current
// material fills `choice`.
void material_menu(UiContext& ctx, const DocumentSession& state, MaterialChoice& choice);

// The materials the body material box offers: all twelve in their order, plain Aluminum and
// Custom included. Custom carries the density of the material the body shows now (the body's
// own Custom as it is).
std::vector<Material> body_material_choices(const Document& document, const BodyId& body);
// The material a body shows: its own, else the part's.
Material body_current_material(const Document& document, const BodyId& body);

// The editor of one body's material, colour and roughness; while the body's appearance is the
// user's own, "Reset appearance" gives it back to its material (one undo step "reset body
// appearance").
void body_material_menu(UiContext& ctx, PartContext state, const BodyId& body);

// Why a custom material cannot be added as it is, or none: "Give the custom material a name",
// "A custom material needs a density above 0 g/cm³", "A custom material named '{}' already
// exists".
std::optional<std::string> custom_material_refusal(const Document& document, const CustomMaterial& candidate);
// The part's custom materials, each with its Remove (refused for the one the part is made of), and
// the Name, Density and Color of a new one with "Add custom material": each change one undo step
// ("add custom material", "remove custom material"), its outcome or refusal on `status`.
void custom_materials_editor(UiContext& ctx, DocumentSession& state, std::string& status);
// The Appearance icon and entry: a submenu row inside a menu, a menu button elsewhere; its
// contents are the body's editor.
void appearance_row(UiContext& ctx, PartContext state, const BodyId& body, bool in_menu);

}  // namespace cad::ui
