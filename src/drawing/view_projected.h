#pragma once
// Projected and auxiliary views: the box of a parent's edges and the side of it a click names, a
// projected view moved beside its parent on the side it was projected to, the direction in which
// an auxiliary view looks across its chosen parent edge, and the composer steps that draw the
// auxiliary direction as an arrow with the view's letter on "AUXILIARY_ARROW". Sheet millimetres,
// y up; user-interface thread.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

// The box of every edge point whose coordinates are both finite; none without such a point.
std::optional<SheetBox> view_edge_bounds(std::span<const ViewEdge> edges);

// The side of the box a click lies on. The offsets from the box's centre are measured in half
// sizes (each at least 1e-6): Right or Left when the horizontal one is more than twice the
// vertical one, Up or Down the other way round (a zero offset counting as Right or Up), else
// Diagonal, also for offsets that are not numbers.
ProjectionSide click_side_of_view(const SheetBox& box, Point2 click);

// The unit sheet direction square to the edge from `start` to `end` that points away from the
// box's centre, or towards `click` when the edge runs through the centre. None for an edge
// shorter than 1e-9 or not finite, or a click on the edge's line.
std::optional<Point2> auxiliary_view_direction(const SheetBox& box, Point2 start, Point2 end, Point2 click);

// Moves the projected view `id` so that its box sits `distance` + 20 mm beside its parent's box
// on the side its projection names (centred on the parent across that side; both axes for a diagonal
// view). The view moves as a drag would move it alone: its edges with their polylines, its breaks
// and break marks, its stored origin, the detail circles drawn on it and the annotations that
// belong to it; composed labels follow by themselves. A failure changes nothing.
std::expected<void, std::string> place_projected_view(DrawingSheetPage& page, ViewId id, double distance);

// The unit sheet direction from the parent's centre outwards across the auxiliary view's edge,
// in the parent's unbroken coordinates; towards `reference` (a point in the parent's sheet
// coordinates) when the edge runs through the centre. None for a missing or degenerate edge, a
// parent without geometry, or a reference on the edge's line.
std::optional<Point2> auxiliary_view_direction(const DrawingView& parent, const AuxiliaryViewSpec& auxiliary_def,
                                               Point2 reference);

struct AuxiliaryArrow {
    ViewId parent = 0;
    Point2 start;      // 10 mm off the middle of the parent edge, on the side the view looks from
    Point2 direction;  // unit, towards the edge
    char letter = 'A';
    friend bool operator==(const AuxiliaryArrow&, const AuxiliaryArrow&) = default;
};

// Composer step: the viewing-direction arrow of auxiliary view `id`; none when either view is
// missing or the edge or the view's geometry gives no direction.
std::optional<AuxiliaryArrow> auxiliary_arrow(std::span<const DrawingView> views, ViewId id,
                                              const AuxiliaryViewSpec& auxiliary_def);

// Composer step: appends the arrow's shaft, its two barbs and its letter to "AUXILIARY_ARROW", in
// fixed sheet sizes. Draws nothing for a degenerate arrow.
void auxiliary_arrow_layer(DrawingSheet& sheet, const AuxiliaryArrow& arrow);

}  // namespace cad
