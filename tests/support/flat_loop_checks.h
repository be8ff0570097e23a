#pragma once
// Small checks of developed loops that several flat-pattern tests read their results with.

#include <algorithm>
#include <cstddef>

#include "cad_core/vec.h"
#include "sheet_metal/flat_pattern.h"

namespace cad::test {

struct Bounds {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

inline Bounds bounds(const FlatLoop& loop) {
    Bounds b;
    for (const Vec2& p : loop.points) {
        b.x0 = std::min(b.x0, p[0]);
        b.y0 = std::min(b.y0, p[1]);
        b.x1 = std::max(b.x1, p[0]);
        b.y1 = std::max(b.y1, p[1]);
    }
    return b;
}

// Even-odd point-in-loop test.
inline bool inside(const FlatLoop& loop, Vec2 p) {
    bool in = false;
    const auto& q = loop.points;
    for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
        if ((q[i][1] > p[1]) != (q[j][1] > p[1]) &&
            p[0] < (q[j][0] - q[i][0]) * (p[1] - q[i][1]) / (q[j][1] - q[i][1]) + q[i][0]) {
            in = !in;
        }
    }
    return in;
}

}  // namespace cad::test
