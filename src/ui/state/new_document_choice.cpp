#include "ui/state/new_document_choice.h"

#include "ui/state/app_state.h"

namespace cad::ui {

void open_new_document_window(AppState& state) {
    state.new_document_open = true;
    state.new_document_kind = kPartKind;
    state.new_document_focus_kind = kPartKind;
    state.new_document_templates_expanded = false;
}

bool new_document_window_open(const AppState& state) { return state.new_document_open; }

}  // namespace cad::ui
