#pragma once
// Which straight segments the annotation layers of a sheet occupy.

#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/drawing_sheet_queries.h"

namespace cad {

// The straight segments of the layers named exactly "GD&T", "NOTES", "BALLOONS" and
// "HOLE_CALLOUTS" (no other spelling), layer by layer and entity by entity: a line's one, a
// polyline's consecutive pairs and, closed with more than two points, its closing pair. A
// segment with a coordinate that is not finite is left out.
std::vector<SheetSegment> annotation_layer_segments(const DrawingSheet& sheet);

}  // namespace cad
