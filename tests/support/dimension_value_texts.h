#pragma once
// A dimension's value texts for given values, which the tests format values by one at a time.

#include "drawing/dimension_text.h"

namespace cad {

// value_texts / formatted_values: the list steps of the renderer.
std::vector<std::string> value_texts(const Dimension& dimension, std::span<const double> values);

std::vector<std::string> formatted_values(const Dimension& dimension, std::optional<double> first,
                                          std::span<const double> further);

}  // namespace cad
