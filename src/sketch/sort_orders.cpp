/*
 * Maps doubles to integer keys and builds on them two strict comparators, one ranking vectors by
 * length, the other entities by a representative point.
 */
#include "sketch/sort_orders.h"

#include <bit>
#include <limits>
#include <type_traits>

namespace cad::sketch {

std::int64_t total_order_key(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    // Negative doubles read as integers run backwards, so flipping all but the sign bit restores
    // their order: -0.0 becomes -1, just below +0.0 at 0.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

bool longer_vector_first(const Eigen::VectorXd& a, const Eigen::VectorXd& b) {
    // Swapped arguments put the larger norm first; equal norms compare false both ways, so a
    // stable sort keeps their order.
    return total_order_less(b.norm(), a.norm());
}

Vec2 entity_sort_point(const EntityGeo& geo) {
    // An entity kind without a branch here fails to compile.
    return std::visit(
        [](const auto& g) -> Vec2 {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, Text>) return g.position;
            else if constexpr (std::is_same_v<G, Spline>) return g.control.empty() ? Vec2{0, 0} : g.control.front();
            else if constexpr (std::is_same_v<G, Point>) return g.pos;
            else if constexpr (std::is_same_v<G, Line>) return (g.start + g.end) * 0.5;
            else if constexpr (std::is_same_v<G, Conic>) return g.start;
            else if constexpr (std::is_same_v<G, Circle> || std::is_same_v<G, Arc> || std::is_same_v<G, Ellipse>)
                return g.center;
            else static_assert(!sizeof(G), "every entity kind has a sort point");
        },
        geo);
}

bool entity_position_order(const EntityEntry& a, const EntityEntry& b) {
    // Both entity pointers must be non-null.
    const Vec2 pa = entity_sort_point(a.second->geo), pb = entity_sort_point(b.second->geo);
    const std::int64_t ya = total_order_key(pa[1]), yb = total_order_key(pb[1]);
    // Comparing keys keeps the ordering strict even with NaN; y of -0.0 precedes +0.0 whatever x
    // is.
    if (ya != yb) return ya < yb;
    return total_order_less(pa[0], pb[0]);
}

}  // namespace cad::sketch
