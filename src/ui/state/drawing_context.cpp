/*
 * Fills a drawing context with references into the application state, bound to the tab live at
 * construction.
 */
#include "ui/state/drawing_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

template <bool Const>
BasicDrawingContext<Const>::BasicDrawingContext(Ref<AppState> state)
    : session(state.active_session()),
      status_text(state.status_text),
      theme(state.theme),
      repaint_context(state.repaint_context),
      services(state.services),
      propose_delete(delete_proposal(state.active_session())) {}

// The constructor's body is visible only here, so other sources link against these two
// instantiations.
template struct BasicDrawingContext<false>;
template struct BasicDrawingContext<true>;

}  // namespace cad::ui
