#pragma once
// Views built edge by edge for the tests of picks on the sheet: a visible (or hidden) edge from
// its points, a view from its edges, and the points of an arc as a projection tessellates it.
// Header only, plain values.

#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad::test {

inline ViewEdge edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{std::move(points), visible, std::nullopt, std::nullopt};
}

inline DrawingView view(ViewId id, std::vector<ViewEdge> edges) {
    DrawingView v;
    v.id = id;
    v.edges = std::move(edges);
    return v;
}

// n + 1 points on a circle about c from `start` through `sweep` degrees.
inline std::vector<Point2> arc(Point2 c, double r, double start, double sweep, int n) {
    std::vector<Point2> out;
    for (int k = 0; k <= n; ++k) {
        const double a = (start + sweep * k / n) * std::numbers::pi / 180;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

}  // namespace cad::test
