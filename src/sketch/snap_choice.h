#pragma once
// The choice among the snap candidates offered for one pointer position, the rule every sketch
// tool's cursor shares: a lower priority wins, then the nearer, then the smaller x and y, so the
// same candidates always give the same winner. Pure; any thread.

#include <cstdint>
#include <optional>

#include "cad_core/vec.h"

namespace cad {

// One snap candidate at a screen position; a lower priority number is preferred.
struct SnapCandidate {
    double distance = 0.0;
    std::uint8_t priority = 0;
    Vec3 target{};
    double x = 0.0;
    double y = 0.0;
    std::uint8_t kind = 0;
};
// Candidates may be restricted to one side of a plane: with `keep_below` those more than 1e-7
// above it (along the normal of x_axis cross y_axis) are ignored, else those more than 1e-7 below.
struct SnapSide {
    Vec3 origin{};
    Vec3 x_axis{};
    Vec3 y_axis{};
    bool keep_below = false;
};
struct SnapChooser {
    double cursor_x = 0.0;
    double cursor_y = 0.0;
    double max_distance = 0.0;  // candidates at this screen distance or farther are ignored
    std::optional<SnapSide> side;
    std::optional<SnapCandidate> best;
};
// Keeps the candidate when it beats the best so far: lower priority, then nearer, then smaller
// screen x, then smaller y.
void offer_snap_candidate(SnapChooser& chooser, double x, double y, const Vec3& point, std::uint8_t priority,
                          std::uint8_t kind);

}  // namespace cad
