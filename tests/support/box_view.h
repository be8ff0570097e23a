#pragma once
// A drawing view reduced to what the sheet-editing tests need: one visible edge round a rectangle,
// so that its box, and with it everything the view owns by containment, is known exactly.
// Header only, plain values.

#include <string>

#include "file_io/drawing_ir.h"

namespace cad::test {

// View `id` named "View {id}" whose visible edge is the rectangle of half-size (hw, hh) about c.
inline DrawingView box_view(ViewId id, Point2 c, double hw = 10, double hh = 10) {
    DrawingView v;
    v.id = id;
    v.name = "View " + std::to_string(id);
    v.edges.push_back({{{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}}, true});
    return v;
}

}  // namespace cad::test
