/*
 * Compares picked edges by owner, kind and hint, and uses that one test both to drop repeats and
 * to locate them. Each list function compares pairs, so its time grows with the square of the list
 * length.
 */
#include "document/edge_refs.h"

#include <cmath>

namespace cad {

bool same_edge_ref(const GeometryRef& a, const GeometryRef& b) {
    return a.owning_feature == b.owning_feature && a.kind == b.kind && norm(a.hint.point - b.hint.point) <= 1e-9 &&
           std::abs(a.hint.measure - b.hint.measure) <= 1e-9;
}

// An edge is compared with the kept ones only, because closeness within a tolerance does not carry
// over from one pair to the next.
std::vector<GeometryRef> dedup_edge_records(std::span<const GeometryRef> edges) {
    std::vector<GeometryRef> kept;
    for (const GeometryRef& edge : edges) {
        bool repeat = false;
        for (const GeometryRef& k : kept) repeat = repeat || same_edge_ref(edge, k);
        if (!repeat) kept.push_back(edge);
    }
    return kept;
}

// The smallest later position wins: for edges A, B, B, A the result is (1, 2), not (0, 3).
std::optional<std::pair<std::size_t, std::size_t>> find_duplicate_edge_ref(std::span<const GeometryRef> edges) {
    for (std::size_t later = 1; later < edges.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (same_edge_ref(edges[earlier], edges[later])) return std::pair{earlier, later};
    return std::nullopt;
}

}  // namespace cad
