#pragma once
// Measures of a page's views on paper and the pairs of views that overlap there, and the nudge of
// a box by its lower-left corner, for the tests that check a page's layout after the fact: the
// program places views by their centres (nudge_view_position) and measures them as it draws.
// Paper millimetres; pure functions.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

// The corner to use for a box of `size` proposed at `corner`: the first of up to `steps` moves by
// `step` whose box clears every obstacle (touching does not collide); the corner itself when it
// is clear or when every step collides.
Point2 nudge_box_position(Point2 corner, Point2 size, std::span<const SheetBox> obstacles, Point2 step,
                          std::uint32_t steps);

struct ViewMetrics {
    SheetBox model_box;  // the finite edge points, on paper
    SheetBox full_box;   // with label room, dimensions, detail circles and cutting lines, on paper
    ViewId view = 0;
    friend bool operator==(const ViewMetrics&, const ViewMetrics&) = default;
};

// Paper-millimetre boxes of every view of the page that has finite points, in page order; a
// section view's cutting line (widened by 5 mm) counts towards the view it is drawn on.
std::vector<ViewMetrics> paper_view_metrics(const DrawingSheetPage& page);

// Every pair of views whose full boxes overlap, as (smaller id, larger id), in list order.
std::vector<std::pair<ViewId, ViewId>> overlapping_view_pairs(std::span<const ViewMetrics> metrics);

}  // namespace cad
