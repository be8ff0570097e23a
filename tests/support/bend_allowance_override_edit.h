#pragma once
// The bend allowance override edited as an undo step of its own. The program commits the override
// with the rest of its feature's edit (one "edit feature" step); the tests of the undo wrappers keep
// this step beside the others.
#include <optional>

#include "document/part_edits.h"
#include "document/undo.h"

namespace cad::test {

// Sets (or, with none, clears) the override and `changed` only when the feature has a bend record
// to carry it.
void undo_edit_bend_allowance_override(PartUndoStack& stack, Document& document, const FeatureId& feature,
                                       std::optional<double> allowance_mm, bool& changed);

}  // namespace cad::test
