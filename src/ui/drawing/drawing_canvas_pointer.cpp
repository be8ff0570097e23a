// The decisions of the canvas's pointer handling: what to highlight and preview, the cutting
// line under the pointer, the view drag, the context click and the click routing. The painting
// and the frame's order are in drawing_canvas_pointer_paint.cpp.

#include "ui/drawing/drawing_canvas_pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <variant>

#include "cad_core/unicode.h"
#include "drawing/drawing_dimension_picks.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_edge_picks.h"
#include "drawing/drawing_layout.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_cutting_line.h"
#include "drawing/view_edit.h"
#include "drawing/view_placement.h"
#include "drawing/view_section.h"
#include "ui/drawing/core/drawing_dimension_tool.h"
#include "ui/drawing/core/drawing_section_line.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tool_click.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/drawing/core/drawing_view_edits.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Two picks on one edge count as the same item even when their points differ, as the pointer
// slides along it. Vertices must also agree in point, because the two ends of an edge share its
// view and edge index.
bool same_pick_item(const DrawingPick& a, const DrawingPick& b) {
    return a.kind == b.kind && a.view == b.view && a.edge == b.edge &&
           (a.kind != DrawingPickKind::Vertex || a.point == b.point);
}

}  // namespace

// The selected dimension comes first, and hovering over it adds no second entry. Example: with 4
// dimensions, selected 2 and hovered 5 give {2}, because index 5 lies past the end.
std::vector<std::size_t> highlighted_dimensions(const DrawingModeState& state, std::optional<std::size_t> hovered) {
    std::vector<std::size_t> out;
    if (state.selected_dimension) out.push_back(*state.selected_dimension);
    if (hovered && (!state.selected_dimension || *hovered != *state.selected_dimension)) out.push_back(*hovered);
    // An index can outlive its dimension, for instance after a removal; dropping it here lets
    // callers index the list directly.
    std::erase_if(out, [&](std::size_t i) { return i >= state.working.dimensions.size(); });
    return out;
}

// Builds a temporary dimension from the picks made so far and the pointer, without changing the
// state. It answers none while a reattach is under way, since clicks then serve that, and for a
// pointer without finite coordinates.
std::optional<Dimension> tool_preview_dimension(const DrawingModeState& state, Point2 pointer) {
    if (state.reattach.kind != ReattachKind::None || !finite_point(pointer)) return std::nullopt;
    const std::span<const DrawingView> views = state.working.views;
    switch (state.active_tool) {
        case DrawingToolKind::Baseline:
        case DrawingToolKind::Ordinate:
        case DrawingToolKind::Chained: {
            if (state.set_targets.empty()) return std::nullopt;
            // Over an edge end a click adds a target rather than placing the label.
            const auto edge = pick_edge(views, pointer.x, pointer.y, 4.0);
            if (edge && edge->kind == EdgePickKind::Edge) return std::nullopt;
            auto set = dimension_set_from_picks(state, pointer.x, pointer.y);
            if (!set) return std::nullopt;
            return *set;
        }
        case DrawingToolKind::Angular: {
            // The label position is the last thing this tool needs, so there is nothing to preview
            // until the second edge is picked.
            if (!state.angular_second_edge) return std::nullopt;
            auto angular = angular_dimension_from_picks(state, *state.angular_second_edge, pointer.x, pointer.y);
            if (!angular) return std::nullopt;
            return *angular;
        }
        case DrawingToolKind::Dimension: {
            if (!state.dimension_first_pick) return std::nullopt;
            const DrawingPick& first = *state.dimension_first_pick;
            // With both picks made, the pointer only positions the label, so what lies beneath it
            // no longer matters.
            if (state.dimension_second_pick) {
                auto d = dimension_from_picks(views, first, *state.dimension_second_pick, pointer);
                if (!d) return std::nullopt;
                return *d;
            }
            // A single vertex has no length to measure, so it waits for a second pick, whereas a
            // first pick on an edge can already make a dimension alone.
            if (first.kind == DrawingPickKind::Vertex) return std::nullopt;
            // Over another item the next click picks it, so no one-item dimension is shown.
            const auto target = snap_dimension_target(views, pointer, scaled_pick_radius(state));
            if (target && !same_pick_item(*target, first)) return std::nullopt;
            auto d = dimension_from_picks(views, first, std::nullopt, pointer);
            if (!d) return std::nullopt;
            return *d;
        }
        default: return std::nullopt;
    }
}

// A complete line is stretched until it spans its view, and the last field of the result is then
// true. A line with only its start placed follows the pointer and carries false.
std::optional<CuttingLinePreview> cutting_line_preview(const DrawingModeState& state, Point2 pointer) {
    if (const auto* complete = std::get_if<section_line::Complete>(&state.section_line_state)) {
        const Point2 start = complete->start;
        const Point2 along{complete->end.x - start.x, complete->end.y - start.y};
        const double length = std::hypot(along.x, along.y);
        // A line without length gets a zero direction instead of a division by zero. All the
        // distances below are then 0, and both preview ends fall on the start point.
        const Point2 d =
            length > 0 && std::isfinite(length) ? Point2{along.x / length, along.y / length} : Point2{0, 0};
        // The line's own ends are included, so the preview never gets shorter than what was drawn,
        // even when the view has no outline.
        std::vector<Point2> points{start, complete->end};
        if (auto box = view_outline_box(state, complete->view, 0)) {
            points.push_back(box->min);
            points.push_back({box->max.x, box->min.y});
            points.push_back(box->max);
            points.push_back({box->min.x, box->max.y});
        }
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
        for (const Point2& p : points) {
            // Signed distance of the point along the line, measured from its start. Example: for a
            // line from (10, 0) to (20, 0) and a view spanning x 0 to 50, the range is -10 to 40.
            // At scale 1 the margin widens it to -18 to 48, so the preview runs from x = -8 to x =
            // 58.
            const double t = (p.x - start.x) * d.x + (p.y - start.y) * d.y;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        // Divided by the sheet scale, so the overhang shrinks in sheet units as the scale grows: 8
        // at scale 1, 4 at scale 2.
        const double margin = 8.0 / active_sheet_scale(state);
        lo -= margin;
        hi += margin;
        return CuttingLinePreview{
            {start.x + lo * d.x, start.y + lo * d.y}, {start.x + hi * d.x, start.y + hi * d.y}, true};
    }
    if (const auto* started = std::get_if<section_line::Started>(&state.section_line_state)) {
        if (!finite_point(pointer)) return std::nullopt;
        const ViewSnap snap =
            snap_to_view_feature(state.working.views, started->view, pointer, scaled_pick_radius(state));
        Point2 end = snap.point;
        // Only a free end is squared. An end snapped to a feature keeps that exact point, since
        // squaring could pull it off the feature the user aimed at.
        if (snap.kind == ViewSnapKind::None) end = square_cutting_line_end(started->start, end);
        return CuttingLinePreview{started->start, end, false};
    }
    return std::nullopt;
}

// Shows where the section would land before it is projected: the model's box is laid into the
// section plane and moved to the offset a placement at the pointer would get. It needs a complete
// line whose model box is known.
std::optional<cad::SheetBox> section_outline_preview(const DrawingModeState& state, Point2 pointer) {
    const auto* line = std::get_if<section_line::Complete>(&state.section_line_state);
    if (!line || !line->model_box || !finite_point(pointer)) return std::nullopt;
    const Point2 side = section_side_point(state, pointer, line->start, line->end);
    const auto cut = cutting_line_tool(state.working, line->view, line->start, line->end, side);
    if (!cut) return std::nullopt;
    SectionViewSpec section;
    section.plane = cut->plane;
    section.line = SectionLineSpec{line->view, cut->right};
    const auto frame = section_view_frame(section);
    if (!frame) return std::nullopt;
    // The section's own coordinates: the plane's origin at (0, 0), along its right and up axes.
    const auto& [lo, hi] = *line->model_box;
    // Starts inside out, so that the first corner sets all four limits.
    Point2 b{INFINITY, INFINITY}, c{-INFINITY, -INFINITY};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose low or high for x, y and z. Corner 5, binary 101, takes
        // the high x, the low y and the high z.
        const Vec3 p{(corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1], (corner & 4) ? hi[2] : lo[2]};
        const Vec3 r = p - section.plane.origin;
        const Point2 q{dot(r, frame->right), dot(r, frame->up)};
        b = {std::min(b.x, q.x), std::min(b.y, q.y)};
        c = {std::max(c.x, q.x), std::max(c.y, q.y)};
    }
    // std::min and std::max pass over a NaN given as their second argument, so a box of NaN
    // corners leaves the starting infinities in place, and they are caught here.
    if (!finite_point(b) || !finite_point(c)) return std::nullopt;
    const std::string name(trim_unicode_whitespace(state.section_label));
    const Point2 offset =
        section_view_offset_clear(state.working, name, section, b, c, PlacementTarget{0, side.x, side.y}).offset;
    if (!finite_point(offset)) return std::nullopt;
    // The offset moves both corners alike: limits (-20, -10) and (20, 10) with offset (150, 90)
    // give a box from (130, 80) to (170, 100).
    return cad::SheetBox{{b.x + offset.x, b.y + offset.y}, {c.x + offset.x, c.y + offset.y}};
}

// Returns line segments to stroke: for each end of the cutting line, a shaft and the two strokes
// of its head. A line without a usable length gives an empty list.
std::vector<std::pair<Pos2, Pos2>> cutting_line_arrows(Pos2 start, Pos2 end, Pos2 pointer, bool towards_pointer) {
    const double ux = end.x - start.x;
    const double uy = end.y - start.y;
    const double length = std::hypot(ux, uy);
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(length > 0) || !std::isfinite(length)) return {};
    double nx = -uy / length;
    double ny = ux / length;
    // The sign of the dot product tells which side of the line the pointer is on; a pointer
    // exactly on the line counts as the normal's side. Example: for a line from (0, 0) to (10, 0)
    // the normal is (0, 1). A pointer at (5, -3) gives -3, so the normal is turned to (0, -1) when
    // the arrows should face the pointer and stays when they should not.
    const bool pointer_on_normal_side = (pointer.x - start.x) * nx + (pointer.y - start.y) * ny >= 0;
    if (pointer_on_normal_side != towards_pointer) {
        nx = -nx;
        ny = -ny;
    }
    // The heads turn about 20 degrees either side of the way back along the shaft.
    constexpr double kCos = 0.94;
    constexpr double kSin = 0.34;
    const double bx = -nx;
    const double by = -ny;
    // The two heads are the same backward direction rotated by opposite angles, hence the changed
    // signs of kSin. They are offsets from a tip, so both arrows can share them.
    const Pos2 head_a{static_cast<float>((bx * kCos - by * kSin) * kSectionArrowHead),
                      static_cast<float>((bx * kSin + by * kCos) * kSectionArrowHead)};
    const Pos2 head_b{static_cast<float>((bx * kCos + by * kSin) * kSectionArrowHead),
                      static_cast<float>((-bx * kSin + by * kCos) * kSectionArrowHead)};
    std::vector<std::pair<Pos2, Pos2>> out;
    for (const Pos2 from : {start, end}) {
        const Pos2 tip{static_cast<float>(from.x + nx * kSectionArrowLength),
                       static_cast<float>(from.y + ny * kSectionArrowLength)};
        out.emplace_back(from, tip);
        out.emplace_back(tip, Pos2{tip.x + head_a.x, tip.y + head_a.y});
        out.emplace_back(tip, Pos2{tip.x + head_b.x, tip.y + head_b.y});
    }
    return out;
}

bool cutting_arrows_towards_pointer(const DrawingModeState& state) {
    const bool flipped = state.section_flip != 0;
    const bool third = state.working.projection_convention == ProjectionConvention::ThirdAngle;
    // True when exactly one of the two holds, so a flip reverses either convention: third angle
    // points towards the pointer until flipped, first angle only once flipped.
    return third != flipped;
}

// Bounds the view's finite edge points. It answers none for an unknown view or one without such
// points, so callers must handle a view that has no outline.
std::optional<cad::SheetBox> view_outline_box(const DrawingModeState& state, ViewId id, double margin) {
    const DrawingView* view = find_view(state.working.views, id);
    if (!view) return std::nullopt;
    std::optional<cad::SheetBox> box;
    for (const ViewEdge& edge : view->edges) {
        for (const Point2& p : edge.points) {
            // One infinite coordinate would stretch the box without limit, so such points are left
            // out.
            if (!finite_point(p)) continue;
            if (!box) {
                box = cad::SheetBox{p, p};
                continue;
            }
            box->min = {std::min(box->min.x, p.x), std::min(box->min.y, p.y)};
            box->max = {std::max(box->max.x, p.x), std::max(box->max.y, p.y)};
        }
    }
    // The margin is added once, after all points are in; inside the loop it would grow with each
    // point. Points (0, 0) and (10, 5) with margin 2 give (-2, -2) to (12, 7).
    if (box) {
        box->min = {box->min.x - margin, box->min.y - margin};
        box->max = {box->max.x + margin, box->max.y + margin};
    }
    return box;
}

bool begin_view_drag(DrawingModeState& state, Point2 press) {
    if (state.active_tool != DrawingToolKind::Select || state.reattach.kind != ReattachKind::None) return false;
    if (!finite_point(press)) return false;
    // A dimension drawn over a view is grabbed by its own handles, never moves the view.
    if (dimension_at_point(state, press.x, press.y)) return false;
    const std::optional<ViewId> view = view_at_point(state, press.x, press.y);
    if (!view) return false;
    // Only the view and the grab point are stored. The view's edges stay put during the drag, and
    // the distance is taken from this point until finish_view_drag applies it.
    state.view_drag = ViewDrag{true, *view, press};
    state.selected_view = *view;
    // Otherwise highlighted_dimensions would go on marking the old dimension beside the newly
    // selected view.
    state.selected_dimension.reset();
    return true;
}

std::vector<cad::SheetBox> view_drag_outlines(const DrawingModeState& state, Point2 pointer) {
    const ViewDrag& drag = state.view_drag;
    if (!drag.active) return {};
    double dx = pointer.x - drag.grab.x;
    double dy = pointer.y - drag.grab.y;
    // A pointer without usable coordinates shows the outlines at their starting place for that
    // frame and leaves the drag active.
    if (!std::isfinite(dx) || !std::isfinite(dy)) dx = dy = 0;
    const Point2 allowed = constrain_view_drag(state.working, drag.view, dx, dy);
    // The result can hold more views than the dragged one, and each of them gets an outline at its
    // own offset. The offsets count from the grab point rather than the last frame, so no error
    // builds up.
    ViewDeltas moved = view_move_deltas(state.working, drag.view, allowed.x, allowed.y);
    // Before the pointer moves, or along a blocked axis, the dragged view is still shown where it is.
    if (moved.empty()) moved[drag.view] = Point2{0, 0};
    std::vector<cad::SheetBox> out;
    for (const auto& [id, offset] : moved) {
        auto box = view_outline_box(state, id, kSelectedViewMarginMm);
        if (!box) continue;
        out.push_back(cad::SheetBox{{box->min.x + offset.x, box->min.y + offset.y},
                                    {box->max.x + offset.x, box->max.y + offset.y}});
    }
    return out;
}

std::optional<std::string> finish_view_drag(DrawingModeState& state, Point2 pointer) {
    const ViewDrag drag = state.view_drag;
    // Cleared before any test, so the drag ends on every path out, and a second call finds it
    // inactive and does nothing.
    state.view_drag = ViewDrag{};
    if (!drag.active) return std::nullopt;
    const double dx = pointer.x - drag.grab.x;
    const double dy = pointer.y - drag.grab.y;
    // A press and release in one place is a plain click: it moves nothing and reports nothing. The
    // negated form also refuses a NaN distance.
    if (!(std::hypot(dx, dy) > 1e-9)) return std::nullopt;
    auto moved = move_drawing_view(state, drag.view, dx, dy);
    // Success and failure both come back as text to show; an empty result means only that no move
    // was tried.
    return moved ? *moved : moved.error();
}

void canvas_context_click(DrawingModeState& state, std::optional<Point2> point) {
    if (!point || !finite_point(*point)) {
        state.context_view.reset();
        return;
    }
    // A click on blank paper clears context_view but leaves selected_view as it was; a click on a
    // view sets both, so the menu and the selection agree.
    state.context_view = view_at_point(state, point->x, point->y);
    if (state.context_view) state.selected_view = state.context_view;
}

// Tools that create views go to the commands, which need the whole application context, while the
// others work on the drawing state alone through drawing_tool_click. Either way the returned text
// reports the outcome. A new tool without a case here is treated as one of the latter.
std::string route_canvas_click(DrawingContext app, DrawingViewCommands& commands, Point2 point) {
    DrawingModeState& state = drawing_mode_state(app.session);
    switch (state.active_tool) {
        case DrawingToolKind::Section: return commands.place_drawing_view(app, point.x, point.y);
        case DrawingToolKind::Projected:
            return commands.create_projected_view(app, state.projected_parent_view, point.x, point.y).text;
        case DrawingToolKind::FlatPattern: return commands.place_flat_pattern_drawing(app, point.x, point.y);
        case DrawingToolKind::ModelView: return commands.create_model_view(app, point.x, point.y);
        case DrawingToolKind::Auxiliary:
            // Until its edge is picked the Auxiliary tool's click is an edge pick of the tool.
            if (state.auxiliary_edge) return commands.create_auxiliary_view(app, point.x, point.y);
            break;
        default: break;
    }
    return drawing_tool_click(state, point.x, point.y).text;
}

}  // namespace cad::ui
