/*
 * Fetches the 3D view's record from the tab's wing slot, for changing it or, through a const
 * session, for reading only.
 */
#include "ui/view3d/viewport_windows_state.h"

#include "ui/state/document_session.h"

namespace cad::ui {

ViewportWindowsState& viewport_windows(DocumentSession& session) {
    return session.wings[Wing::View3d].get<ViewportWindowsState>();
}

const ViewportWindowsState& viewport_windows(const DocumentSession& session) {
    return session.wings[Wing::View3d].get<ViewportWindowsState>();
}

}  // namespace cad::ui
