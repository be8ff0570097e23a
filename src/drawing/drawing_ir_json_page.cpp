// Sheet pages: everything on a page beside its geometry, views, dimensions and annotations
// (title block, BOM, source, standard views, shading). Compiled once here; see
// file_io/drawing_ir_json.h.

#include "drawing/drawing_ir_json_codec.h"

namespace cad::json {

CAD_DRAWING_DEFINE_CODEC(DrawingSheetPage)

}  // namespace cad::json
