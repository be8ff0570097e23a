/*
 * Shows what to click next for the active view tool, choosing the text by a switch on that tool.
 * The Detail, Section and Break prompts follow the progress kept in the drawing state, while
 * Projected and Model View have fixed texts.
 */
#include "ui/drawing_placement_panels.h"

#include "ui/app_state.h"
#include "ui/dialog_rows.h"
#include "ui/drawing_canvas_frame.h"
#include "ui/drawing_mode_state.h"
#include "ui/widgets.h"

namespace cad::ui {

void view_tool_rows(UiContext& ctx, AppState& state) {
    using K = DrawingToolKind;
    DrawingModeState& mode = state.drawing_mode;
    switch (mode.active_tool) {
        case K::Detail: label(ctx, detail_stage_prompt(mode.detail_stage)); break;
        case K::Projected:
            label(ctx,
                  "Move near a side of the parent view on the sheet (or a corner, for isometric), then click to place "
                  "the projected view. Keep clicking to place more; Esc finishes.");
            break;
        case K::ModelView: label(ctx, "Choose the orientation and scale, then click the sheet where the view goes."); break;
        case K::Section:
            // The first line changes with the state of the section; the weaker one below it stays
            // the same.
            label(ctx, section_prompt(mode));
            weak_label(ctx,
                       "Reference-plane section snapshot; its cutting line is drawn on a view that sees the plane "
                       "edge-on. Add jogs above for a stepped cut through this plane.");
            break;
        case K::Break: label(ctx, break_prompt(mode)); break;
        // Tools that do not place views draw nothing here.
        default: break;
    }
}

}  // namespace cad::ui
