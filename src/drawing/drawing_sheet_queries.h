#pragma once
// Questions the drawing tools and editors ask of a sheet's geometry: how far right the composed
// sheet reaches (to place a new view beside everything), how long a line type's dashes are on the
// canvas, and which visible view edge is nearest a click (the Balloon tool's pick of a leader
// anchor).
//
// Pure functions over values the caller passes in; no state, any thread. The rows of a bill of
// materials are matched to components by their part path, configuration and index
// (`bom_component_items`, assembly/assembly_bom.h), so there is no key of that kind here.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// The largest x among the extent points of every entity of every layer (line ends, polyline
// points, circle and arc boxes, text boxes) and `start`. A NaN coordinate is passed over, and
// a NaN start gives way to the first number, so an empty sheet answers `start`.
double sheet_max_x(const DrawingSheet& sheet, double start);

// A dash pattern in millimetres as screen lengths at `points_per_mm`: each length scaled, in
// single precision, and never below 1.5 so that no dash or gap vanishes at a small zoom.
std::vector<float> canvas_dash_lengths(std::span<const double> pattern_mm, double points_per_mm);

// The nearest point of a visible view edge.
struct SheetEdgeHit {
    Point2 point;
    ViewId view = 0;
    std::size_t edge = 0;  // index in the view's edge list
    double distance = 0;
    friend bool operator==(const SheetEdgeHit&, const SheetEdgeHit&) = default;
};

// The visible edge nearest `point` within `tolerance` (inclusive), views in sheet order and
// edges in view order; a later edge wins only when strictly nearer, so of equally near edges
// the earliest does. Hidden edges are never picked; none when nothing is in reach.
std::optional<SheetEdgeHit> nearest_visible_sheet_edge(std::span<const DrawingView> views, Point2 point,
                                                       double tolerance);

}  // namespace cad
