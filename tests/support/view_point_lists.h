#pragma once
// Point lists moved by an offset, which the tests move section geometry by.

#include "drawing/view_edit.h"

namespace cad {

// Every list with every point plus the offset; empty lists stay empty.
std::vector<std::vector<Point2>> translate_point_lists(std::span<const std::vector<Point2>> lists, Point2 offset);

}  // namespace cad
