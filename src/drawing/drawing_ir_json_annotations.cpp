// The annotations of a sheet. Compiled once here; see drawing/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingAnnotations)
CAD_DRAWING_DEFINE_CODEC(DrawingAnnotation)
CAD_DRAWING_DEFINE_CODEC(SurfaceFinishRequirement)
CAD_DRAWING_DEFINE_CODEC(WeldSymbolData)

}  // namespace cad::json
