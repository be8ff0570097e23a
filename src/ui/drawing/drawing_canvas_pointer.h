#pragma once
// The drawing canvas's pointer handling after the sheet is painted: highlights of the selected
// and the hovered dimension, the live preview of the active tool, the selected view's outline,
// moving views by dragging (with the views that follow them), the view context menu, and the
// routing of a primary click to the view commands or to the drawing tools. The canvas frame
// calls drawing_canvas_pointer once per frame, only while the sheet could be shown.
//
// UI thread. The decisions are plain functions over the drawing-mode state and sheet points
// (millimetres, y up); the painting goes through a Painter and the sheet transform; the toolkit
// is read only in canvas_pointer_frame and in the thin entry at the end.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "drawing/view_cutting_line.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct Response;
class UiContext;
class DrawingViewCommands;
struct SheetViewTransform;

// ---- constants the canvas draws with (points unless marked mm) ----
inline constexpr double kSelectedViewMarginMm = 3.0;
inline constexpr float kSelectedViewRounding = 2.0f;
inline constexpr float kSectionPreviewWidth = 2.0f;
inline constexpr float kSectionStartRadius = 3.0f;
inline constexpr double kSectionArrowLength = 22.0;
inline constexpr double kSectionArrowHead = 9.0;
inline constexpr float kDragDash = 6.0f;
inline constexpr float kDragGap = 4.0f;

// ---- the pointer in one frame ----

struct CanvasPointerFrame {
    std::optional<Pos2> hover;     // while the pointer is over the canvas
    std::optional<Pos2> latest;    // the latest pointer position, over the canvas or not
    std::optional<Pos2> interact;  // where the press or click of this frame happened
    std::optional<Pos2> press;     // where the primary button went down
    bool drag_started = false;     // a press on the canvas became a drag this frame
    bool drag_stopped = false;
    bool primary_down = false;
    bool primary_clicked = false;    // also the accessibility table's click request
    bool secondary_clicked = false;  // a right click or a long touch
};

// The frame as the context reports it for the canvas's response.
CanvasPointerFrame canvas_pointer_frame(const UiContext& ctx, const Response& canvas);

// What the toolkit step must do after the frame's handling.
struct CanvasPointerOutcome {
    bool grabbing = false;  // a view is being dragged: show the grabbing cursor
};

// The painting choices of the canvas: the highlight colour of the theme (the sheet palette's)
// and whether the dimension font is registered.
struct CanvasHighlight {
    Color32 colour;
    bool dimension_font = false;
};

// ---- decisions over sheet points ----

// The dimensions to highlight, in order: the selected one, then the hovered one unless it is the
// selection; indices past the list are dropped.
std::vector<std::size_t> highlighted_dimensions(const DrawingModeState& state, std::optional<std::size_t> hovered);

// The dimension the active tool would place with its label at `pointer`: the set of the Baseline,
// Ordinate and Chained tools (unless the pointer is on an edge end that a click would add), the
// Angular tool's after both edges, the Dimension tool's after its first pick. None during a
// reattach, for other tools, or when the tool's picks make no dimension.
std::optional<Dimension> tool_preview_dimension(const DrawingModeState& state, Point2 pointer);

struct CuttingLinePreview {
    Point2 start;
    Point2 end;
    bool arrows = false;  // the line is complete: it crosses the whole view and shows its arrows
};
// The Section tool's line under the pointer: the complete line stretched 8 / sheet scale beyond
// its view, or the started line to the snapped (or squared) pointer. None before the first click.
std::optional<CuttingLinePreview> cutting_line_preview(const DrawingModeState& state, Point2 pointer);

// The outline the section across the complete cutting line takes if the pointer clicks here:
// the box of what it cuts seen from the pointer's side, put where that click would put it
// (moved clear of the other views as the placement moves it). None before the line is
// complete, without the box of what it cuts, and where the click would be refused.
std::optional<cad::SheetBox> section_outline_preview(const DrawingModeState& state, Point2 pointer);

// The two arrows of a complete cutting line in screen points, each a shaft from an end along the
// normal and two head strokes back from its tip. The normal points to the pointer's side when
// `towards_pointer`, else away.
std::vector<std::pair<Pos2, Pos2>> cutting_line_arrows(Pos2 start, Pos2 end, Pos2 pointer, bool towards_pointer);
// Whether the arrows point to the pointer's side: third-angle projection with the flip flag
// clear, or first-angle with it set.
bool cutting_arrows_towards_pointer(const DrawingModeState& state);

// The box of a view's finite edge points grown by `margin` mm; none for a missing view or one
// without finite points.
std::optional<cad::SheetBox> view_outline_box(const DrawingModeState& state, ViewId view, double margin);

// A drag pressed at `press` with the Select tool: starts moving the view under it unless a
// dimension lies there; the view becomes the selection. False when nothing started.
bool begin_view_drag(DrawingModeState& state, Point2 press);
// The boxes (grown by 3 mm, shifted by each view's own move) of the views that move with the
// dragged one while the pointer is at `pointer`; the delta keeps to the view's alignment rule.
std::vector<cad::SheetBox> view_drag_outlines(const DrawingModeState& state, Point2 pointer);
// The drag ends at `pointer`: the view moves when the pointer left the grab point, and the move's
// text is answered; none when it did not move.
std::optional<std::string> finish_view_drag(DrawingModeState& state, Point2 pointer);

// A secondary click at `point` (none: the position is unknown): the view under it becomes the
// context view and the selection; on blank paper the context view is cleared, the selection kept.
void canvas_context_click(DrawingModeState& state, std::optional<Point2> point);

// A primary click at a sheet point, routed by the active tool to a view command or to
// drawing_tool_click; the answer's text.
std::string route_canvas_click(DrawingContext app, DrawingViewCommands& commands, Point2 point);

// ---- painting ----

// A dimension painted as a highlight or preview: each entity outlined, arrowheads filled.
void paint_highlight_dimension(Painter& painter, const SheetViewTransform& transform, const DrawingModeState& state,
                               const Dimension& dimension, const CanvasHighlight& highlight);

// Steps 1 to 11 of the pointer handling for one frame; writes the status line.
CanvasPointerOutcome drawing_canvas_pointer(DrawingContext app, Painter& painter, const SheetViewTransform& transform,
                                            const CanvasPointerFrame& frame, DrawingViewCommands& commands,
                                            const CanvasHighlight& highlight);

// The toolkit's step: reads the frame, runs the handling above, sets the cursor and shows the
// view context menu ("Delete view", or the hint "Right-click a view to delete it").
void drawing_canvas_pointer_ui(UiContext& ctx, DrawingContext app, const Response& canvas,
                               const SheetViewTransform& transform, Painter& painter, DrawingViewCommands& commands);

}  // namespace cad::ui
