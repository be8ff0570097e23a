#pragma once
// One click of the active drawing tool on the sheet: selection, notes, centre marks and
// centerlines, angular dimensions, dimension sets, the four GD&T symbols and the Auxiliary
// tool's edge pick, with the hand-over to the Dimension, BOM, Balloon, Detail and Break tools and
// to the reattach pick while a reattach runs. Also the view under a sheet point and the two
// provisional dimensions the canvas previews. The canvas calls these with a point in sheet
// millimetres once per click; the canvas frame records the undo step.
//
// UI thread; the state is the caller's, passed by reference for one call. Every click answers
// one status text; a refusal leaves the working copy and the pending picks as they were.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "drawing/drawing_ir.h"
#include "ui/drawing/drawing_mode_state.h"

namespace cad::ui {

// What a click says on the status line: a prompt or a confirmation, or a refusal.
struct DrawingToolAnswer {
    bool is_error = false;
    std::string text;
    friend bool operator==(const DrawingToolAnswer&, const DrawingToolAnswer&) = default;
};

inline DrawingToolAnswer drawing_info(std::string text) { return {false, std::move(text)}; }
inline DrawingToolAnswer drawing_error(std::string text) { return {true, std::move(text)}; }

// The step of one click at (x, y) with the active tool (or the reattach pick while one runs).
// "Drawing placement must be finite" for a point that is not finite, whatever the tool.
DrawingToolAnswer drawing_tool_click(DrawingModeState& state, double x, double y);

// The first view of the active page whose box of finite edge points, grown on every side by
// max(4 / sheet scale, 4), holds the point; none for a point that is not finite.
std::optional<ViewId> view_at_point(const DrawingModeState& state, double x, double y);

// The Angular dimension the label click at (x, y) would place on the angular first edge and
// `second`, its offset the distance from the two edge lines' intersection to the click; not yet
// measured. "Angular dimension: choose two edges first" without a first edge, or the
// intersection's refusal.
std::expected<Dimension, std::string> angular_dimension_from_picks(const DrawingModeState& state,
                                                                   const EdgePoint& second, double x, double y);

// The Baseline, Ordinate or Chained dimension of the active set tool from the set origin and
// targets, with the label at (x, y) choosing its axis and offset; not yet measured.
std::expected<Dimension, std::string> dimension_set_from_picks(const DrawingModeState& state, double x, double y);

}  // namespace cad::ui
