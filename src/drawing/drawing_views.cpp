/*
 * Keeps a running sum, so breaks must ascend: (10, 30) and (50, 70) with gap 4 give (10, 14) and
 * (34, 38).
 */
#include "drawing/drawing_views.h"

namespace cad {

std::vector<std::pair<double, double>> break_gap_positions(const BrokenViewSpec& break_def) {
    std::vector<std::pair<double, double>> gaps;
    gaps.reserve(break_def.breaks.size());
    double removed = 0;
    for (const auto& [start, end] : break_def.breaks) {
        const double shown = start - removed;
        gaps.emplace_back(shown, shown + break_def.gap);
        removed += end - start - break_def.gap;
    }
    return gaps;
}

}  // namespace cad
