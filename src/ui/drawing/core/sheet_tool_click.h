#pragma once
// One click of a drawing tool that works on the active sheet alone: selection, dimensions,
// notes, centre marks and centerlines, angular dimensions, dimension sets, the four GD&T symbols
// and the Auxiliary tool's edge pick. Also the view under a sheet point and the two provisional
// dimensions the canvas previews. Points are in sheet millimetres.
//
// The state is the caller's, passed by reference for one call. Every click answers one status
// text; a refusal leaves the working copy and the pending picks as they were.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "drawing/drawing_ir.h"
#include "ui/drawing/core/sheet_edit_state.h"

namespace cad {

// What a click says on the status line: a prompt or a confirmation, or a refusal.
struct DrawingToolAnswer {
    bool is_error = false;
    std::string text;
    friend bool operator==(const DrawingToolAnswer&, const DrawingToolAnswer&) = default;
};

inline DrawingToolAnswer drawing_info(std::string text) { return {false, std::move(text)}; }
inline DrawingToolAnswer drawing_error(std::string text) { return {true, std::move(text)}; }
// A tool step that answers a text either way, its side saying which.
DrawingToolAnswer as_tool_answer(const std::expected<std::string, std::string>& answer);

// The step of one click at (x, y) with the active tool; "Drawing placement must be finite" for a
// point that is not finite. None for a tool whose click needs more than the sheet (the BOM,
// Balloon, Detail and Break tools and the view placements).
std::optional<DrawingToolAnswer> sheet_tool_click(SheetEditState& state, double x, double y);

// The first view of the active page whose box of finite edge points, grown on every side by
// max(4 / sheet scale, 4), holds the point; none for a point that is not finite.
std::optional<ViewId> view_at_point(const SheetEditState& state, double x, double y);

// The Angular dimension the label click at (x, y) would place on the angular first edge and
// `second`, its offset the distance from the two edge lines' intersection to the click; not yet
// measured. "Angular dimension: choose two edges first" without a first edge, or the
// intersection's refusal.
std::expected<Dimension, std::string> angular_dimension_from_picks(const SheetEditState& state, const EdgePoint& second,
                                                                   double x, double y);

// The Baseline, Ordinate or Chained dimension of the active set tool from the set origin and
// targets, with the label at (x, y) choosing its axis and offset; not yet measured.
std::expected<Dimension, std::string> dimension_set_from_picks(const SheetEditState& state, double x, double y);

}  // namespace cad
