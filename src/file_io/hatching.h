#pragma once
// Section hatching: parallel lines over closed loops by the even-odd rule, found by its own scan
// line, and the composer step that thins hatching that would print too densely. Sheet millimetres.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "file_io/drawing_ir.h"

namespace cad {

struct HatchSegment {
    Point2 start;
    Point2 end;
    friend bool operator==(const HatchSegment&, const HatchSegment&) = default;
};

// Hatch lines `spacing` apart at `angle` radians from the sheet x axis over the loops (holes are
// further loops), scan line by scan line, left to right in the hatch frame.
std::expected<std::vector<HatchSegment>, std::string> section_hatch_lines(std::span<const std::vector<Point2>> loops,
                                                                          double spacing, double angle);

// Composer step: within each view, hatch lines closer than 1 mm on paper are thinned to every
// other line (or sparser) so that they stay at least 1.5 mm apart. Never fails.
void section_hatch_layer(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale);

}  // namespace cad
