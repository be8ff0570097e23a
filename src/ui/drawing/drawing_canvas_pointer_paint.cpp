// The canvas's pointer handling in its order within one frame, the painting of its highlights
// and previews, and the toolkit's thin step around it (cursor, context menu).

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "cad_core/unicode.h"
#include "drawing/dimension_render.h"
#include "drawing/drawing_balloons.h"
#include "drawing/sheet_point_checks.h"
#include "ui/drawing/core/drawing_dimension_tool.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_canvas_pointer.h"
#include "ui/drawing/drawing_sheet_paint.h"
#include "ui/drawing/drawing_sheet_view.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

// OpenPopup and BeginPopup must be given this same id at the same level of the ImGui id stack, or
// the menu never appears.
constexpr const char* kContextMenuId = "drawing_canvas_view_menu";

// A missing position and one that maps to a non-finite sheet point both come back as nullopt, so
// callers make a single test for a usable point. The hit tests and previews then never receive NaN
// or infinity from here.
std::optional<Point2> sheet_point(const SheetViewTransform& transform, std::optional<Pos2> screen) {
    if (!screen) return std::nullopt;
    const Point2 p = screen_to_sheet(transform, *screen);
    if (!finite_point(p)) return std::nullopt;
    return p;
}

// Gives preview circles their screen radius: the centre and a rim point are both transformed
// first, so the current zoom is already in the result. Offsets of 3 and 4 give 5.
float screen_distance(Pos2 a, Pos2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The screen rectangle of a sheet box (sheet y grows upwards, screen y downwards).
Rect screen_rect(const SheetViewTransform& transform, const cad::SheetBox& box) {
    // Because y flips, box.min lands at the bottom left on screen and box.max at the top right.
    // Taking the smaller and larger of each coordinate restores a rectangle whose min is the top
    // left corner.
    const Pos2 a = sheet_to_screen(transform, box.min);
    const Pos2 b = sheet_to_screen(transform, box.max);
    return Rect{Pos2{std::min(a.x, b.x), std::min(a.y, b.y)}, Pos2{std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Arrowheads carry no tag of their own, so they are recognised by shape: a closed polyline with
// exactly three points. Any other entity of that shape would be filled as well.
bool is_arrowhead(const DrawingEntity& entity) {
    const auto* polyline = std::get_if<drawing_entity::Polyline>(&entity);
    return polyline && polyline->closed && polyline->points.size() == 3;
}

// Shared by the highlights and the tool preview, so both look alike. Entities are painted in list
// order, with later ones over earlier ones.
void paint_entities(Painter& painter, const SheetViewTransform& transform, const std::vector<DrawingEntity>& entities,
                    const CanvasHighlight& highlight, bool dimension_text) {
    const SheetStroke stroke{highlight.colour, kHighlightWidth,
                             dimension_text && highlight.dimension_font ? SheetFont::Dimension : SheetFont::Default};
    for (const DrawingEntity& entity : entities) {
        if (is_arrowhead(entity)) {
            std::vector<Pos2> points;
            for (const Point2& p : std::get<drawing_entity::Polyline>(entity).points)
                points.push_back(sheet_to_screen(transform, p));
            // Three points always form a convex shape, which is what this fill needs. The continue
            // below keeps the triangle from being outlined as well.
            painter.convex_fill(points, highlight.colour);
            continue;
        }
        draw_sheet_primitive(painter, entity, transform, stroke);
    }
}

void paint_box_dashed(Painter& painter, const SheetViewTransform& transform, const cad::SheetBox& box, Color32 colour) {
    const Rect r = screen_rect(transform, box);
    // The first corner is repeated at the end because the path is given as a plain list of points;
    // without it the left edge would be missing.
    const std::vector<Pos2> corners{r.min, Pos2{r.max.x, r.min.y}, r.max, Pos2{r.min.x, r.max.y}, r.min};
    painter.dashed_path(corners, {kDragDash, kDragGap}, Stroke{kHighlightWidth, colour});
}

// Follows the two stages of the Detail tool. With only the centre picked, the circle grows from it
// to the pointer; with the radius picked too, a circle of the finished size follows the pointer.
// In any other stage nothing is drawn.
void paint_detail_preview(Painter& painter, const SheetViewTransform& transform, const DrawingModeState& state,
                          Point2 s, Color32 colour) {
    const Stroke stroke{kHighlightWidth, colour};
    if (const auto* centre = std::get_if<detail_stage::CentrePicked>(&state.detail_stage)) {
        const Pos2 c = sheet_to_screen(transform, centre->centre);
        painter.circle_stroke(c, screen_distance(c, sheet_to_screen(transform, s)), stroke);
    } else if (const auto* picked = std::get_if<detail_stage::RadiusPicked>(&state.detail_stage)) {
        // The picked radius is enlarged by the detail scale, still in sheet millimetres: a radius
        // of 10 at scale 2 previews as 20. The rim point s.x + r then turns it into screen units.
        const double r = picked->radius * state.detail_scale;
        const Pos2 c = sheet_to_screen(transform, s);
        painter.circle_stroke(c, screen_distance(c, sheet_to_screen(transform, Point2{s.x + r, s.y})), stroke);
    }
}

// Takes the pointer twice: `s` in sheet millimetres for the line and the section outline,
// `pointer` in screen points for the side the arrows point to. Both must come from the same
// position.
void paint_cutting_line(Painter& painter, const SheetViewTransform& transform, const DrawingModeState& state, Point2 s,
                        Pos2 pointer, Color32 colour) {
    const auto line = cutting_line_preview(state, s);
    if (!line) return;
    const Pos2 a = sheet_to_screen(transform, line->start);
    const Pos2 b = sheet_to_screen(transform, line->end);
    const Stroke stroke{kSectionPreviewWidth, colour};
    painter.line(a, b, stroke);
    painter.circle_stroke(a, kSectionStartRadius, stroke);
    // An unfinished line stops here with just its stroke and start circle; arrows and the section
    // outline belong to the complete line.
    if (!line->arrows) return;
    for (const auto& [from, to] : cutting_line_arrows(a, b, pointer, cutting_arrows_towards_pointer(state)))
        painter.line(from, to, stroke);
    if (const auto outline = section_outline_preview(state, s)) paint_box_dashed(painter, transform, *outline, colour);
}

void paint_balloon_preview(Painter& painter, const SheetViewTransform& transform, const DrawingModeState& state,
                           Point2 s, Color32 colour) {
    // Needs both a pending balloon and a bill of materials in the working copy. The component is
    // looked up again each frame, so a pending one that is no longer listed draws nothing.
    if (!state.balloon_pending || !state.working.bom) return;
    const auto& items = state.working.bom->component_items;
    const auto item = items.find(state.balloon_pending->component);
    if (item == items.end()) return;
    const auto entities = balloon_entities(state.balloon_pending->anchor, s, item->second, active_sheet_scale(state));
    const SheetStroke stroke{colour, kHighlightWidth, SheetFont::Default};
    for (const DrawingEntity& entity : entities) draw_sheet_primitive(painter, entity, transform, stroke);
}

}  // namespace

void paint_highlight_dimension(Painter& painter, const SheetViewTransform& transform, const DrawingModeState& state,
                               const Dimension& dimension, const CanvasHighlight& highlight) {
    // A preview that does not measure or lay out is simply not shown.
    auto rendered = render_dimension_values(state.working.views, dimension, active_sheet_scale(state));
    if (!rendered) return;
    paint_entities(painter, transform, rendered->second, highlight, true);
}

// Painting of highlights and previews comes first, then drags and clicks change the state. What
// those later steps alter, such as the selection or the tool's picks, therefore shows in these
// highlights from the next frame.
CanvasPointerOutcome drawing_canvas_pointer(DrawingContext app, Painter& painter, const SheetViewTransform& transform,
                                            const CanvasPointerFrame& frame, DrawingViewCommands& commands,
                                            const CanvasHighlight& highlight) {
    DrawingModeState& state = drawing_mode_state(app.session);
    CanvasPointerOutcome outcome;
    const std::optional<Point2> s = sheet_point(transform, frame.hover);

    // Highlights of the selected and the hovered dimension, laid out as the sheet draws them.
    const std::optional<std::size_t> hovered = s ? dimension_at_point(state, s->x, s->y) : std::nullopt;
    const double scale = active_sheet_scale(state);
    // The indices are used unchecked below, so this relies on highlighted_dimensions dropping
    // those past the end of the list. A dimension that cannot be laid out is skipped without
    // stopping the others.
    for (std::size_t i : highlighted_dimensions(state, hovered)) {
        auto laid_out = render_dimension_values_cut(state.working.views, state.working.dimensions[i], scale);
        if (laid_out) paint_entities(painter, transform, laid_out->second, highlight, true);
    }

    if (s) {
        if (auto preview = tool_preview_dimension(state, *s))
            paint_highlight_dimension(painter, transform, state, *preview, highlight);
        paint_balloon_preview(painter, transform, state, *s, highlight.colour);
        if (state.active_tool == DrawingToolKind::Detail)
            paint_detail_preview(painter, transform, state, *s, highlight.colour);
        if (state.active_tool == DrawingToolKind::Section)
            paint_cutting_line(painter, transform, state, *s, *frame.hover, highlight.colour);
    }

    if (state.selected_view) {
        if (auto box = view_outline_box(state, *state.selected_view, kSelectedViewMarginMm))
            painter.rect_stroke(screen_rect(transform, *box), kSelectedViewRounding, kCornerAll,
                                Stroke{kHighlightWidth, highlight.colour});
    }

    // The view is looked up at the press point, not at the current pointer, which has already
    // moved by the time a press counts as a drag. Running before the block below lets the dashed
    // outlines appear in this same frame.
    if (frame.drag_started && frame.primary_down && frame.press) {
        if (auto press = sheet_point(transform, frame.press)) begin_view_drag(state, *press);
    }

    if (state.view_drag.active) {
        // Uses the latest position rather than the hover one, so the drag carries on when the
        // pointer leaves the canvas. With no usable position the grab point stands in, which
        // amounts to no movement.
        const std::optional<Point2> c = sheet_point(transform, frame.latest);
        // A released button also ends the drag, so it cannot stay active if the frame that
        // reported the stop was not handled here.
        if (frame.drag_stopped || !frame.primary_down) {
            if (auto text = finish_view_drag(state, c.value_or(state.view_drag.grab))) app.status_text = *text;
        } else {
            for (const cad::SheetBox& box : view_drag_outlines(state, c.value_or(state.view_drag.grab)))
                paint_box_dashed(painter, transform, box, highlight.colour);
            outcome.grabbing = true;
        }
    }

    if (frame.secondary_clicked) canvas_context_click(state, sheet_point(transform, frame.interact));

    // A click request can arrive without a pointer position, and then there is no point to route.
    // The answer replaces the status line, including any text a finished drag wrote above.
    if (frame.primary_clicked && frame.interact) {
        const Point2 s1 = screen_to_sheet(transform, *frame.interact);
        app.status_text = route_canvas_click(app, commands, s1);
    }
    return outcome;
}

CanvasPointerFrame canvas_pointer_frame(const UiContext& ctx, const Response& canvas) {
    const InputState& input = ctx.input();
    const ButtonFrame& primary = input.button(PointerButton::Primary);
    CanvasPointerFrame frame;
    // Both fields read the same pointer position, but hover is filled only while the canvas is
    // hovered. Previews depend on hover, drags on latest.
    if (canvas.hovered) frame.hover = input.hover_pos();
    frame.latest = input.hover_pos();
    frame.interact = input.interact_pos();
    frame.press = input.press_origin();
    // Only a press on the canvas starts a drag of the canvas.
    frame.drag_started = primary.drag_started && frame.press && canvas.rect.contains(*frame.press);
    frame.drag_stopped = primary.drag_stopped;
    frame.primary_down = primary.down;
    frame.primary_clicked = canvas.clicked;
    frame.secondary_clicked = canvas.secondary_clicked;
    return frame;
}

void drawing_canvas_pointer_ui(UiContext& ctx, DrawingContext app, const Response& canvas,
                               const SheetViewTransform& transform, Painter& painter, DrawingViewCommands& commands) {
    const CanvasPointerFrame frame = canvas_pointer_frame(ctx, canvas);
    const CanvasHighlight highlight{sheet_palette(app.theme == ThemeMode::dark).highlight,
                                    sheet_fonts_available(ctx.fonts()).dimension};
    const CanvasPointerOutcome outcome = drawing_canvas_pointer(app, painter, transform, frame, commands, highlight);
    // ImGui resets the cursor at the start of each frame, so it is set again for as long as the
    // drag lasts.
    if (outcome.grabbing) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    // The popup is opened only in the frame of the click, after the handling above has updated the
    // context view; BeginPopup then runs every frame and returns false while the menu is closed.
    if (frame.secondary_clicked) ImGui::OpenPopup(kContextMenuId);
    if (ImGui::BeginPopup(kContextMenuId)) {
        DrawingModeState& mode = drawing_mode_state(app.session);
        // The view may have gone (undo, a delete) while the menu stayed open.
        const auto view = mode.context_view
                              ? std::ranges::find(mode.working.views, *mode.context_view, &DrawingView::id)
                              : mode.working.views.end();
        if (view != mode.working.views.end()) {
            label(ctx, ascii_upper(view->name));
            if (button(ctx, "Delete view").clicked) {
                // The target takes the view's id before the call, and `view` is not used
                // afterwards, so a change to the view list during the call does no harm here. The
                // span points at this local and must not be kept beyond the call.
                const DeleteTarget target{DeleteTargetKind::DrawingView, {}, view->id};
                mode.context_view.reset();
                app.propose_delete(std::span<const DeleteTarget>(&target, 1));
                ImGui::CloseCurrentPopup();
            }
        } else {
            weak_label(ctx, "Right-click a view to delete it", false);
        }
        // ImGui requires EndPopup exactly when BeginPopup returned true, so it stays inside this
        // branch.
        ImGui::EndPopup();
    }
}

}  // namespace cad::ui
