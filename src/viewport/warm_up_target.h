#pragma once
// The renderer's own small target for drawing its pipelines once ahead of their first use, and
// the stand-in data those draws read: degenerate shapes of zeros, which cover no pixel.

#include <array>
#include <cstddef>
#include <cstdint>

#include "viewport/gl.h"
#include "viewport/gl_objects.h"
#include "viewport/silhouette_gpu.h"

namespace cad {

// One warm-up draw each, in the order they are drawn: the states a scene meets after start-up
// first (the previews of the feature pages are ghosts), then those an opened body or the grid
// have usually drawn by then, which are skipped when they have.
enum class WarmUpDraw : std::uint8_t {
    GhostFaces,
    GhostEdges,
    GhostSilhouettes,
    Silhouettes,
    Annotations,
    Planes,
    Faces,
    Edges,
    Grid,
};
inline constexpr std::size_t kWarmUpDraws = 9;

// The drawing states by bit in the renderer's record of what it drew: the pipelines by their index
// in viewport_pipeline_states(), then the silhouette pass within the edge and ghost edge ones.
inline constexpr std::size_t kSilhouetteState = 7, kGhostSilhouetteState = 8;

struct WarmUpTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int samples = -1;
    GlBuffer vertices;                    // zeros, enough for three of the widest vertex record
    GlBuffer indices;                     // three zero indices
    GlBuffer uniforms;                    // zeros, as large as the largest uniform block
    SilhouetteBuffers rows;               // zero rows, of a silhouette buffer's smallest size
    std::array<GlVertexArray, 4> arrays;  // `vertices` in each vertex format's layout, by format

    WarmUpTarget() = default;
    WarmUpTarget(const WarmUpTarget&) = delete;
    WarmUpTarget& operator=(const WarmUpTarget&) = delete;
    ~WarmUpTarget();

    // Makes the target (again, when the sample count changed) and the data; needs the context.
    void make(int samples_per_pixel);
};

enum class VertexFormat : std::uint8_t;

// A new vertex array that reads `vertices` in `format`'s layout (and `indices`, when given), left
// unbound. Every vertex list gets one of its own that never changes: a driver may take a vertex
// array rebound to other buffers again and again for a changing one and lay its inputs out
// otherwise, which a software driver then compiles every program's vertex stage for anew.
GlVertexArray vertex_array_for(VertexFormat format, GLuint vertices, GLuint indices = 0);

// The storage of the view's multisampled target, colour and depth, `samples` per pixel: the warm-up
// draws into the same formats, which are what the driver compiles its pipelines for.
void store_view_target(GLuint color, GLuint depth, int samples, int width, int height);

}  // namespace cad
