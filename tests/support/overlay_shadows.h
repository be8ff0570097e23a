#pragma once
// The drop-shadow colours of the overlay table, for the theme tests that hold the table to its
// values. Window and popup shadows are off and no panel paints one, so only the tests ask.

#include <utility>

#include "ui/kit/painter.h"

namespace cad::ui {

// The two deep background colours of a drop shadow, and the single one.
std::pair<Color32, Color32> shadow_pair(bool dark);
Color32 shadow_single(bool dark);

}  // namespace cad::ui
