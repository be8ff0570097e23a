#pragma once
// One polyline of a projected view, as the kernel's hidden-line projection gives it: shared by the
// view refresh and the sheet builders, which both place such lines on a sheet.

#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// One polyline in the projection's own millimetres, unscaled and not yet placed.
struct ProjectedPolyline {
    std::vector<Point2> points;
    bool hidden = false;
    friend bool operator==(const ProjectedPolyline&, const ProjectedPolyline&) = default;
};

}  // namespace cad
