#include "drawing/standard_drawing_geometry.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

constexpr double kCollinearCos = 0.999999999;
constexpr double kMinTolerance = 1e-6;

// The unit direction, or zero when the axis has no length to divide by.
Vec3 axis_direction(const AxisSegment& axis) {
    const Vec3 d = axis.end - axis.start;
    const double inverse = 1.0 / norm(d);
    if (!std::isfinite(inverse) || !(inverse > 0)) return {0, 0, 0};
    return d * inverse;
}

}  // namespace

bool axes_collinear(const AxisSegment& reference, const AxisSegment& candidate, double tolerance) {
    const Vec3 r = axis_direction(reference);
    if (!(std::abs(dot(r, axis_direction(candidate))) >= kCollinearCos)) return false;
    const Vec3 w = candidate.start - reference.start;
    return norm(w - r * dot(w, r)) <= std::max(tolerance, kMinTolerance);
}

}  // namespace cad
