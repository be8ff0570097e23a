#include "drawing/drawing_ir_json_codec.h"

// The reader of the annotation kinds; see drawing_ir_json_annotation_kinds.cpp.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC_READ(DrawingAnnotation)

}  // namespace cad::json
