#pragma once
// Whether a chain of vertex lists holds a vertex with a NaN or infinite coordinate, for tests that
// check meshes and outlines the program made.

#include <cmath>
#include <span>

#include "cad_core/vec.h"

namespace cad::test {

// True at the first vertex of the chain with a NaN or infinite coordinate.
inline bool has_non_finite_vertex(std::span<const std::span<const Vec3f>> chain) {
    for (const std::span<const Vec3f>& list : chain)
        for (const Vec3f& v : list)
            if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return true;
    return false;
}

}  // namespace cad::test
