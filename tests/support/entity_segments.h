#pragma once
// The straight segments of one drawing entity as point pairs, for the tests that read the lines
// a sheet draws.

#include <optional>
#include <utility>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad::test {

// A line's one segment, a polyline's consecutive pairs and, closed with more than two points,
// its closing pair. None for arcs, circles and texts.
std::optional<std::vector<std::pair<Point2, Point2>>> entity_segments(const DrawingEntity& entity);

}  // namespace cad::test
