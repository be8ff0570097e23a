#pragma once
// The frame of the 3D view while a sketch is edited: keys (Escape in layers, Delete, X), the
// secondary click, the hover pick, painting the sketch and the tool's rubber bands and markers,
// the snapped cursor, and the dispatch of a primary click to the active tool. The viewport panel
// calls `sketch_input` once per frame after drawing the model. Every change to the sketch goes
// through the routines it calls, each its own undo step. UI thread.

#include <cstddef>
#include <optional>

#include "cad_core/ids.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/app_command.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;
struct ViewportResponse;

// Line through Conic less Dimension and the modify tools: the tools that snap the cursor.
bool is_drawing_tool(SketchTool tool);
// The previous point of the tool in progress, from which alignment is inferred; none for tools
// that have none or before their first click.
std::optional<SketchPoint> sketch_tool_anchor(ConstSketchContext context);

// A second click of Polyline, Spline, or Arc before its second point, at most 0.3 s after the
// last one and within the tolerance of it (clicked or snapped point, the nearer).
struct DoubleClickInput {
    SketchTool tool = SketchTool::Select;
    std::size_t arc_points = 0;
    std::optional<SketchPoint> last_click;
    double last_click_time = 0.0;
    double now = 0.0;
    SketchPoint clicked{};
    SketchPoint snapped{};
    double tolerance = 0.0;
};
bool is_sketch_double_click(const DoubleClickInput& in);

// One frame of sketch mode in the view `view` with its interaction `response`.
void sketch_input(UiContext& ctx, Painter& painter, const Rect& view, const ViewportResponse& response, AppState& app,
                  const SketchId& sketch);

}  // namespace cad::ui
