// Views with their edges and definitions. Compiled once here; see drawing/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingView)
CAD_DRAWING_DEFINE_CODEC(ViewEdge)
CAD_DRAWING_DEFINE_CODEC(ModelViewSpec)
CAD_DRAWING_DEFINE_CODEC(ProjectedViewSpec)
CAD_DRAWING_DEFINE_CODEC(AuxiliaryViewSpec)
CAD_DRAWING_DEFINE_CODEC(DetailViewSpec)
CAD_DRAWING_DEFINE_CODEC(SectionLineSpec)
CAD_DRAWING_DEFINE_CODEC(SectionViewSpec)
CAD_DRAWING_DEFINE_CODEC(BrokenViewSpec)
CAD_DRAWING_DEFINE_CODEC(FlatPatternViewSpec)

}  // namespace cad::json
