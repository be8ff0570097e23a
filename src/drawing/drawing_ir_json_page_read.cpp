#include "drawing/drawing_ir_json_codec.h"

// The readers of the page records; see drawing_ir_json_page.cpp.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC_READ(DrawingSheetPage)
CAD_DRAWING_DEFINE_CODEC_READ(TitleBlock)
CAD_DRAWING_DEFINE_CODEC_READ(DrawingBom)
CAD_DRAWING_DEFINE_CODEC_READ(DrawingHoleTable)

}  // namespace cad::json
