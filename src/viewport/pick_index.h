#pragma once
// A bounding-volume hierarchy over a body mesh's triangles, in mesh space, so that a face pick
// tests only the triangles whose boxes the ray meets. Indexes are kept per mesh while the mesh
// lives (meshes never change once made) and found again by the mesh's ownership, not its address.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/kernel_values.h"

namespace cad {

struct TriangleIndex {
    struct Node {
        std::array<double, 3> lo, hi;  // padded so rounding in the exact test can never fall outside
        std::uint32_t first = 0;       // leaf: range in `order`; inner: first child, second is first + 1
        std::uint32_t count = 0;       // triangles of a leaf; 0 for an inner node
    };
    std::vector<Node> nodes;           // nodes[0] is the root when not empty
    std::vector<std::uint32_t> order;  // triangle numbers, grouped by leaf
};

// The index of a mesh when it is ready. The first request starts building it on a thread of its
// own and answers none until it is done, so a pick never waits for it (the plain pass over the
// triangles gives the same result meanwhile). Meshes below the threshold never get one.
std::shared_ptr<const TriangleIndex> triangle_index_for(const std::shared_ptr<const BodyMesh>& mesh);
// The same, waiting for the build to finish.
std::shared_ptr<const TriangleIndex> wait_for_triangle_index(const std::shared_ptr<const BodyMesh>& mesh);

// The smallest triangle count that gets an index (tests lower it to exercise the index on small
// meshes).
std::size_t triangle_index_threshold();
void set_triangle_index_threshold(std::size_t triangles);

// Builds an index over the whole triangles of a mesh (those with an index beyond the positions
// are left out).
TriangleIndex build_triangle_index(const BodyMesh& mesh);

}  // namespace cad
