#pragma once
// Balloons placed on a sheet from a list of requests, each clear of what the sheet already holds:
// how the tests put balloons on a sheet of their own.

#include "drawing/drawing_balloons.h"

namespace cad {

// Each request in turn into the layer "BALLOONS", every balloon placed an obstacle for the next;
// an item 0 or an anchor not finite stops with "assembly drawing: balloon anchor is invalid",
// keeping the balloons before it.
std::expected<void, CadError> place_balloons(DrawingSheet& sheet, const std::vector<BalloonRequest>& requests,
                                             double scale);

std::expected<void, CadError> place_balloons(DrawingSheet& sheet, const std::vector<BalloonRequest>& requests);

}  // namespace cad
