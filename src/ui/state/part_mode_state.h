#pragma once
// What part mode remembers between frames that the wings below the part wing, or this floor, read
// and write: what the left panel edits (the profile step a sketch or a plane pick ends, the
// projection a sketch tool started, the edit target) and the Hole Wizard's step (its positions
// sketch). The feature tree and the open feature page are the part wing's own, in its slot of the
// tab (ui/part/part_live_tab_state.h); the lower wings ask the part wing what they read of them
// (ui/state/part_questions.h). Each tab's session holds this through a pointer, never null, so
// that only the units that work on a part include this header. UI thread only.

#include "ui/state/edit_target.h"

namespace cad::ui {

struct PartModeState {
    // ---- what the left panel edits (edit_target.h)
    PanelEditState panel_edit;
    // ---- the Hole Wizard's step: false the type page, true the positions page
    bool hole_positions_step = false;
};

}  // namespace cad::ui
