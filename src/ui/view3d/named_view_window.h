#pragma once
// The 3D view's "Save Current View" and "Rename Named View" windows: opening them (from the
// heads-up toolbar's View Orientation menu), the name field they show, and what OK and Cancel
// do. A refused name (empty, or used by another view) or a view that went away meanwhile leaves
// the window open with what was typed; success, Cancel and the close box close it.
//
// The window's state is the tab's (viewport_windows_state.h). User-interface thread.

#include <cstddef>
#include <string>

#include "ui/state/view_context.h"
#include "ui/view3d/viewport_windows_state.h"

namespace cad::ui {

struct AppState;
class UiContext;

// "View{n}" with the smallest n from 1 that no named view of the document uses.
std::string free_named_view_name(const DocumentSession& session);

// Opens "Save Current View" with a free name.
void open_save_view_dialog(DocumentSession& session);
// Opens "Rename Named View" for the view at `position` in name order, filled with its name;
// nothing when there is no view there.
void named_view_name_at(DocumentSession& session, std::size_t position);

// OK: saves the camera under the typed name, or renames the view at the remembered position.
// True when it did, and the window closed.
bool accept_named_view_dialog(ViewContext context);
// Cancel or the close box.
void cancel_named_view_dialog(DocumentSession& session);

// The window's body: the label "Name" and the field with the name being typed, which takes the
// keyboard while the window is open.
void named_view_name_body(UiContext& ctx, DocumentSession& session);

// The open window, if any, drawn over the view with its OK / Cancel row, and what they chose.
void named_view_window(UiContext& ctx, ViewContext context);

}  // namespace cad::ui
