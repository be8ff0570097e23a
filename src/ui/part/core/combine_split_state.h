#pragma once
// The choices of the Combine / Split window that outlive its frames and its openings: the
// combine's operation, target and tools, and the split's body, standard plane and offset. Kept
// in the part wing's slot of the tab (part_tab_state.h), edited by the window's pane
// (combine_split.h); UI thread only.

#include "features/combine_split_choices.h"

namespace cad::ui {

using CombinePaneState = CombineChoices;
using SplitPaneState = SplitChoices;

}  // namespace cad::ui
