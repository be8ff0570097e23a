#pragma once
// The topology of a prism on a regular polygon, shared by the benchmarks that match references
// against a rebuilt body: `sides` sides of a 50 mm polygon moved by `shift` along x, 20 high.

#include <cmath>
#include <numbers>
#include <utility>

#include "geometry/kernel.h"
#include "geometry/profile.h"

namespace cad::bench {

inline TopologyDescription prism(GeometryKernel& kernel, int sides, double shift) {
    Contour contour;
    auto corner = [&](int i) {
        const double a = 2 * std::numbers::pi * i / sides;
        return Vec2{50 * std::cos(a) + shift, 50 * std::sin(a)};
    };
    for (int i = 0; i < sides; ++i) contour.segments.push_back(CurveSeg::Line{corner(i), corner(i + 1)});
    auto solid = kernel.extrude(Profile{{contour}, Plane::xy()}, ExtrudeParams{20, false, false});
    if (!solid) return {};
    auto topology = kernel.topology(*solid);
    kernel.release_shape(*solid);
    return topology ? std::move(*topology) : TopologyDescription{};
}

}  // namespace cad::bench
