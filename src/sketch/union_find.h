#pragma once
// Disjoint sets over 0 … n-1 kept as a parent list: the sketch's analyses group variables,
// entities and matrix columns that a relation or a row joins.

#include <cstddef>
#include <vector>

namespace cad::sketch {

// The root of i's set, halving the path on the way so that later lookups are short.
template <class Index>
Index find_root(std::vector<Index>& parent, Index i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

}  // namespace cad::sketch
