#include "ui/state/document_setters.h"

#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void set_part_material(DocumentSession& session, const Material& material) {
    // Variant equality compares a custom density as a double, so NaN differs from itself.
    if (material == session.part.material) return;
    undo_set_material(session.part_history(), session.part, material);
}

}  // namespace cad::ui
