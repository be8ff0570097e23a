#include "drawing/drawing_ir_json_codec.h"

// The value twins of the page records; see drawing_ir_json_page.cpp.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC_VALUE(DrawingSheetPage)
CAD_DRAWING_DEFINE_CODEC_VALUE(TitleBlock)
CAD_DRAWING_DEFINE_CODEC_VALUE(DrawingBom)
CAD_DRAWING_DEFINE_CODEC_VALUE(DrawingHoleTable)

}  // namespace cad::json
