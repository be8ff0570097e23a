#pragma once
// A reference to a vertex of a feature's result that survives rebuilds which move the vertex:
// its position and its neighbourhood (the kinds of the faces and edges meeting there, with the
// normals of planar faces and the directions of straight edges).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

struct VertexFace {
    SurfaceKind surface = SurfaceKind::Plane;
    // The unit normal of a planar face; absent for every other surface kind.
    std::optional<Vec3> normal;
    friend bool operator==(const VertexFace&, const VertexFace&) = default;
};

struct VertexEdge {
    CurveKind curve = CurveKind::Line;
    // For a straight edge with two distinct vertices, the unit vector towards the other vertex.
    std::optional<Vec3> direction;
    friend bool operator==(const VertexEdge&, const VertexEdge&) = default;
};

struct VertexRef {
    FeatureId owning_feature;
    Vec3 position{};
    std::uint32_t index_at_creation = 0;
    // One entry per face around the vertex, in ascending face-index order.
    std::vector<VertexFace> faces;
    // One entry per edge ending at the vertex, in ascending edge-index order.
    std::vector<VertexEdge> edges;
    friend bool operator==(const VertexRef&, const VertexRef&) = default;
};

enum class VertexRefError : std::uint8_t { Missing, Ambiguous };

inline constexpr std::array<std::string_view, 2> kVertexRefErrorNames{"Missing", "Ambiguous"};

// "the vertex no longer exists", "the vertex can no longer be told from another one".
inline constexpr std::string_view vertex_ref_error_text(VertexRefError error) {
    return error == VertexRefError::Missing ? "the vertex no longer exists"
                                            : "the vertex can no longer be told from another one";
}

}  // namespace cad
