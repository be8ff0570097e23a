#pragma once
// The mate entities a drawn mesh stands for. A model drawn from copies of meshes (a sub-assembly)
// keeps no topology of its own, so its faces, edges and corners are recognised from the drawn
// triangles and polylines: the plane, axis, cylinder, line, circle plane or point among the
// entities on offer that the element's points lie on, within what float positions and a
// placement may be off by. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "assembly/mate_entities.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// The entities of `offered` (in the frame `to_offered` carries the mesh into) that one face of
// the mesh lies on: for a flat face its planes, for a curved one the axes and cylinders whose
// surface holds every point of the face with its normals pointing away from the axis. Planes,
// axes and cylinders keep their order in `offered`; a flat face's planes go by the distance of
// their origin from the face's centre, nearest first. Empty for a face with no triangles.
std::vector<MateEntityGeometry> mesh_face_entities(const BodyMesh& mesh, std::uint32_t face,
                                                   const Transform& to_offered,
                                                   std::span<const MateEntityGeometry> offered);

// The same over a face's triangles (indices into the mesh's triangle list), for a caller that has
// grouped them already.
std::vector<MateEntityGeometry> face_triangle_entities(const BodyMesh& mesh, std::span<const std::size_t> triangles,
                                                       const Transform& to_offered,
                                                       std::span<const MateEntityGeometry> offered);
// The triangles of each face, by face index: one pass over the mesh.
std::vector<std::vector<std::size_t>> triangles_by_face(const BodyMesh& mesh);

// The entities of `offered` (in the frame `to_offered` carries the mesh into) that one edge of the
// mesh stands for: a sharp straight edge the line entity along it whose key point lies on the
// edge (nearest its middle first), a sharp circular one the circle-plane entity of its circle and
// the axis through its centre. Empty for a hidden or missing edge and any other curve.
std::vector<MateEntityGeometry> mesh_edge_entities(const BodyMesh& mesh, std::uint32_t edge,
                                                   const Transform& to_offered,
                                                   std::span<const MateEntityGeometry> offered);
// For each point entity of `offered`, in order, where it stands in the mesh's frame when two or
// more sharp edges of the mesh end there, else not-a-number.
std::vector<Vec3f> mesh_corner_points(const BodyMesh& mesh, const Transform& to_offered,
                                      std::span<const MateEntityGeometry> offered);

// The point entities of `offered`, in order: what a corner of the mesh may stand for.
std::vector<const MateEntityGeometry*> offered_points(std::span<const MateEntityGeometry> offered);

}  // namespace cad
