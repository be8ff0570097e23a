#pragma once
// Silhouette lines of curved faces: interior edges of one face's triangulation where one
// neighbouring triangle faces the eye and the other faces away. The mesh-only part (normals and
// candidate edges) is made once per mesh; the view-dependent part is redone per instance only
// when the view, seen from mesh space, has changed.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/kernel_values.h"
#include "viewport/mat4.h"
#include "viewport/mesh_vertices.h"

namespace cad {

// Never a model edge id and not the hover sentinel, so silhouettes are never highlighted.
inline constexpr std::uint32_t kSilhouetteEdgeId = 0xFFFFFFFEu;

struct SilhouetteData {
    std::vector<Vec3f> positions;
    std::vector<Vec3f> triangle_normals;  // (p1 - p0) x (p2 - p0), not normalised
    // Lower vertex index, higher vertex index, first triangle, second triangle.
    std::vector<std::array<std::uint32_t, 4>> candidates;
};

SilhouetteData build_silhouette_data(const BodyMesh& mesh);

// The view as the mesh sees it: the eye point (perspective) or the forward direction
// (orthographic) taken through the inverse placement.
Vec3f mesh_space_view_vector(const Mat4& placement, const Vec3& view_vector, bool orthographic);

// The silhouette edges chained into polylines (a closed loop repeats its first point).
std::vector<std::vector<Vec3f>> silhouette_polylines(const SilhouetteData& data, const Vec3f& view,
                                                     bool orthographic);

enum class SilhouetteProjection : std::uint8_t { Perspective = 0, Orthographic = 1, Never = 2 };

// What an instance's current silhouette vertices were made from.
// The mesh is named by a number unique to one mesh cache entry rather than by its address, so a
// new mesh that reuses a freed one's address is never mistaken for it.
struct SilhouetteState {
    std::uint64_t mesh_identity = 0;
    std::uint64_t position_count = 0;
    Vec3f view{};
    SilhouetteProjection projection = SilhouetteProjection::Never;
    std::uint32_t vertex_count = 0;
};

// Recomputes the instance's silhouette vertices into `out` when the state does not match the
// inputs (bit-identical view vector, same projection, mesh and position count). Returns true when
// `out` holds new vertices to upload; false when the previous ones stay (or, for a mesh without
// candidates, when the count was set to 0).
bool update_silhouettes(SilhouetteState& state, const SilhouetteData& data, std::uint64_t mesh_identity,
                        std::uint64_t position_count, const Vec3f& view, bool orthographic,
                        std::vector<EdgeVertex>& out);

}  // namespace cad
