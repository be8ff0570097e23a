#include "file_io/drawing_views.h"

namespace cad {

std::vector<std::pair<double, double>> break_gap_positions(const BrokenViewSpec& spec) {
    std::vector<std::pair<double, double>> gaps;
    gaps.reserve(spec.breaks.size());
    double removed = 0;
    for (const auto& [start, end] : spec.breaks) {
        const double shown = start - removed;
        gaps.emplace_back(shown, shown + spec.gap);
        removed += end - start - spec.gap;
    }
    return gaps;
}

}  // namespace cad
