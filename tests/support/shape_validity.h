#pragma once
// What is wrong with a body a feature handed on as a solid: not a valid shape by OpenCASCADE's own
// check, not exactly one solid, no volume, a face of no area, or faces that run into one another.
// The kernel's interface offers no such check, so this reads the stored shape of the real kernel;
// behind another kernel only what the interface tells (solids, volume, face areas) is checked.
#include <string>
#include <vector>

#include "geometry/kernel.h"

namespace cad::test {

// Empty when the body is a sound solid.
std::vector<std::string> solid_body_faults(GeometryKernel& kernel, ShapeHandle body);

}  // namespace cad::test
