#pragma once
// Measurement helpers that need no kernel.

#include <array>

#include "geometry/kernel_values.h"

namespace cad {

// The principal moments: eigenvalues of the symmetric inertia matrix (upper triangle read),
// ascending, NaN last.
std::array<double, 3> symmetric3x3_eigenvalues(const MassProperties& properties);

}  // namespace cad
