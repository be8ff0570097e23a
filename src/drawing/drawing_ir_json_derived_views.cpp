#include "drawing/drawing_ir_json_codec.h"

// The definitions of detail, section, broken and flat-pattern views. Compiled once here; see
// drawing/drawing_ir_json.h.

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DetailViewSpec)
CAD_DRAWING_DEFINE_CODEC(SectionLineSpec)
CAD_DRAWING_DEFINE_CODEC(SectionViewSpec)
CAD_DRAWING_DEFINE_CODEC(BrokenViewSpec)
CAD_DRAWING_DEFINE_CODEC(FlatPatternViewSpec)

}  // namespace cad::json
