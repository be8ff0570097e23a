#include "drawing/drawing_ir_json_codec.h"

// The annotation kinds, compiled once, a direction per unit: the writer here, the value twin in
// drawing_ir_json_annotation_kinds_value.cpp, the reader in drawing_ir_json_annotation_kinds_read.cpp;
// see drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC_WRITE(DrawingAnnotation)

}  // namespace cad::json
