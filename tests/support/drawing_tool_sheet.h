#pragma once
// A small drawing-mode state for the tests of the sheet tools: one view with straight edges
// (two parallel, one meeting the first at a corner), a full circle, an arc and a hidden edge,
// and a second view far to the right with two parallel edges. Sheet scale 1, nothing selected,
// the Select tool. Header only, plain values.

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing/drawing_ir.h"
#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::test {

// Points on a circle from `start` through `sweep` degrees in `steps` equal steps, both ends included.
inline std::vector<Point2> tool_sheet_arc(Point2 centre, double r, double start, double sweep, int steps) {
    std::vector<Point2> out;
    for (int k = 0; k <= steps; ++k) {
        const double a = (start + sweep * k / steps) * std::numbers::pi / 180;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

inline ViewEdge tool_sheet_edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{std::move(points), visible, std::nullopt, std::nullopt};
}

// Edges of view 1 ("Front"), by index.
namespace tool_sheet {
inline constexpr ViewId kFront = 1;
inline constexpr ViewId kSide = 2;
inline constexpr std::uint64_t kBottom = 0;  // (0, 0) to (40, 0)
inline constexpr std::uint64_t kTop = 1;     // (0, 30) to (40, 30)
inline constexpr std::uint64_t kLeft = 2;    // (0, 0) to (0, 20): meets the bottom at (0, 0)
inline constexpr std::uint64_t kCircle = 3;  // about (80, 15), radius 10, 64 steps
inline constexpr std::uint64_t kArc = 4;     // about (120, 15), radius 5, a quarter in 16 steps
inline constexpr std::uint64_t kHidden = 5;  // (0, 10) to (40, 10), not visible
// View 2 ("Side"): 0 (300, 0) to (340, 0), 1 (300, 20) to (340, 20).
}  // namespace tool_sheet

inline DrawingView tool_sheet_front() {
    DrawingView v;
    v.id = tool_sheet::kFront;
    v.name = "Front";
    v.edges = {tool_sheet_edge({{0, 0}, {40, 0}}),
               tool_sheet_edge({{0, 30}, {40, 30}}),
               tool_sheet_edge({{0, 0}, {0, 20}}),
               tool_sheet_edge(tool_sheet_arc({80, 15}, 10, 0, 360, 64)),
               tool_sheet_edge(tool_sheet_arc({120, 15}, 5, 0, 90, 16)),
               tool_sheet_edge({{0, 10}, {40, 10}}, false)};
    return v;
}

inline DrawingView tool_sheet_side() {
    DrawingView v;
    v.id = tool_sheet::kSide;
    v.name = "Side";
    v.edges = {tool_sheet_edge({{300, 0}, {340, 0}}), tool_sheet_edge({{300, 20}, {340, 20}})};
    return v;
}

inline ui::DrawingModeState tool_sheet_state() {
    ui::DrawingModeState state = ui::default_drawing_mode_state();
    state.working.views = {tool_sheet_front(), tool_sheet_side()};
    return state;
}

}  // namespace cad::test
