#include "document/part_edits.h"

#include <utility>

#include "document/bodies.h"

namespace cad {

void undo_toggle_body_visibility(PartUndoStack& stack, Document& document, const BodyId& body) {
    record_undo_and_apply(stack, kToggleBodyVisibilityLabel, document,
                          [&](Document& d) { toggle_body_visibility(d, body); });
}

void undo_rename_body(PartUndoStack& stack, Document& document, const BodyId& body, std::string name) {
    record_undo_and_apply(stack, kRenameBodyLabel, document,
                          [&](Document& d) { rename_body(d, body, std::move(name)); });
}

void undo_set_datum_visible(PartUndoStack& stack, Document& document, const FeatureId& datum, bool visible) {
    record_undo_and_apply(stack, kToggleDatumVisibilityLabel, document,
                          [&](Document& d) { set_datum_visible(d, datum, visible); });
}

}  // namespace cad
