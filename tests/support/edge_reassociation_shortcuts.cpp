/*
 * Moves one edge, a list of points or one dimension from view `a` to view `b` by way of an edge
 * map. Overloads without a map parameter build one with reassociate_edge_refs and pass it on, so
 * each such call pays for a whole map.
 */
#include "support/edge_reassociation_shortcuts.h"

namespace cad {

std::expected<std::size_t, ReattachFailure> map_edge_index(const DrawingView& a, const DrawingView& b,
                                                           std::uint64_t index) {
    const EdgeMap map = reassociate_edge_refs(a, b);
    // An index past the map's end and an edge with no counterpart give the same failure, which
    // carries the index asked for.
    if (index >= map.size() || !map[index])
        return std::unexpected(ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, index});
    return *map[index];
}

std::expected<std::vector<EdgePoint>, ReattachFailure> remap_edge_points(const DrawingView& a, const DrawingView& b,
                                                                         const EdgeMap& map,
                                                                         std::span<const EdgePoint> points) {
    std::vector<EdgePoint> out;
    out.reserve(points.size());
    for (const EdgePoint& point : points) {
        auto moved = reattach_edge_point(a, b, map, point);
        // One failure discards the points already moved, so a returned list matches the input one
        // to one.
        if (!moved) return std::unexpected(moved.error());
        out.push_back(*moved);
    }
    return out;
}

std::expected<std::pair<std::uint64_t, std::uint64_t>, ReattachFailure> reattach_annotation_point(const DrawingView& a,
                                                                                                  const DrawingView& b,
                                                                                                  std::uint64_t edge,
                                                                                                  std::uint64_t point) {
    // The added map selects the five-argument overload, so this is no recursion.
    return reattach_annotation_point(a, b, reassociate_edge_refs(a, b), edge, point);
}

std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension, const DrawingView& a,
                                                                      const DrawingView& b) {
    return reattach_dimension(dimension, a, b, reassociate_edge_refs(a, b));
}

std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension, const DrawingView& a,
                                                                      const DrawingView& b, const EdgeMap& map) {
    // Holds only pointers to the arguments, and the lambda refers to it in turn, so none of this
    // may outlive the call. The lookup ignores the view id: whichever view the dimension names, it
    // gets this pair.
    const ViewPairMap pair{&a, &b, &map};
    return reattach_dimension(dimension,
                              [&pair](ViewId) -> std::expected<const ViewPairMap*, ReattachFailure> { return &pair; });
}

}  // namespace cad
