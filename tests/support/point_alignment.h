#pragma once
// The search for the point a cursor lines up with along one axis, for the tests that check
// alignment with existing sketch points.

#include <optional>
#include <span>

#include "cad_core/vec.h"

namespace cad::test {

struct AlignedPoint {
    Vec2 point{};
    bool along_x = false;  // the cursor's x was matched (else its y)
    friend bool operator==(const AlignedPoint&, const AlignedPoint&) = default;
};
// The point whose x (with `along_x`, else y) lies strictly within `tolerance` of the cursor's,
// the nearest winning; equal differences go to the smaller x, then the smaller y (total order).
std::optional<AlignedPoint> alignment_candidate(std::span<const Vec2> points, const Vec2& cursor, double tolerance,
                                                bool along_x);

}  // namespace cad::test
