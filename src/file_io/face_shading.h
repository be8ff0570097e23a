#pragma once
// The stored face fills of shaded views, placed on the sheet.
//
// STAND-IN: face_shading_layer leaves the layers as they are until the shading is built.

#include <span>
#include <vector>

#include "file_io/drawing_ir.h"

namespace cad {

// Rebuilds the one "FACE_SHADING" layer of a composed sheet from the page's shadings and puts it
// first, under every other layer.
void face_shading_layer(std::vector<Layer>& layers, std::span<const DrawingView> views,
                        std::span<const ViewShading> shadings);

}  // namespace cad
