#include "drawing/drawing_ir_json_codec.h"

// The annotations of a sheet: their list and the surface-finish and weld records; each annotation
// kind is in drawing_ir_json_annotation_kinds.cpp. Compiled once here; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingAnnotations)
CAD_DRAWING_DEFINE_CODEC(SurfaceFinishRequirement)
CAD_DRAWING_DEFINE_CODEC(WeldSymbolData)

}  // namespace cad::json
