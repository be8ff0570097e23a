#include "ui/state/assembly_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

AssemblyContext::AssemblyContext(AppState& state)
    : session(state),
      status_text(state.status_text),
      viewport_hint(state.viewport_hint),
      pick_filter(state.pick_filter),
      viewport_aspect(state.viewport_aspect),
      theme(state.theme),
      services(state.services),
      propose_delete(state) {}

ConstAssemblyContext::ConstAssemblyContext(const AppState& state)
    : session(state),
      status_text(state.status_text),
      viewport_hint(state.viewport_hint),
      pick_filter(state.pick_filter),
      viewport_aspect(state.viewport_aspect),
      theme(state.theme),
      services(state.services) {}

}  // namespace cad::ui
