#pragma once
// The ink of a layer by its name, which the tests check the pen table by.

#include "drawing/drawing_pens.h"

namespace cad {

// The ink of the layer's pen; Dark without a pen.
InkRole layer_ink(std::string_view layer_name);

}  // namespace cad
