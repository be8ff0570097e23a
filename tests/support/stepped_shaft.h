#pragma once
// A stepped shaft turned about z, for the tests that edit its revolve: Ø40 for z 0..30, Ø30 up
// to z 70, Ø20 up to z 100, drawn as a closed profile in the XZ sketch plane (the sketch's x is
// the radius, its y the height), and the hand volumes of the shaft and of the R2 round that the
// tests put in the corner where the Ø30 part meets the Ø40 shoulder (the circle r 15 at z 30).
// Header-only over the document model.

#include <numbers>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/feature_solid.h"

namespace cad::test {

inline std::vector<Vec2> stepped_shaft_profile() {
    return {{0, 0}, {20, 0}, {20, 30}, {15, 30}, {15, 70}, {10, 70}, {10, 100}, {0, 100}, {0, 0}};
}

// A full turn of the profile `sketch` about the sketch's y axis.
inline Revolve stepped_shaft_revolve(const SketchId& sketch) {
    return Revolve{.sketch = sketch,
                   .axis_origin = {0, 0},
                   .axis_dir = {0, 1},
                   .angle = 2 * std::numbers::pi,
                   .merge_result = true,
                   .cut = false,
                   .direction = revolve_direction::OneDirection{},
                   .axis_ref = std::nullopt};
}

// The material a round of radius r adds in a concave corner (or takes off a convex one) whose
// edge is a circle of radius `at`, turned through `angle` radians: the corner's spandrel
// r²(1 - π/4), its centroid r(10 - 3π)/(12 - 3π) from the corner, carried round the axis.
inline double round_on_circle(double at, double r, double angle, bool concave) {
    constexpr double kPi = std::numbers::pi;
    const double offset = r * (10 - 3 * kPi) / (12 - 3 * kPi);
    return r * r * (1 - kPi / 4) * (concave ? at + offset : at - offset) * angle;
}

// The shaft turned through `degrees`, with the R2 round in the corner at r 15, z 30.
inline double rounded_stepped_shaft(double degrees) {
    const double angle = degrees * std::numbers::pi / 180;
    return angle / 2 * (400 * 30 + 225 * 40 + 100 * 30) + round_on_circle(15, 2, angle, true);
}

}  // namespace cad::test
