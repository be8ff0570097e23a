#include "drawing/drawing_ir_json_codec.h"

// The dimension kinds. Compiled once here; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DimensionKind)

}  // namespace cad::json
