#pragma once
// Distances to one face of a body rather than to the whole body: the face and the point are cut
// out as shapes of their own and measured with the kernel's minimum_distance, so a curved face is
// measured to its true surface within its bounds. The Measure panel calls this for a vertex and
// a face. Any thread; the two helper shapes are released before it returns.

#include <cstdint>

#include "cad_core/vec.h"
#include "geometry/kernel.h"

namespace cad {

// The shortest distance from `point` to face `face` (an index of the body's topology) of
// `body`. Fails with the kernel's errors (a stale handle, "invalid input: face index {} out of
// range (shape has {} faces)"), and with "unsupported by this kernel: point to face distance"
// for a kernel other than the OpenCASCADE one.
KernelResult<double> point_face_distance(GeometryKernel& kernel, ShapeHandle body, std::uint32_t face,
                                         const Vec3& point);

}  // namespace cad
