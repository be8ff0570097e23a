#pragma once
// Tangent propagation of an edge selection: one pick grows along the edges that continue it
// smoothly through a shared vertex. Works on the values the application already holds for a
// body (its topology description and mesh); no kernel is involved.

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/kernel_values.h"

namespace cad {

// The turn allowed between two chained edges, used by the fillet and chamfer pages and the
// selection tools: 5 degrees in radians.
inline constexpr double kTangentChainTolerance = 0.08726646259971647;

// The seeds and every edge reached from them through vertices where two edges leave in opposite
// directions within `tolerance` (radians), ascending, each once. Directions are the exact end
// tangents of the description; an edge described without them falls back to its mesh polyline
// at the end nearer the vertex. A seed that is out of range or has neither stays in the result
// but reaches nothing.
std::vector<std::uint32_t> tangent_edge_chain(const TopologyDescription& topology, const BodyMesh& mesh,
                                              std::span<const std::uint32_t> seeds, double tolerance);

}  // namespace cad
