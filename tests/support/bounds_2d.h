#pragma once
// A 2D bounding box that grows over point lists and polylines, for the tests that check what a
// view spans.

#include <optional>
#include <span>
#include <vector>

#include "cad_core/vec.h"

namespace cad::test {

struct Box2 {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    friend bool operator==(const Box2&, const Box2&) = default;
};

// Widens the box over the points, then every polyline, then the second point list.
void extend_bounds_2d(Box2& box, const std::optional<std::vector<Vec2>>& points,
                      std::span<const std::vector<Vec2>> polylines, const std::optional<std::vector<Vec2>>& more);

}  // namespace cad::test
