/*
 * Opens the New Document window through flags in the application state.
 */
#include "ui/state/new_document_choice.h"

#include "ui/state/app_state.h"

namespace cad::ui {

void open_new_document_window(AppState& app) {
    app.new_document_open = true;
    // Reset on every opening, so an earlier choice does not carry over.
    app.new_document_kind = kPartKind;
    app.new_document_focus_kind = kPartKind;
    app.new_document_templates_expanded = false;
}

bool new_document_window_open(const AppState& app) { return app.new_document_open; }

}  // namespace cad::ui
