/*
 * Turns numbers into the label texts of a dimension through that dimension's own number format,
 * one text per value in input order. One function first swaps each value for its displayed one;
 * the other formats the values as they come.
 */
#include "support/dimension_value_texts.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include "cad_core/format.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"

namespace cad {

using namespace sheet2d;

std::vector<std::string> value_texts(const Dimension& dimension, std::span<const double> values) {
    std::vector<std::string> out;
    for (double v : values) {
        const auto shown = displayed_dimension_value(dimension, v);
        // Without a displayed value the raw one is formatted, so the list stays as long as the
        // input.
        out.push_back(format_dimension_number(dimension, shown ? *shown : v));
    }
    return out;
}

std::vector<std::string> formatted_values(const Dimension& dimension, std::optional<double> first,
                                          std::span<const double> further) {
    std::vector<std::string> out;
    if (first) out.push_back(format_dimension_number(dimension, *first));
    for (double v : further) out.push_back(format_dimension_number(dimension, v));
    return out;
}

}  // namespace cad
