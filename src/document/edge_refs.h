#pragma once
// Lists of picked edges: two picks name the same edge when they have the same owner and kind,
// hint points within 1e-9 mm and measures within 1e-9 (directions and creation indices aside).

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/reference.h"

namespace cad {

bool same_edge_ref(const GeometryRef& a, const GeometryRef& b);

// The list without later repeats, first occurrences in their order.
std::vector<GeometryRef> dedup_edge_records(std::span<const GeometryRef> edges);

// The first (earlier, later) pair of positions that name the same edge, or none.
std::optional<std::pair<std::size_t, std::size_t>> find_duplicate_edge_ref(std::span<const GeometryRef> edges);

}  // namespace cad
