#include "ui/state/assembly_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

AssemblyContext::AssemblyContext(AppState& state) : session(state), status_text(state.status_text) {}

}  // namespace cad::ui
