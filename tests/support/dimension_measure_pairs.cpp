/*
 * Measures a dimension's attachments pair by pair through measure_dimension, giving either all the
 * values or the first error.
 */
#include "support/dimension_measure_pairs.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_views.h"
#include "drawing/view_broken.h"

namespace cad {

using namespace sheet2d;

std::expected<std::vector<double>, std::string> measure_attachment_pairs(std::span<const DrawingView> views,
                                                                         const EdgePoint& first,
                                                                         std::span<const EdgePoint> further_firsts,
                                                                         std::span<const EdgePoint> seconds, int axis) {
    std::vector<double> values;
    // The + 1 counts `first`, which stands ahead of further_firsts: 2 further firsts and 2 seconds
    // give min(3, 2) = 2 pairs. Without seconds the result is an empty list, not an error.
    const std::size_t pairs = std::min(further_firsts.size() + 1, seconds.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const EdgePoint& a = i == 0 ? first : further_firsts[i - 1];
        auto v = measure_dimension(views, a, seconds[i], axis);
        if (!v) return std::unexpected(v.error());
        values.push_back(*v);
    }
    return values;
}

}  // namespace cad
