/*
 * Filters one offered candidate by side and distance, then lets it replace the chooser's best only
 * if it wins, so candidates can be offered one at a time.
 */
#include "sketch/snap_choice.h"

#include <cmath>

namespace cad {

void offer_snap_candidate(SnapChooser& chooser, double x, double y, const Vec3& point, std::uint8_t priority,
                          std::uint8_t kind) {
    if (chooser.side) {
        const SnapSide& s = *chooser.side;
        const double signed_distance = dot(point - s.origin, normalized(cross(s.x_axis, s.y_axis)));
        if (s.keep_below ? signed_distance > 1e-7 : signed_distance < -1e-7) return;
    }
    const double distance = std::hypot(x - chooser.cursor_x, y - chooser.cursor_y);
    // Dropping NaN and infinite distances here keeps the comparisons below consistent, since NaN
    // differs from itself.
    if (!std::isfinite(distance) || distance >= chooser.max_distance) return;
    if (const std::optional<SnapCandidate>& best = chooser.best) {
        const bool wins = priority != best->priority   ? priority < best->priority
                          : distance != best->distance ? distance < best->distance
                          : x != best->x               ? x < best->x
                                                       : y < best->y;
        // A full tie keeps the earlier candidate, even when its target or kind differs.
        if (!wins) return;
    }
    chooser.best = SnapCandidate{distance, priority, point, x, y, kind};
}

}  // namespace cad
