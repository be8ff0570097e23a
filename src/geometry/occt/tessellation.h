#pragma once
// The steps of tessellation, shared with the other meshing users of the kernel (STL export).

#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

#include "geometry/kernel.h"

namespace cad {

struct MeshDeflections {
    double linear = 0.1;   // the face deflection, 0.1 when not positive
    double angular = 0.5;  // radians: 0.5 * sqrt(linear) within 0.1 .. 0.5
    double edge = 0.1;     // never coarser than the faces, never below 1e-5
};
MeshDeflections mesh_deflections(double face_deflection, double edge_deflection);

// Node normals of a face's triangulation in the surface's natural orientation (the caller flips
// them for a reversed face): from the surface at each node's UV parameters, else the average of
// the adjacent triangles' normals.
std::vector<Vec3> triangulation_node_normals(const TopoDS_Face& face, const Handle(Poly_Triangulation) & triangulation);

// Keeps every z-th point (z = ceil(n / 2000)) and the last one, so at most 2001 points remain.
std::vector<Vec3f> decimate_polyline(const std::vector<Vec3f>& points);

// Whether the library's mesher may spread the faces over its worker threads.
enum class MeshThreads : std::uint8_t { Parallel, Sequential };

// Meshes the shape (attaching the triangulation to it) and reads the body mesh back. The caller
// holds the OpenCASCADE lock. Both thread modes give the same mesh.
KernelResult<BodyMesh> tessellate_shape(const TopoDS_Shape& shape, double face_deflection, double edge_deflection,
                                        MeshThreads threads = MeshThreads::Parallel);

}  // namespace cad
