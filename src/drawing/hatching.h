#pragma once
// Section hatching: parallel lines over closed loops by the even-odd rule, found by its own scan
// line, and the composer step that thins hatching that would print too densely. Sheet millimetres.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

struct HatchSegment {
    Point2 start;
    Point2 end;
    friend bool operator==(const HatchSegment&, const HatchSegment&) = default;
};

// Hatch lines `spacing` apart at `angle` radians from the sheet x axis over the loops (holes are
// further loops), scan line by scan line, left to right in the hatch frame. The first line lies
// half a spacing above the lowest point, or, with `base` (a height in the hatch frame at or below
// the loops), on the grid of lines half a spacing above `base`: the faces of one view hatched on
// one grid line up, where each on its own grid would interleave their lines.
std::expected<std::vector<HatchSegment>, std::string> section_hatch_lines(std::span<const std::vector<Point2>> loops,
                                                                          double spacing, double angle,
                                                                          std::optional<double> base = std::nullopt);

// The lowest height of the loops in the hatch frame of `angle`: the common `base` of the faces
// of one view. Nothing when a point is not finite.
std::optional<double> hatch_frame_bottom(std::span<const std::vector<std::vector<Point2>>> groups, double angle);

// A hatch candidate: a line entity of a layer with its position in that layer's entity list.
struct HatchLine {
    Point2 start;
    std::size_t position = 0;
    Point2 end;
    friend bool operator==(const HatchLine&, const HatchLine&) = default;
};

struct HatchOffset {
    std::size_t position = 0;
    double offset = 0;
    friend bool operator==(const HatchOffset&, const HatchOffset&) = default;
};

// The lines among the entities (one exclusion flag per entity) with both ends in the box widened
// by 1e-6; every entity counts for the positions.
std::vector<HatchLine> hatch_lines_in_box(std::span<const DrawingEntity> entities, const std::vector<bool>& excluded,
                                          const SheetBox& box);

// The lines parallel to `direction` (within max(length, 1) x 1e-6 of the cross product), each with
// its start's offset along `normal`.
std::vector<HatchOffset> hatch_lines_along(std::span<const HatchLine> lines, Point2 direction, Point2 normal);

// Composer step: within each view, hatch lines closer than 1 mm on paper are thinned to every
// other line (or sparser) so that they stay at least 1.5 mm apart. Never fails.
void section_hatch_layer(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale);

}  // namespace cad
