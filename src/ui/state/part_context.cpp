/*
 * Binds a part context to the active session and the application state, in a writing and a
 * read-only form. The session is chosen once, at construction, so a context does not follow a
 * later tab switch.
 */
#include "ui/state/part_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Constness of the state picks the overload: a reader gets the empty ReaderHasNone instead.
ProfileStepEnd profile_step_end(AppState& app) { return ProfileStepEnd(SketchContext{app}); }
ReaderHasNone profile_step_end(const AppState&) { return {}; }

}  // namespace

template <bool Const>
BasicPartContext<Const>::BasicPartContext(Ref<AppState> state)
    : session(state.active_session()),
      part_mode(*state.active_session().part_mode),
      status_text(state.status_text),
      past_status(state.past_status),
      theme(state.theme),
      repaint_context(state.repaint_context),
      last_closed_command_key(state.active_session().last_closed_command_key),
      services(state.services),
      equations_dialog_open(state.active_session().equations_dialog_open),
      pick_filter(state.pick_filter),
      face_menu_item(state.active_session().face_menu_item),
      end_profile_step(profile_step_end(state)) {}

// The constructor is defined in this source, so both forms are instantiated here for other sources
// to link.
template struct BasicPartContext<false>;
template struct BasicPartContext<true>;

}  // namespace cad::ui
