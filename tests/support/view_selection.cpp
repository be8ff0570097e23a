/*
 * Answers from the drawing state alone, without changing it.
 */
#include "support/view_selection.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

bool only_view_selected(const DrawingModeState& state) {
    if (state.selected_dimension || state.selected_gdt_symbol || state.center_edit_target || state.selected_note)
        return false;
    if (!state.selected_view) return false;
    // The selected id may name a view no longer in the working copy, which counts as no selection.
    for (const DrawingView& v : state.working.views)
        if (v.id == *state.selected_view) return true;
    return false;
}

}  // namespace cad::ui
