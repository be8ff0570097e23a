/*
 * Binds an assembly context to the state's active tab, status line and services as they are when
 * it is made.
 */
#include "ui/state/assembly_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

template <bool Const>
BasicAssemblyContext<Const>::BasicAssemblyContext(Ref<AppState> state)
    : session(state.active_session()),
      status_text(state.status_text),
      viewport_hint(state.active_session().viewport_hint),
      pick_filter(state.pick_filter),
      viewport_aspect(state.viewport_aspect),
      theme(state.theme),
      services(state.services),
      propose_delete(delete_proposal(state.active_session())) {}

// Instantiated here because the constructor's body is visible only in this unit.
template struct BasicAssemblyContext<false>;
template struct BasicAssemblyContext<true>;

}  // namespace cad::ui
