#pragma once
// How much of a sheet a view occupies — its edges, the room kept for its label and beside
// circles, its dimensions and the detail circles drawn on it — and the rules that place new
// views clear of the others: nudging a proposed view step by step and the factor that shrinks a
// view set to fit.
// Sheet millimetres unless said; pure functions that report no errors.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/bom.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// `box` grown to hold a point or another box.
void grow_sheet_box(SheetBox& box, Point2 p);
void grow_sheet_box(SheetBox& box, const SheetBox& other);
// Whether two boxes overlap by more than 1e-9 mm on both axes (boxes that only touch do not), and
// whether a box overlaps any of `others` so.
bool sheet_boxes_collide(const SheetBox& a, const SheetBox& b);
bool sheet_box_collides_any(const SheetBox& box, std::span<const SheetBox> others);
// The boxes of the lines and circles of a layer of that name (a composed table's grid, the
// balloons' bubbles), and the box holding all of some boxes (none of none).
std::vector<SheetBox> layer_outline_boxes(const DrawingSheet& sheet, std::string_view layer);
std::optional<SheetBox> united_sheet_box(std::span<const SheetBox> boxes);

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

// The factor, 0.25 to 1, that shrinks content to fit an available size; 1 when any size is not
// finite or not positive.
double fit_scale(double content_width, double content_height, double available_width, double available_height);

}  // namespace cad
