/*
 * Arithmetic that places the gaps of a shortened view and scales a view down to the room it has.
 */
#include "file_io/drawing_views.h"

#include <algorithm>
#include <cmath>

namespace cad {

std::vector<std::pair<double, double>> break_gap_positions(const BrokenViewSpec& break_def) {
    std::vector<std::pair<double, double>> gaps;
    gaps.reserve(break_def.breaks.size());
    // With gap 4, breaks 10 to 30 and 50 to 80 give 10 to 14, then, with 16 removed, 34 to 38.
    double removed = 0;
    for (const auto& [start, end] : break_def.breaks) {
        const double shown = start - removed;
        gaps.emplace_back(shown, shown + break_def.gap);
        removed += end - start - break_def.gap;
    }
    return gaps;
}

double iso_fit_factor(double w, double h, double available_width, double available_height) {
    for (double v : {w, h, available_width, available_height})
        if (!std::isfinite(v) || !(v > 0)) return 1;
    return std::clamp(std::min(available_width / w, available_height / h), 0.25, 1.0);
}

}  // namespace cad
