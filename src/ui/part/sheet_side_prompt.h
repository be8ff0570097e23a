#pragma once
// The fixed side of a Jog or Sketched Bend chosen by clicking the sheet: the side of the bend
// line the clicked point lies on becomes the side that stays fixed. The part's pointer routing
// calls it with the face hit of a plain click; UI thread only.

#include "ui/state/part_context.h"
#include "viewport/pick.h"

namespace cad::ui {

struct AppState;

// With a Jog or Sketched Bend page open (the new feature's, else the edited feature's working
// copy) and the hit on one side of its bend line: stores that side, says so on the status line
// ("Jog: the sheet left of the line stays fixed") and returns true. Otherwise nothing changes.
bool sheet_metal_side_prompt(PartContext context, const PickHit& hit);

}  // namespace cad::ui
