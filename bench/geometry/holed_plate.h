#pragma once
// A 200 x 100 x 10 plate with a grid of 5 x 4 through holes of radius 5, and the list of all its
// edges: the workload of the fillet benchmark, and, rounded, of the meshing benchmark.

#include <cstdint>

#include "geometry/kernel.h"
#include "geometry/profile.h"

namespace cad::bench {

inline ShapeHandle holed_plate(GeometryKernel& kernel) {
    Profile plate;
    plate.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {200, 0}}, CurveSeg::Line{{200, 0}, {200, 100}},
                                      CurveSeg::Line{{200, 100}, {0, 100}}, CurveSeg::Line{{0, 100}, {0, 0}}}});
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            plate.contours.push_back(Contour{{CurveSeg::Circle{{20.0 + 40.0 * i, 12.5 + 25.0 * j}, 5}}});
        }
    }
    return *kernel.extrude(plate, ExtrudeParams{10, false, false});
}

inline IndexList all_edges(GeometryKernel& kernel, ShapeHandle shape) {
    const auto count = static_cast<std::uint32_t>(kernel.topology(shape)->edges.size());
    IndexList edges;
    for (std::uint32_t e = 0; e < count; ++e) edges.push_back(e);
    return edges;
}

}  // namespace cad::bench
