#pragma once
// The paper a drawing sheet is printed on: the size of each sheet format, and a sheet already
// laid out on its paper by the engineering composition, as the PDF and DXF writers take it.
// Pure; any thread.

#include <utility>

#include "drawing/drawing_ir.h"

namespace cad {

// Width and height of the paper in millimetres.
std::pair<double, double> sheet_format_size_mm(SheetFormat format);

// A sheet laid out on paper by the engineering composition: paper millimetres, lower left origin.
struct EngineeringPage {
    DrawingSheet sheet;
    double width = 0;   // mm
    double height = 0;  // mm
    double scale = 1;   // paper millimetres per model millimetre
    Point2 offset;      // a model point p lands at p * scale + offset
};

}  // namespace cad
