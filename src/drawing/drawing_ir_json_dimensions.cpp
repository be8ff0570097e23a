// Dimensions with their kinds and tolerances. Compiled once here; see drawing/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(Dimension)
CAD_DRAWING_DEFINE_CODEC(DimensionKind)
CAD_DRAWING_DEFINE_CODEC(DimensionTolerance)
CAD_DRAWING_DEFINE_CODEC(EdgePoint)

}  // namespace cad::json
