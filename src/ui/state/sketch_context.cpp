/*
 * Binds a sketch context's references to the live application state, so changes to those fields
 * show through it without a copy.
 */
#include "ui/state/sketch_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

template <bool Const>
BasicSketchContext<Const>::BasicSketchContext(Ref<AppState> state)
    : session(state.active_session()),
      part_mode(*state.active_session().part_mode),
      status_text(state.status_text),
      pick_filter(state.pick_filter),
      theme(state.theme),
      edit_hooks(state.edit_hooks),
      command_palette_open(state.command_palette_open),
      show_sketches(state.show_sketches),
      viewport_aspect(state.viewport_aspect) {}

// The constructor's body is visible only here, so both forms are instantiated for other files to
// link.
template struct BasicSketchContext<false>;
template struct BasicSketchContext<true>;

}  // namespace cad::ui
