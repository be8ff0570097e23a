#include "drawing/drawing_ir_json_codec.h"

// Views with their edges and the definitions of model, projected and auxiliary views; the derived
// views are in drawing_ir_json_derived_views.cpp. Compiled once here; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingView)
CAD_DRAWING_DEFINE_CODEC(ViewEdge)
CAD_DRAWING_DEFINE_CODEC(ModelViewSpec)
CAD_DRAWING_DEFINE_CODEC(ProjectedViewSpec)
CAD_DRAWING_DEFINE_CODEC(AuxiliaryViewSpec)

}  // namespace cad::json
