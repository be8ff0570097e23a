#include "drawing/drawing_ir_json_codec.h"

// The part a page draws and its standard views. Compiled once here; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingPartDependency)
CAD_DRAWING_DEFINE_CODEC(DrawingSource)
CAD_DRAWING_DEFINE_CODEC(StandardViews)

}  // namespace cad::json
