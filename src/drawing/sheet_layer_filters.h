#pragma once
// In-place filters over the layers and entities of a composed sheet and over the point lists of
// the view builders: replacing a layer by name, dropping hidden-line entities that repeat the
// hidden edges of shaded or section views, dropping entities the caller marked or that equal
// given ones, dropping edge pieces that shrank to a point, and the near-duplicate rules of point
// and position lists. Each walks its list once, keeps the survivors in their order and reports
// nothing. The coverage filter of hidden lines on visible ones lives with the other hidden-line
// clean-up (hidden_cleanup.h). Pure functions; any thread.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// Removes every layer whose name equals `name` exactly (letter case counts).
void remove_layers_named(std::vector<Layer>& layers, std::string_view name);

// Removes the lines (as their two ends) and polylines whose points match one reference list
// point by point, in stored order, each coordinate within 1e-9; NaN never matches. Arcs, circles
// and texts stay.
void remove_shaded_view_hidden_duplicates(std::vector<DrawingEntity>& entities,
                                          std::span<const std::span<const Point2>> references);

// Removes the polylines whose points equal one reference list exactly (0 equals -0, NaN equals
// nothing). Every other entity stays.
void remove_section_view_hidden_duplicates(std::vector<DrawingEntity>& entities,
                                           std::span<const std::span<const Point2>> references);

// Removes every entity equal (same variant, every member exactly equal) to some entity of `list`;
// a number that is not a number equals the same bits.
void remove_equal_entities(std::vector<DrawingEntity>& entities, std::span<const DrawingEntity> list);

// Each entity takes the next flag from `flags` at `cursor` (which advances by one per entity);
// the flagged ones are removed. `flags` holds at least as many flags past the cursor as there are
// entities.
void remove_flagged_entities(std::vector<DrawingEntity>& entities, const std::vector<bool>& flags, std::size_t& cursor);

// Removes the edge pieces that have no two consecutive points more than 1e-9 apart (fewer than
// two points included).
void drop_degenerate_edges(std::vector<ViewEdge>& edges);

// A point with the one number it carries (a parameter, a depth).
struct TaggedPoint {
    Point2 point;
    double value = 0;
    friend bool operator==(const TaggedPoint&, const TaggedPoint&) = default;
};

// Drops a point whose x and y both lie closer than 1e-9 to those of the last point kept.
void dedup_close_points(std::vector<TaggedPoint>& points);

// In a sorted list, drops a position within 1e-6 of the last position kept.
void dedup_positions(std::vector<double>& positions);

// Keeps the positions v with lo - 1e-6 <= v and v + width <= hi + 1e-6.
void keep_fitting_positions(std::vector<double>& positions, double lo, double hi, double width);

}  // namespace cad
