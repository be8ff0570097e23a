// The sheet geometry: layers and their entities. Compiled once here; see drawing/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingSheet)
CAD_DRAWING_DEFINE_CODEC(DrawingEntity)

}  // namespace cad::json
