#pragma once
// Silhouette lines of curved faces: interior edges of one face's triangulation where one
// neighbouring triangle faces the eye and the other faces away. Made once per mesh on the CPU:
// the candidate edges, laid out for the GPU in clusters of nearby edges, each cluster bounded by a
// sphere around its points and a cone around its triangles' normals. Per view the CPU drops whole
// clusters that cannot hold a silhouette edge, then the candidates of the others that certainly
// are none; the silhouette program (shader.cpp) tests every candidate left and joins the edges it
// keeps. Pure CPU code, called by the renderer on the thread that owns its GL context.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cad_core/mat4.h"
#include "geometry/kernel_values.h"

namespace cad {

// Never a model edge id and not the hover sentinel, so silhouettes are never highlighted.
inline constexpr std::uint32_t kSilhouetteEdgeId = 0xFFFFFFFEu;

// Candidates per cluster, and vertices per candidate: each is drawn as one screen-space quad.
inline constexpr std::uint32_t kSilhouetteClusterSize = 64;
inline constexpr std::uint32_t kSilhouetteQuadVertices = 6;

struct SilhouetteData {
    std::vector<Vec3f> positions;
    std::vector<Vec3f> triangle_normals;  // (p1 - p0) x (p2 - p0), not normalised
    // Lower vertex index, higher vertex index, first triangle, second triangle.
    std::vector<std::array<std::uint32_t, 4>> candidates;
};

// The candidates are the interior edges of one face's triangulation with their first two
// triangles; corners of one face at bit-identical positions count as one vertex. An interior edge
// that a sharp edge polyline of the mesh runs along, end to end, is drawn as that edge instead.
// A mesh of many triangles whose faces keep to vertices of their own is searched a run of faces
// to a helper thread, with the same candidates in the same order.
SilhouetteData build_silhouette_data(const BodyMesh& mesh);

// Where the candidates of one cluster can be silhouettes: every end point lies in the sphere and
// every non-zero triangle normal within `spread` radians of the unit axis. A spread of pi or more
// never culls (an unbounded or non-finite cone); a cluster without any non-zero normal is never a
// silhouette and has a negative spread.
struct SilhouetteCluster {
    std::array<double, 3> center{};
    double radius = 0;
    std::array<double, 3> axis{};
    double spread = 0;
};

// What the silhouette program reads, in cluster order (the candidates sorted along a space-filling
// curve of their midpoints, so that each run of kSilhouetteClusterSize lies close together).
struct SilhouetteLayout {
    // The positions, one zero point (row positions.size()) standing for every index beyond them,
    // then the triangle normals; w is 0.
    std::vector<std::array<float, 4>> points;
    // Per candidate: the point rows of its two ends (lower vertex first) and the rows of its two
    // triangles' normals.
    std::vector<std::array<std::uint32_t, 4>> candidates;
    // Rows 0 ..= positions.size() + 1 give where each point's list starts (the last one ends the
    // final list); the lists follow, each holding the candidates that touch the point, ascending.
    std::vector<std::uint32_t> adjacency;
    std::vector<SilhouetteCluster> clusters;  // cluster k holds candidates k * size onwards
};

SilhouetteLayout silhouette_layout(const SilhouetteData& data);

// The view as the mesh sees it: the eye point (perspective) or the forward direction
// (orthographic) taken through the inverse placement.
Vec3f mesh_space_view_vector(const Matrix4& placement, const Vec3& view_vector, bool orthographic);

// True when some candidate of the cluster may be a silhouette edge for this mesh-space view.
// Conservative: false only when every candidate's two triangles face the same way.
bool silhouette_cluster_may_hold(const SilhouetteCluster& cluster, const Vec3f& view, bool orthographic);

enum class SilhouetteProjection : std::uint8_t { Perspective = 0, Orthographic = 1, Never = 2 };

// What an instance's current silhouette draw was made from, and the draw: runs of quad vertices
// (first, count, in vertex units) over the clusters that may hold a silhouette edge, neighbouring
// runs merged. The mesh is named by a number unique to one mesh cache entry rather than by its
// address, so a new mesh that reuses a freed one's address is never mistaken for it.
struct SilhouetteState {
    std::uint64_t mesh_identity = 0;
    std::uint64_t position_count = 0;
    Vec3f view{};
    SilhouetteProjection projection = SilhouetteProjection::Never;
    std::vector<std::int32_t> firsts;
    std::vector<std::int32_t> counts;
    std::uint32_t candidates_drawn = 0;
};

// Recomputes the instance's runs when the state does not match the inputs (bit-identical view
// vector, same projection, mesh and position count). Returns true when they were recomputed. A
// mesh without clusters draws nothing and leaves the rest of the state as it was.
bool update_silhouettes(SilhouetteState& state, std::span<const SilhouetteCluster> clusters,
                        std::uint32_t candidate_count, std::uint64_t mesh_identity, std::uint64_t position_count,
                        const Vec3f& view, bool orthographic);

// The quads of the state's runs that may hold a silhouette edge for the state's view, as vertex
// numbers for an indexed draw: six per quad c, 6c + (0, 1, 2, 2, 1, 5) (its corners 3 and 4 are
// corners 2 and 1 again), quads ascending. Only a candidate whose two triangles face
// the same way by more than any f32 rounding of the program's test is left out, so the program
// keeps deciding the rest and the pixels are those of drawing the whole runs. `points` and
// `candidates` are the layout the runs were made over.
void silhouette_quad_indices(const SilhouetteState& state, std::span<const std::array<float, 4>> points,
                             std::span<const std::array<std::uint32_t, 4>> candidates, std::vector<std::uint32_t>& out);

}  // namespace cad
