#pragma once
// Services of drawing views that several drawing layers share.

#include <utility>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// Where the shown gap of each break lies along the break axis, in stored order: a break's start
// moved back by what the earlier breaks removed (end - start - gap each), and that plus the gap.
std::vector<std::pair<double, double>> break_gap_positions(const BrokenViewSpec& break_def);

}  // namespace cad
