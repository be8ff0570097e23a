#pragma once
// Whether Delete would remove the selected view of a drawing.

#include "ui/drawing/drawing_delete.h"

namespace cad::ui {

// True when a view of the working copy is selected and no dimension, GD&T symbol, centre
// annotation or note is: Delete would remove the view.
bool only_view_selected(const DrawingModeState& state);

}  // namespace cad::ui
