#pragma once
// The GPU side of one mesh's silhouettes: the three buffers the silhouette program reads, each
// behind a buffer texture, and the clusters the CPU culls per view. Made with the mesh cache entry
// by the renderer, in its context; dropped with the entry.

#include <cstdint>
#include <vector>

#include "geometry/kernel_values.h"
#include "viewport/gl_objects.h"
#include "viewport/silhouette.h"

namespace cad {

struct SilhouetteBuffers {
    GlBuffer points, candidates, adjacency;
    GlTexture points_texture, candidates_texture, adjacency_texture;
    std::vector<SilhouetteCluster> clusters;  // empty: nothing to draw
    std::uint32_t candidate_count = 0;
};

// Builds the candidates and their layout and uploads them. A mesh without candidates, or one whose
// lists do not fit the device's buffer textures, gets no buffers and no clusters.
SilhouetteBuffers upload_silhouettes(const BodyMesh& mesh);

// Binds the three buffer textures to the silhouette program's texture units.
void bind_silhouette_buffers(const SilhouetteBuffers& buffers);

}  // namespace cad
