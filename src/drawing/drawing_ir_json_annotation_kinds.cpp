#include "drawing/drawing_ir_json_codec.h"

// The annotation kinds. Compiled once here; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingAnnotation)

}  // namespace cad::json
