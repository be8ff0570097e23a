#pragma once
// The values of a dimension between one first point and several second points, pair by pair,
// which the tests measure attachments by.

#include "drawing/dimension_measure.h"

namespace cad {

// Pairs (first, seconds[0]), (further[0], seconds[1]), ... up to the shorter list, measured in order.
std::expected<std::vector<double>, std::string> measure_attachment_pairs(std::span<const DrawingView> views,
                                                                         const EdgePoint& first,
                                                                         std::span<const EdgePoint> further_firsts,
                                                                         std::span<const EdgePoint> seconds, int axis);

}  // namespace cad
