#include "ui/state/document_setters.h"

#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void set_part_material(DocumentSession& state, const Material& material) {
    // Variant equality compares a custom density as a double, so NaN differs from itself.
    if (material == state.part.material) return;
    undo_set_material(state.part_history(), state.part, material);
}

}  // namespace cad::ui
