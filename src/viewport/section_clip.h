#pragma once
// Cutting a tessellated body open by a plane on the CPU, without the kernel: the triangles and
// edge polylines that lie wholly on the kept side survive, nothing is split and no cap is made.

#include <memory>

#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// A new triangle-soup mesh; the input stays untouched. Points within 1e-9 of the plane count as
// on the kept side. Safe to call from any thread over a shared read-only mesh.
BodyMesh clip_mesh_by_plane(const std::shared_ptr<const BodyMesh>& mesh, const Plane& plane, bool keep_positive);
BodyMesh clip_mesh_by_plane(const BodyMesh& mesh, const Plane& plane, bool keep_positive);

}  // namespace cad
