#include "ui/state/part_context.h"

#include "ui/state/app_state.h"

namespace cad::ui {

PartContext::PartContext(AppState& state)
    : session(state),
      part_mode(*state.part_mode),
      status_text(state.status_text),
      theme(state.theme),
      repaint_context(state.repaint_context),
      last_closed_command_key(state.last_closed_command_key),
      services(state.services),
      pending_commands(state.pending_commands),
      equations_dialog_open(state.equations_dialog_open),
      pick_filter(state.pick_filter),
      face_menu_item(state.face_menu_item),
      end_profile_step(state) {}

ConstPartContext::ConstPartContext(const AppState& state)
    : session(state),
      part_mode(*state.part_mode),
      status_text(state.status_text),
      theme(state.theme),
      repaint_context(state.repaint_context),
      last_closed_command_key(state.last_closed_command_key),
      services(state.services),
      pending_commands(state.pending_commands),
      equations_dialog_open(state.equations_dialog_open),
      pick_filter(state.pick_filter),
      face_menu_item(state.face_menu_item) {}

}  // namespace cad::ui
