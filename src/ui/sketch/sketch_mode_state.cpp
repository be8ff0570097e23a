/*
 * Turns the on-screen length of an arc into a bounded number of drawing segments.
 */
#include "ui/sketch/sketch_mode_state.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

namespace {

unsigned clamped_segments(double length) {
    if (!(length < 1e300)) return 512;  // overflowed to infinity
    // Radius 100 and sweep 4 give length 400 and 100 segments; length 40 gives 10, raised to 16.
    return static_cast<unsigned>(std::clamp(std::ceil(length * 0.25), 16.0, 512.0));
}

}  // namespace

unsigned arc_segment_count(double screen_radius, double sweep) {
    if (!std::isfinite(screen_radius) || !(screen_radius > 0.0) || !std::isfinite(sweep)) return 16;
    return clamped_segments(screen_radius * std::abs(sweep));
}

}  // namespace cad::ui
