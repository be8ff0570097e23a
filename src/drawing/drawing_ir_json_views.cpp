// Views with their edges and definitions. Compiled once here; see file_io/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingView)

}  // namespace cad::json
