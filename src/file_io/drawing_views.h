#pragma once
// Services of drawing views that several drawing layers share.

#include <utility>
#include <vector>

#include "file_io/drawing_ir.h"

namespace cad {

// Where the shown gap of each break lies along the break axis, in stored order: a break's start
// moved back by what the earlier breaks removed (end - start - gap each), and that plus the gap.
std::vector<std::pair<double, double>> break_gap_positions(const BrokenViewSpec& break_def);

// How much a view of width w and height h shrinks to fit an available width and height: 1 when
// any of the four is infinite, not a number or not positive; otherwise min(aw / w, ah / h)
// limited to 0.25 to 1, so a view is shrunk but never enlarged.
double iso_fit_factor(double w, double h, double available_width, double available_height);

}  // namespace cad
