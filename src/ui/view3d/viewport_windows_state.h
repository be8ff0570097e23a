#pragma once
// What the 3D view keeps between frames for its small windows and its component menu: the
// "Save Current View" or "Rename Named View" window with the name being edited, and the
// component the assembly view's right-click menu is open for.
//
// The record belongs to one tab and is kept in the tab's slot for the view's wing
// (ui/state/wing_slot.h), so it is parked and dropped with its tab. The view reads and writes it;
// the heads-up toolbar opens the windows. Plain values, user-interface thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "cad_core/ids.h"
#include "ui/view3d/view3d_kept_state.h"

namespace cad::ui {

struct DocumentSession;

// "Save Current View": the name being typed, which starts as a free "View{n}".
struct NamedViewSave {
    std::string name;
    friend bool operator==(const NamedViewSave&, const NamedViewSave&) = default;
};

// "Rename Named View": the view's name when the window opened, the name being typed, and the
// view's position in name order when the window opened.
struct NamedViewRename {
    std::string old_name;
    std::string edited_name;
    std::size_t position = 0;
    friend bool operator==(const NamedViewRename&, const NamedViewRename&) = default;
};

// At most one of the two windows is open; monostate: neither.
using NamedViewDialog = std::variant<std::monostate, NamedViewSave, NamedViewRename>;

struct ViewportWindowsState {
    // The drag and the toolbar the tab keeps between frames (view3d_kept_state.h).
    View3dLiveTabState live;
    NamedViewDialog named_view_dialog;
    // The component the view's right-click menu is open for; none while it is closed.
    std::optional<ComponentId> component_menu;
};

// The record of the session (made empty on first use).
ViewportWindowsState& viewport_windows(DocumentSession& session);
// The record of the session, or an empty one when it has none yet.
const ViewportWindowsState& viewport_windows(const DocumentSession& session);

}  // namespace cad::ui
