#pragma once
// Section meshes. Cutting a tessellated body open by a plane on the CPU, without the kernel: the
// triangles and edge polylines that lie wholly on the kept side survive, nothing is split and no
// cap is made. And the mesh of the kernel's section cut told in the body's own numbering.

#include <memory>

#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// A new triangle-soup mesh; the input stays untouched. Points within 1e-9 of the plane count as
// on the kept side. Safe to call from any thread over a shared read-only mesh.
BodyMesh clip_mesh_by_plane(const BodyMesh& mesh, const Plane& plane, bool keep_positive);

// The tessellation of a section cut, whose faces and edges come numbered as the cut's own, with
// each face and edge renumbered as the body's face or edge it came from (`body`, the cut's
// history of the body), so that a pick, a highlight or a tint on the cut names the body's. A
// face or edge no body face or edge became is the section's own: its id becomes
// kSectionOwnIdBase plus its index in the cut, and the own faces, the caps, are listed in
// `cap_face_ids` in ascending order. Where two body faces became one face of the cut, the lower
// id names it.
BodyMesh section_mesh_in_body_numbering(BodyMesh cut, const ShapeHistory& body);

}  // namespace cad
