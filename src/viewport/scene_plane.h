#pragma once
// A shown reference plane as the 3D view draws it: a translucent square with its outline, drawn
// after the solids with the depth test and without depth writes, so a solid in front of the
// plane hides it and the plane never hides a solid.

#include <array>

#include "cad_core/vec.h"

namespace cad {

// Straight (not premultiplied) colours.
struct ScenePlane {
    std::array<Vec3f, 4> corners{};  // in order round the square
    std::array<float, 4> fill{};
    std::array<float, 4> outline{};
};

}  // namespace cad
