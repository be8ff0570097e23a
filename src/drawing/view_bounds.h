#pragma once
// How much of a sheet a view occupies — its edges, the room kept for its label and beside
// circles, its dimensions and the detail circles drawn on it — and the rules that place new
// views clear of the others: nudging a proposed view or box step by step, the factor that
// shrinks a view set to fit, paper measurements of every view and the pairs that overlap.
// Sheet millimetres unless said; pure functions that report no errors.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/bom.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// A view gets a caption unless it is exploded or named "isometric" or "iso" (any case).
bool view_is_labelled(const DrawingView& view);

// The box of the view's finite edge points grown by its label room (paper millimetres divided
// by `paper_scale`), the dimensions that refer to it as drawn at that scale, and the detail
// circles other views draw on it; none when it has no finite point or the box is not finite.
std::optional<SheetBox> sheet_geometry_bounds(const DrawingView& view, std::span<const DrawingView> views,
                                              std::span<const Dimension> dimensions, double paper_scale);

// Each view's id with its `sheet_geometry_bounds` (no dimensions), for the views that have one.
std::vector<ViewBox> view_boxes_from_geometry(std::span<const DrawingView> views, double paper_scale);

// The centre to use for a new view of size w x h proposed at `centre`: the first of up to
// `steps` moves by `step` whose box, with the room for a label, clears every view's bounds; the
// last one when all collide; the proposal itself when it is clear or the step is nothing.
Point2 nudge_view_position(std::span<const DrawingView> views, double paper_scale, Point2 centre, double w, double h,
                           Point2 step, std::uint32_t steps);

// The same for a box by its lower-left corner against obstacles, keeping the corner when every
// step collides.
Point2 nudge_box_position(Point2 corner, Point2 size, std::span<const SheetBox> obstacles, Point2 step,
                          std::uint32_t steps);

// The factor, 0.25 to 1, that shrinks content to fit an available size; 1 when any size is not
// finite or not positive.
double fit_scale(double content_width, double content_height, double available_width, double available_height);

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
