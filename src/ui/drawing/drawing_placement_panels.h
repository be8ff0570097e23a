#pragma once
// The rows above the drawing canvas while a view tool is active: the tool's panel of choices
// (parent view, scale, orientation, section and break settings, Place to right, Cancel) and the
// prompt of what to click next. At most one tool is active, so at most one group is shown.
// Each panel is one horizontal row; the decisions behind its widgets live in
// drawing_placement_choices.h.
//
// UI thread. Every change is written straight into the drawing state and takes effect in the
// same frame; reports go to the status line. The panels keep nothing between frames.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/context.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
class DrawingViewCommands;

// The panel and prompt of the active view tool (Detail, Projected, Model View, Section, Break);
// nothing for the other tools. The view commands place the projected and section views.
void view_tool_rows(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands);

// The Detail tool: "Detail parent" (a new parent starts the tool over), "Detail magnification",
// "Cancel detail", and once the radius is set "Place to right".
void detail_view_editor(UiContext& ctx, std::string& status_text, DrawingModeState& state);
// The Projected tool: "Projected parent", "Cancel projected view", "Place to the right".
void projected_view_editor(UiContext& ctx, DrawingContext app, DrawingViewCommands& commands);
// The ModelView tool: "Model view orientation" over `orientations`, "Model view scale" with
// the sheet's own scale shown as `sheet_scale_text`, "Auto-start projected view", "Cancel model
// view".
void model_view_editor(UiContext& ctx, DrawingModeState& state, std::span<const ModelViewOrientation> orientations,
                       std::string_view sheet_scale_text);
// The Section tool's first row: "Cutting line:", "Flip direction" and what to click next.
void cutting_line_prompt(UiContext& ctx, const SectionLineState& line, std::uint8_t& flip);
// The Section tool's reference-plane row: plane, offset, direction, hatch spacing, name,
// "Cancel section" and "Place section to right".
void section_view_editor(UiContext& ctx, DrawingContext app, DrawingViewCommands& commands);
// The Section tool's jog row: "Jogs:", one `break_jog_row` per jog, then "Add jog".
void section_jogs_editor(UiContext& ctx, std::vector<Point2>& jogs);
// One jog: "at" and its position, "offset" and its offset (both dragged 0.5 per pixel, no
// bounds), and "x", which asks for this jog's removal.
void break_jog_row(UiContext& ctx, double& at, double& offset, std::size_t index,
                   std::optional<std::size_t>& remove_request);
// The Break tool: "Break view" (a new view starts the tool over), "Break axis", "Gap (mm)",
// "Break line style", "Cancel break".
void break_view_editor(UiContext& ctx, DrawingModeState& state);

}  // namespace cad::ui
