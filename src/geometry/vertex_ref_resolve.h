#pragma once
// Making vertex references from a topology description and finding them again in a later one.
// Pure functions of their arguments; they never touch a kernel.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "geometry/kernel_values.h"
#include "geometry/vertex_ref.h"

namespace cad {

struct VertexNeighbourhood {
    std::vector<VertexFace> faces;  // ascending face index
    std::vector<VertexEdge> edges;  // ascending edge index
    friend bool operator==(const VertexNeighbourhood&, const VertexNeighbourhood&) = default;
};

// The faces and edges around vertex `vertex`: every edge that ends there, and the faces of those
// edges (a face that only touches the vertex without one of its edges is not seen).
VertexNeighbourhood vertex_neighbourhood(const TopologyDescription& description, std::uint32_t vertex);

// A reference to vertex `vertex`; none when the index is out of range or the point not finite.
std::optional<VertexRef> make_vertex_ref(FeatureId owner, const TopologyDescription& description, std::uint32_t vertex);

// The vertex of `description` whose neighbourhood matches the stored one best (normals and
// directions within 20 degrees), nearest the stored position among equal matches; ties at the
// same distance are settled by the index at creation, or refused as Ambiguous.
std::expected<std::uint32_t, VertexRefError> resolve_vertex_ref(const VertexRef& ref,
                                                                const TopologyDescription& description);

// Below this many stored items the assignment search is exhaustive; from it on, greedy.
inline constexpr std::size_t kVertexExhaustiveLimit = 8;

}  // namespace cad
