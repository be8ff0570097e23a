#pragma once
// Re-association between two versions of one view in single steps, each making the views' edge
// map itself where none is given: the tests follow one edge, one point or one dimension through
// it. A refresh makes one edge map per view and moves everything through that.

#include <cstdint>
#include <expected>
#include <span>
#include <utility>
#include <vector>

#include "drawing/edge_reassociation.h"

namespace cad {

std::expected<std::size_t, ReattachFailure> map_edge_index(const DrawingView& old_view, const DrawingView& new_view,
                                                           std::uint64_t index);

// Every point through reattach_edge_point, in order; the first that cannot move is the result.
std::expected<std::vector<EdgePoint>, ReattachFailure> remap_edge_points(const DrawingView& old_view,
                                                                         const DrawingView& new_view,
                                                                         const EdgeMap& map,
                                                                         std::span<const EdgePoint> points);

std::expected<std::pair<std::uint64_t, std::uint64_t>, ReattachFailure> reattach_annotation_point(
    const DrawingView& old_view, const DrawingView& new_view, std::uint64_t edge, std::uint64_t point);

std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension,
                                                                      const DrawingView& old_view,
                                                                      const DrawingView& new_view);

// The same through an edge map already made for these two views (a refresh makes one per view).
std::expected<Dimension, DimensionReattachFailure> reattach_dimension(const Dimension& dimension,
                                                                      const DrawingView& old_view,
                                                                      const DrawingView& new_view, const EdgeMap& map);

}  // namespace cad
