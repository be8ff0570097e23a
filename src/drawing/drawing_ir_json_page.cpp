// Sheet pages: everything on a page beside its geometry, views, dimensions and annotations
// (title block, BOM, source, standard views, shading). Compiled once here; see
// drawing/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingSheetPage)
CAD_DRAWING_DEFINE_CODEC(TitleBlock)
CAD_DRAWING_DEFINE_CODEC(DrawingBom)
CAD_DRAWING_DEFINE_CODEC(DrawingPartDependency)
CAD_DRAWING_DEFINE_CODEC(DrawingSource)
CAD_DRAWING_DEFINE_CODEC(StandardViews)
CAD_DRAWING_DEFINE_CODEC(ViewShading)
CAD_DRAWING_DEFINE_CODEC(FaceFill)
CAD_DRAWING_DEFINE_CODEC(PdfPageOptions)

}  // namespace cad::json
