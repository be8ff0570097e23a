#include "ui/state/drawing_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

DrawingContext::DrawingContext(AppState& state)
    : session(state),
      status_text(state.status_text),
      theme(state.theme),
      repaint_context(state.repaint_context),
      services(state.services),
      part_mode(*state.part_mode),
      propose_delete(state) {}

ConstDrawingContext::ConstDrawingContext(const AppState& state)
    : session(state),
      status_text(state.status_text),
      theme(state.theme),
      repaint_context(state.repaint_context),
      services(state.services),
      part_mode(*state.part_mode) {}

}  // namespace cad::ui
