#include "drawing/drawing_ir_json_codec.h"

// The shading, face fills and PDF options of a page. Compiled once here; see
// drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(ViewShading)
CAD_DRAWING_DEFINE_CODEC(FaceFill)
CAD_DRAWING_DEFINE_CODEC(PdfPageOptions)

}  // namespace cad::json
