/*
 * Draws nothing for the revision table and leaves the state unchanged.
 */
#include "ui/drawing_revision_table.h"

#include "ui/app_state.h"

namespace cad::ui {

void revision_table_section(UiContext&, AppState&) {}

}  // namespace cad::ui
