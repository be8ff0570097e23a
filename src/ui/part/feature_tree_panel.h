#pragma once
// The left panel of a part window: the Tree and Configurations tabs with the filter row, the
// tree's keyboard (arrows, F2, Delete, Ctrl+F, Shift+F10) and its focus; or, while something is
// edited, the page header with Apply and Cancel, the reason Apply is blocked and the page body
// with the pick prompts; in assembly and drawing mode the panel their wings installed. The frame
// calls it through FrameServices (install_feature_tree_services, cad_app.h); UI thread only.
#include "ui/kit/context.h"
#include "ui/state/document_session.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

void feature_manager_panel(UiContext& ctx, AppState& app, const Rect& panel);

// The left panel of a mode whose wing stands above the part's (the assembly's task panel, the
// drawing tree): each such wing's panel is installed at start-up; a mode without one is a missing
// service (ui/state/missing_service.h), and where that goes on the panel stays empty.
using ModeTreePanel = void (*)(UiContext& ctx, AppState& app);
void install_mode_tree_panel(EditorMode mode, ModeTreePanel panel);

// The body of a page that only waits for a pick: title, instruction and note (and the candidate
// sketches of Jog and Sketched Bend); other targets go to the page hook.
void edit_target_page_body(UiContext& ctx, AppState& app, const EditTarget& target);

// The tree owns the keyboard and no text field of its own holds it.
bool tree_owns_keyboard(UiContext& ctx, ConstPartContext context);
// A text field the tree drew last frame (filter, rename) holds the keyboard focus.
bool tree_text_field_focused(UiContext& ctx, ConstPartContext context);

// Enter outside assembly mode: accepts the edit target when the gates allow.
void feature_tree_enter_pressed(AppState& app, const EnterKeyGate& gate);

}  // namespace cad::ui
