#pragma once
// The box a text entity covers when its anchor is taken to another scale and its rotation is
// applied, for the tests that check the width estimate on turned texts: the program boxes texts
// unrotated (entity_bounds) or by their corners on the sheet itself. Pure function.

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

// The box of a text with its anchor multiplied by `scale`, rotation applied, width by the
// estimate: over the anchor P, P + w·u, P + height·v and P + w·u + height·v.
SheetBox text_box(const drawing_entity::Text& text, double scale);

}  // namespace cad
