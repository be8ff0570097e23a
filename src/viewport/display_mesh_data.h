#pragma once
// What the renderer makes of a body mesh on the CPU before it uploads it: the indexed face and
// edge vertices and the silhouette layout. A new mesh's first frame would otherwise build all
// three on the interface thread; the thread that made the mesh (the rebuild worker) prepares them
// instead, and the renderer takes them here when it first draws that mesh. The cache holds each
// mesh weakly: an entry whose mesh is gone is dropped at the next preparation or hand-over, and
// one for a new mesh at a freed mesh's address never matches. Safe to call from any thread.

#include <memory>
#include <optional>

#include "geometry/kernel_values.h"
#include "viewport/mesh_vertices.h"
#include "viewport/silhouette.h"

namespace cad {

struct DisplayMeshData {
    FaceVertices faces;
    EdgeVertices edges;
    SilhouetteLayout silhouette;
};

// The three lists, the silhouette layout and the edges on threads of their own beside the faces.
DisplayMeshData build_display_mesh_data(const BodyMesh& mesh);

// Builds the mesh's data and keeps it for the renderer's first draw of this mesh.
void prepare_display_mesh(const std::shared_ptr<const BodyMesh>& mesh);

// The prepared data of exactly this mesh, handed over once; nothing when none was prepared.
std::optional<DisplayMeshData> take_prepared_display_mesh(const std::shared_ptr<const BodyMesh>& mesh);

}  // namespace cad
