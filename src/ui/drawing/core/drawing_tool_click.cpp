/*
 * Routes one sheet click to the code that answers it. A running reattach takes the click before
 * the active tool is looked at; the switch then picks off the tools named in it, and the rest fall
 * through to sheet_tool_click.
 */
#include "ui/drawing/core/drawing_tool_click.h"

#include <cmath>
#include <expected>
#include <string>
#include <utility>

#include "ui/drawing/core/drawing_bom_balloons.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_reattach.h"

namespace cad::ui {

DrawingToolAnswer drawing_tool_click(DrawingModeState& state, double x, double y) {
    using K = DrawingToolKind;
    // Comes before the reattach test, so no pick or placement receives a NaN or infinite
    // coordinate.
    if (!std::isfinite(x) || !std::isfinite(y)) return drawing_error("Drawing placement must be finite");
    if (state.reattach.kind != ReattachKind::None) return reattach_pick(state, x, y);
    switch (state.active_tool) {
        case K::Bom: return as_tool_answer(place_bom(state, x, y));
        case K::Balloon: return as_tool_answer(balloon_tool_click(state, x, y));
        case K::Detail: return as_tool_answer(detail_tool_click(state, x, y));
        case K::Break: return as_tool_answer(break_tool_click(state, x, y));
        case K::Section:
        case K::FlatPattern:
        case K::ModelView: return drawing_error("This view placement requires the live source model");
        case K::Projected: return drawing_error("Projected view placement requires the live source model");
        default: break;
    }
    // Stops the build when ModelView's value shifts, for instance after a tool is inserted before
    // it, because the default case would otherwise pass the new tool on silently.
    static_assert(static_cast<int>(K::ModelView) == 21, "every drawing tool has a case here or on the sheet");
    if (auto answer = sheet_tool_click(state, x, y)) return std::move(*answer);
    return drawing_error("Drawing tool is unknown");
}

}  // namespace cad::ui
