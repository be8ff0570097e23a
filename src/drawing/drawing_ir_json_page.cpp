#include "drawing/drawing_ir_json_codec.h"

// Sheet pages: everything on a page beside its geometry, views, dimensions and annotations (title
// block, BOM, hole table; the sources and standard views are in drawing_ir_json_sources.cpp, the shading and
// page options in drawing_ir_json_shading.cpp). Compiled once, a direction per unit: the writers
// here, the value twins in drawing_ir_json_page_value.cpp, the readers in
// drawing_ir_json_page_read.cpp; see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC_WRITE(DrawingSheetPage)
CAD_DRAWING_DEFINE_CODEC_WRITE(TitleBlock)
CAD_DRAWING_DEFINE_CODEC_WRITE(DrawingBom)
CAD_DRAWING_DEFINE_CODEC_WRITE(DrawingHoleTable)

}  // namespace cad::json
