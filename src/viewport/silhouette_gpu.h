#pragma once
// The GPU side of one mesh's silhouettes: the three buffers the silhouette program reads, each
// behind a buffer texture, and what the CPU culls per view (the clusters, and the point and
// candidate rows it tests within them). Made with the mesh cache entry by the renderer, in its
// context; dropped with the entry. Each instance draws the quads its view keeps through its own
// index buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/kernel_values.h"
#include "viewport/gl_objects.h"
#include "viewport/silhouette.h"

namespace cad {

struct SilhouetteBuffers {
    GlBuffer point_buffer, candidate_buffer, adjacency_buffer;
    GlTexture points_texture, candidates_texture, adjacency_texture;
    std::vector<SilhouetteCluster> clusters;  // empty: nothing to draw
    std::uint32_t candidate_count = 0;
    // The layout's rows as uploaded, for the per-candidate test on the CPU.
    std::vector<std::array<float, 4>> points;
    std::vector<std::array<std::uint32_t, 4>> candidates;
};

// The quads one instance's view keeps, as vertex numbers in an element buffer.
struct SilhouetteQuads {
    GlBuffer indices;
    std::uint32_t count = 0;  // index count: six per quad
};

// A software driver compiles the silhouette program apart for buffer sizes of different kinds
// (powers of two, and sizes whose second byte is zero, among them). Each buffer is therefore
// padded with unread zero rows to at least this many bytes and on to a size of neither kind, so
// that every mesh draws with the one compiled program, which the renderer's warm-up compiles.
inline constexpr std::size_t kSilhouetteBufferFloor = 0x130;
// The padded size of a buffer of `bytes` in rows of `row` bytes (which divides the floor).
std::size_t silhouette_buffer_bytes(std::size_t bytes, std::size_t row);

// Buffers of the smallest padded size holding only zero rows, with their buffer textures: what the
// renderer's warm-up binds to draw the silhouette pass once before any mesh has candidates.
SilhouetteBuffers stand_in_silhouette_buffers();
// Uploads a mesh's candidates in their layout (build_display_mesh_data builds it). A mesh without
// candidates, or one whose lists do not fit the device's buffer textures, gets no buffers and no
// clusters.
SilhouetteBuffers upload_silhouettes(SilhouetteLayout layout);

// Binds the three buffer textures to the silhouette program's texture units.
void bind_silhouette_buffers(const SilhouetteBuffers& buffers);

// Refills the instance's quads from its state's runs over these buffers' rows.
void refresh_silhouette_quads(SilhouetteQuads& quads, const SilhouetteState& state, const SilhouetteBuffers& buffers);

// Draws the instance's quads with the bound silhouette program and an attribute-free array.
void draw_silhouette_quads(const SilhouetteQuads& quads);

}  // namespace cad
