#pragma once
// Whether the feature tree holds on to a feature's row: while the row is renamed or dragged, or
// its menu is about to open, the feature stays in the tree instead of opening its page in the
// left panel. Read by what the left panel edits (through the part wing's answers,
// ui/state/part_questions.h) and by the Properties panel.
// UI thread only.

#include "cad_core/ids.h"
#include "ui/part/feature_tree_state.h"

namespace cad::ui {

bool tree_holds_feature(const FeatureTreeState& tree, const UuidBytes& feature);

}  // namespace cad::ui
