#include "drawing/drawing_ir_json_codec.h"

// The value twin of the annotation kinds; see drawing_ir_json_annotation_kinds.cpp.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC_VALUE(DrawingAnnotation)

}  // namespace cad::json
