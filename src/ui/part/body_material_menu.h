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
#include "document/material_lists.h"
#include "document/materials.h"
#include "ui/part/tree_menus.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The list inside the part row's "Material" submenu; a click on a row that is not the current
// material fills `choice`.
void material_menu(UiContext& ctx, const DocumentSession& session, MaterialChoice& choice);

// The editor of one body's material, colour and roughness; while the body's appearance is the
// user's own, "Reset appearance" gives it back to its material (one undo step "reset body
// appearance").
void body_material_menu(UiContext& ctx, PartContext context, const BodyId& body);

// The part's custom materials, each with its Remove (refused for the one the part is made of), and
// the Name, Density and Color of a new one with "Add custom material": each change one undo step
// ("add custom material", "remove custom material"), its outcome or refusal on `status`.
void custom_materials_editor(UiContext& ctx, DocumentSession& session, std::string& status);
// The Appearance icon and entry: a submenu row inside a menu, a menu button elsewhere; its
// contents are the body's editor.
void appearance_row(UiContext& ctx, PartContext context, const BodyId& body, bool in_menu);

}  // namespace cad::ui
