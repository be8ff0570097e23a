#pragma once
// Finding free room on a sheet: one offset that moves a composed drawing clear of the occupied
// blocks of a drawing area, the largest empty rectangles of an area, the 1 mm raster outline of a
// set of boxes, and free positions for a box near a target. Every obstacle is grown by 5 mm on
// every side first. Pure functions; sheet millimetres, x right and y up.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"

namespace cad {

struct PlacementArea {
    std::vector<SheetRect> obstacles;  // occupied parts of the sheet, any order
    SheetRect region;                  // the content must stay inside
};

// Each rectangle grown by 5 mm on every side, same order.
std::vector<SheetRect> inflate_obstacles(std::span<const SheetRect> obstacles);

// The maximal empty rectangles of the region, largest area first.
std::vector<SheetRect> free_rectangles(const PlacementArea& area);

// The items rasterised in 1 mm cells from `origin` and merged into rectangles, in cell units
// relative to the origin.
std::vector<SheetRect> footprint_rectangles(std::span<const SheetRect> items, Point2 origin, double width,
                                            double height);

// The grid base + step × (i, j) for i = 0 … nx (outer) and j = 0 … ny (inner), both ends included.
std::vector<Point2> placement_grid(Point2 base, double step, std::size_t nx, std::size_t ny);

// Every pair (x, y), the x list outer.
std::vector<Point2> placement_pairs(std::span<const double> xs, std::span<const double> ys);

// The offset to add to every item so that none of them touches an obstacle and all stay inside the
// region, as near the middle of the region as the obstacles allow; nothing when there is none.
std::optional<Point2> place_content_in_free_area(const PlacementArea& area, std::span<const SheetRect> items);

// Up to `max_count` lower-left corners at which a width x height box fits clear of the obstacles
// and the reserved rectangles, nearest the target first, at least `min_spacing` apart.
std::vector<Point2> free_positions(const PlacementArea& area, std::span<const SheetRect> reserved, double width,
                                   double height, Point2 target, double min_spacing, std::uint64_t max_count);

}  // namespace cad
