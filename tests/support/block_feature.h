#pragma once
// A block standing on the top plane, added to a part as its sketch and extrude. Needs only the
// document model, so the tests of every module can use it.

#include <utility>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

// An extrude of the rectangle (x0, y0)-(x1, y1) on the top plane, `height` up; its feature id.
FeatureId add_block(Document& part, Vec2 corner_a, Vec2 corner_b, double height);

}  // namespace cad::test
