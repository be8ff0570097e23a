#pragma once
// A sketch as a one-layer drawing sheet ("Sketch") for DXF export: lines, arcs and circles as
// they are, ellipses, conics and splines sampled into polylines, text as the strokes of its
// lettering. Construction geometry and points are left out; the first value that is not usable
// stops the conversion with a message naming it. Pure functions; any thread.

#include <expected>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "sketch/sketch.h"

namespace cad {

std::expected<DrawingSheet, CadError> curves_to_drawing(const sketch::Sketch& sketch);

}  // namespace cad
