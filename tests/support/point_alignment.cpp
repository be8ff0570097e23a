/*
 * One pass keeps the best match so far, comparing a single coordinate with the cursor's and
 * ignoring how far away the point is along the other axis.
 */
#include "support/point_alignment.h"

#include <cmath>
#include <compare>

namespace cad::test {

std::optional<AlignedPoint> alignment_candidate(std::span<const Vec2> points, const Vec2& cursor, double tolerance,
                                                bool along_x) {
    const std::size_t axis = along_x ? 0 : 1;
    const Vec2* best = nullptr;
    double best_difference = 0;
    for (const Vec2& p : points) {
        const double difference = std::abs(p[axis] - cursor[axis]);
        // The negated form also skips a NaN difference, which a plain >= test would let through.
        if (!(difference < tolerance)) continue;
        if (best) {
            // With the cursor at x 5 and tolerance 1, (4.5, 2) and (5.5, 0) both differ by 0.5, so
            // the smaller x picks (4.5, 2).
            const auto by_difference = std::strong_order(difference, best_difference);
            if (by_difference == std::strong_ordering::greater) continue;
            if (by_difference == std::strong_ordering::equal) {
                const auto by_x = std::strong_order(p[0], (*best)[0]);
                if (by_x == std::strong_ordering::greater) continue;
                if (by_x == std::strong_ordering::equal &&
                    std::strong_order(p[1], (*best)[1]) != std::strong_ordering::less)
                    continue;
            }
        }
        best = &p;
        best_difference = difference;
    }
    if (!best) return std::nullopt;
    return AlignedPoint{*best, along_x};
}

}  // namespace cad::test
