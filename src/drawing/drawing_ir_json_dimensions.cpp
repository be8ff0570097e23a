#include "drawing/drawing_ir_json_codec.h"

// Dimensions with their tolerances and edge points; the dimension kinds are in
// drawing_ir_json_dimension_kinds.cpp. Compiled once here; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(Dimension)
CAD_DRAWING_DEFINE_CODEC(DimensionTolerance)
CAD_DRAWING_DEFINE_CODEC(EdgePoint)

}  // namespace cad::json
