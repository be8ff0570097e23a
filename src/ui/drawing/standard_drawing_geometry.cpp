/*
 * Decides whether two axis segments lie on one infinite line, and whether an indexed candidate
 * sits at a given point and depth. The comparisons are written so that a NaN distance or angle
 * answers false.
 */
#include "ui/drawing/standard_drawing_geometry.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

namespace {

// Other operators of this namespace would hide the vector ones.
using cad::operator-;
using cad::operator*;

// Least cosine between parallel axes, an angle of about 0.0026 degrees.
constexpr double kParallel = 0.999999999;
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
    // The absolute value accepts opposite directions. An axis without length has a zero direction,
    // so its dot product is 0 and it is refused.
    if (!(std::abs(dot(r, axis_direction(candidate))) >= kParallel)) return false;
    const Vec3 w = candidate.start - reference.start;
    // Removing the part of w along r leaves the sideways offset: r (0,0,1) and w (3,4,10) leave
    // (3,4,0), which is 5 apart.
    return norm(w - r * dot(w, r)) <= std::max(tolerance, kMinTolerance);
}

bool candidate_at_point(std::size_t index, const PointCandidates& list) {
    if (std::ranges::find(list.excluded, index) != list.excluded.end()) return false;
    if (index >= list.candidates.size()) return false;
    const PointCandidate& candidate = list.candidates[index];
    if (candidate.kind == 2) return true;
    if (candidate.kind != 0) return false;
    for (std::size_t m : candidate.members) {
        // A member index past the end is skipped, not counted as a miss.
        if (m >= list.members.size()) continue;
        const PointMember& member = list.members[m];
        if (!member.usable || member.state == kMemberStateIgnored) return false;
        if (!(norm(member.position - list.point) <= list.tolerance)) return false;
        if (!(std::abs(member.depth - list.depth) <= list.tolerance)) return false;
    }
    return true;
}

}  // namespace cad::ui
