/*
 * Grows a box in place over whichever inputs hold points; nothing resets it, so successive calls
 * add up.
 */
#include "support/bounds_2d.h"

#include <algorithm>

namespace cad::test {

namespace {

// A default Box2 is the point (0, 0), not an empty box: widened by (3, 4) it spans 0..3 by 0..4,
// still holding the origin.
void widen(Box2& box, const Vec2& p) {
    box.min_x = std::min(box.min_x, p[0]);
    box.min_y = std::min(box.min_y, p[1]);
    box.max_x = std::max(box.max_x, p[0]);
    box.max_y = std::max(box.max_y, p[1]);
}

}  // namespace

void extend_bounds_2d(Box2& box, const std::optional<std::vector<Vec2>>& points,
                      std::span<const std::vector<Vec2>> polylines, const std::optional<std::vector<Vec2>>& more) {
    if (points) {
        for (const Vec2& p : *points) widen(box, p);
    }
    for (const auto& line : polylines) {
        for (const Vec2& p : line) widen(box, p);
    }
    if (more) {
        for (const Vec2& p : *more) widen(box, p);
    }
}

}  // namespace cad::test
