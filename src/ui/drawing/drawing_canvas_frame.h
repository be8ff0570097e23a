#pragma once
// The drawing-mode body of the central panel: one frame of drawing mode wrapped in its undo
// record, the column of banners, prompts and side panels above the sheet, the canvas area with
// its Esc and Delete keys, the "Save drawing changes?" prompt, and the scroll area the property
// editor shows the drawing's properties in. The sheet picture and the pointer on it belong to
// the sheet view and the canvas pointer handling; this file allocates the area and hands it on.
//
// UI thread, inside the frame. The decisions are plain functions over plain values below; the
// three panel bodies are the thin toolkit step over them. Nothing is kept between frames beyond
// the tab's DrawingModeState and the AppState.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/context.h"
#include "ui/state/app_state.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

// ---- the toolkit steps -----------------------------------------------------------------------

// The whole drawing-mode body of the central panel: snapshot, canvas, one undo step for the
// frame's edits (only while the mode is still drawing), then the return prompt while it is open.
void drawing_mode_frame(UiContext& ctx, AppState& app, const Rect& region);

// The rows above the sheet, then the canvas area: zoom and pan, Esc, Delete, the sheet and the
// pointer.
void drawing_canvas(UiContext& ctx, AppState& app, const Rect& region);

// The drawing's properties inside a vertical scroll area of fixed identity (its scroll position
// survives from frame to frame), at least 64 x 64 points.
void drawing_properties_area(UiContext& ctx, DrawingContext context, const Rect& region);

// ---- decisions -------------------------------------------------------------------------------

// The strip kept free at the canvas's right: 44 physical pixels in points (a factor that is not
// finite counts as 1, a finite one as at least 0.25; a quotient short of 44 pixels is raised to
// the next representable value), at least 32 points and at most the panel's width.
float canvas_reserve_width(float pixels_per_point, float panel_width);
// The canvas width left of the strip; never negative.
float canvas_width(float available_width, float reserve);

// What the keyboard met on the canvas this frame.
struct CanvasKeyFacts {
    bool pointer_over_canvas = false;
    bool canvas_has_focus = false;
    bool text_field_owns_keyboard = false;
    bool delete_confirmation_pending = false;  // the application's "Confirm Delete" is open
    bool escape_pressed = false;
    bool delete_pressed = false;
};
struct CanvasKeyActions {
    bool cancel_tool = false;
    bool delete_selection = false;
};
// Esc cancels the tool with the pointer over the canvas or the focus on it; Delete needs the
// pointer over the canvas, no pending confirmation and something selected. Neither acts while
// the return prompt is open or a text field types.
CanvasKeyActions canvas_key_actions(const DrawingModeState& mode, const CanvasKeyFacts& facts);

// Esc on the canvas: the tool state reset as choosing Select resets it, and "Drawing tool
// canceled".
void cancel_drawing_tool(DrawingModeState& mode, std::string& status_text);

// The stale banner's text, or none. Only with a view and a sheet layer on the working copy. A
// live part or assembly source compares the revision its link recorded with the tab's current
// one; any other drawing shows the working copy's stale flag.
std::optional<std::string> stale_banner_text(const DrawingModeState& mode, std::uint64_t part_revision,
                                             std::uint64_t assembly_revision);

// The Detail tool's prompt for its progress.
std::string_view detail_stage_prompt(const DetailStage& stage);
// The Break tool's prompt: the first edge, or the other once the first is picked.
std::string_view break_prompt(const DrawingModeState& mode);
// The Section tool's prompt, with the cut worded from the plane, offset and direction.
std::string section_prompt(const DrawingModeState& mode);
// The Balloon tool's prompt (with an assembly BOM): its first click made, or which click comes
// first.
std::string_view balloon_prompt(const DrawingModeState& mode, bool has_component_edges);
// Whether some edge of some view belongs to a component.
bool views_have_component_edges(const DrawingModeState& mode);

}  // namespace cad::ui
