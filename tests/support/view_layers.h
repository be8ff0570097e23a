#pragma once
// A named empty layer appended to a layer list, for filling.

#include "drawing/drawing_sheet_builders.h"

namespace cad {

// Appends an empty layer of that name (even when the list has one already) and returns it.
Layer& push_view_layer(std::vector<Layer>& layers, std::string name);

}  // namespace cad
