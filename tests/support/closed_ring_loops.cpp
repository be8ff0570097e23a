/*
 * Converts between open contours and rings that repeat their first point at the end. Every input
 * yields one output in the same position, empty ones included.
 */
#include "support/closed_ring_loops.h"

namespace cad::test {

std::vector<Polygon> contours_to_ccw_polygons(const std::vector<std::vector<Vec2>>& contours) {
    std::vector<Polygon> out;
    out.reserve(contours.size());
    for (const std::vector<Vec2>& contour : contours) {
        const std::size_t n = contour.size();
        double twice_area = 0;
        // The modulo joins the last point to the first. The unit square (0,0), (1,0), (1,1), (0,1)
        // sums 0 + 1 + 1 + 0 = 2, twice its area and positive for counter-clockwise.
        for (std::size_t i = 0; i < n; ++i) twice_area += cross(contour[i], contour[(i + 1) % n]);
        std::vector<Vec2> ring;
        ring.reserve(n + 1);
        // A sum of zero, as from points on one line, keeps the given order.
        if (twice_area < 0) ring.assign(contour.rbegin(), contour.rend());
        else ring.assign(contour.begin(), contour.end());
        out.push_back(Polygon{.exterior = close_ring(std::move(ring)), .holes = {}});
    }
    return out;
}

std::vector<ClosedPointLoop> drop_closing_points(const std::vector<std::vector<Vec2>>& rings) {
    std::vector<ClosedPointLoop> out;
    out.reserve(rings.size());
    for (const std::vector<Vec2>& ring : rings) {
        ClosedPointLoop loop;
        // The last point goes by position, without comparing it to the first, so the ring must
        // arrive closed: a, b, c, a gives a, b, c. The test keeps end() - 1 off an empty ring.
        if (!ring.empty()) loop.points.assign(ring.begin(), ring.end() - 1);
        out.push_back(std::move(loop));
    }
    return out;
}

std::vector<ClosedPointLoop> polygon_to_closed_loops(const Polygon& polygon) {
    std::vector<ClosedPointLoop> out;
    out.reserve(1 + polygon.holes.size());
    auto add = [&](const std::vector<Vec2>& ring) {
        ClosedPointLoop loop;
        if (!ring.empty()) loop.points.assign(ring.begin(), ring.end() - 1);
        out.push_back(std::move(loop));
    };
    // Added first, so the outline is loop 0 and hole i is loop i + 1.
    add(polygon.exterior);
    for (const PolygonRing& hole : polygon.holes) add(hole);
    return out;
}

}  // namespace cad::test
