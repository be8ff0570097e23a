/*
 * Walks the whole map once, keeping the smallest box that holds the point.
 */
#include "drawing/view_lookup.h"

#include <compare>

namespace cad {

std::optional<std::uint64_t> view_box_at_point(const std::map<std::uint64_t, SheetBox>& boxes, Point2 point) {
    std::optional<std::uint64_t> best;
    double best_area = 0;
    for (const auto& [key, box] : boxes) {
        const double w = box.max.x - box.min.x;
        const double h = box.max.y - box.min.y;
        // A box 100 wide reaches 2.000001 past each side; the constant still gives a zero-width
        // box some reach.
        const double tx = w * 0.02 + 1e-6;
        const double ty = h * 0.02 + 1e-6;
        // Written so that any not-a-number operand fails the test.
        const bool inside = point.x >= box.min.x - tx && point.x <= box.max.x + tx && point.y >= box.min.y - ty &&
                            point.y <= box.max.y + ty;
        if (!inside) continue;
        const double area = w * h;
        // Keys come in ascending order, so replacing on strictly smaller area keeps the lower key
        // on a tie.
        if (!best || std::strong_order(area, best_area) < 0) {
            best = key;
            best_area = area;
        }
    }
    return best;
}

}  // namespace cad
