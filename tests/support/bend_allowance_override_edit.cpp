/*
 * Looks up, changes and invalidates inside the function given to the undo step, so that one step
 * covers the whole edit.
 */
#include "support/bend_allowance_override_edit.h"

#include <algorithm>

#include "document/history.h"
#include "document/undo.h"

namespace cad::test {

namespace {

// The pointer leads into document.bends and holds only until that list changes; of several records
// for one feature, the first is taken.
BendRecord* first_bend(Document& document, const FeatureId& feature) {
    auto it = std::ranges::find(document.bends, feature, &BendRecord::feature);
    return it == document.bends.end() ? nullptr : &*it;
}

}  // namespace

void undo_edit_bend_allowance_override(PartUndoStack& stack, Document& document, const FeatureId& feature,
                                       std::optional<double> allowance_mm, bool& changed) {
    record_undo_and_apply(stack, "edit bend allowance override", document, [&](Document& d) {
        BendRecord* bend = first_bend(d, feature);
        if (!bend) return;
        bend->allowance_override_mm = allowance_mm;
        invalidate_all_features(d);
        // Only ever set to true, so a caller starts it at false to learn whether anything was
        // edited.
        changed = true;
    });
}

}  // namespace cad::test
