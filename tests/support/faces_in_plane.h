#pragma once
// The planar faces lying in one plane (either orientation), ascending: the section search without
// steps, as the tests ask it.

#include <cstdint>
#include <vector>

#include "geometry/reference_resolve.h"

namespace cad {

inline std::vector<std::uint32_t> faces_in_plane(const TopologyDescription& topology, const Plane& plane) {
    return faces_in_plane_or_steps(topology, plane, {});
}

}  // namespace cad
