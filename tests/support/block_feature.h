#pragma once
// A block standing on the top plane, added to a part as its sketch and extrude. Needs only the
// document model, so the tests of every module can use it.

#include <string>
#include <utility>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

// An extrude of the rectangle (x0, y0)-(x1, y1) on the top plane, `height` up; its feature id.
FeatureId add_block(Document& part, Vec2 corner_a, Vec2 corner_b, double height);

// The same extrude named `name`, on a sketch named "{name} sketch".
FeatureId add_named_block(Document& part, const std::string& name, Vec2 corner_a, Vec2 corner_b, double height);

// "Plate": a 100 x 50 x 10 block centred on x = 0 and a 10 x 10 peg 35 high standing on it at
// x 10..20 (features "Block" and "Peg").
Document block_and_peg_part();

}  // namespace cad::test
