/*
 * Binds a view context's references to the application state and its active tab, here because the
 * header only declares AppState.
 */
#include "ui/state/view_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

// The active tab is looked up at construction only, so make a new context after a tab change.
template <bool Const>
BasicViewContext<Const>::BasicViewContext(Ref<AppState> state)
    : session(state.active_session()),
      status_text(state.status_text),
      theme(state.theme),
      services(state.services),
      pick_filter(state.pick_filter),
      middle_drag_latch(state.middle_drag_latch),
      viewport_aspect(state.viewport_aspect),
      face_menu_item(state.active_session().face_menu_item),
      assembly_plane_visibility(state.assembly_plane_visibility),
      show_sketches(state.show_sketches),
      viewport_hint(state.active_session().viewport_hint),
      app_slot(state.wings[Wing::View3d]),
      part_mode(state.active_session().part_mode.get()) {}

// Other files see only the constructor's declaration and would not link without these two
// instantiations.
template struct BasicViewContext<false>;
template struct BasicViewContext<true>;

}  // namespace cad::ui
