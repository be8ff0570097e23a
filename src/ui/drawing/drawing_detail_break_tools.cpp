/*
 * Turns clicks on the sheet into detail views and view breaks. A detail takes three clicks, for
 * centre, radius and placement, and `detail_stage` carries the picks from one to the next; a break
 * takes two, with the first held in `break_first_edge`. A refused click returns its message
 * without advancing, so the user can click again from the same stage. The detail is built on a
 * collected copy of the sheets that is loaded only on success, while the break is applied directly
 * to the working sheet. Both reset the tool state once they are done.
 */
#include "ui/drawing/drawing_detail_break_tools.h"
#include "ui/drawing/drawing_tab_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "drawing/drawing_layout.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "ui/drawing/drawing_sheet_commands.h"
#include "ui/drawing/drawing_tools.h"
#include "ui/drawing/drawing_working_copy.h"

namespace cad::ui {

namespace {

// Whether the point lies in the box of the view's finite edge points, edges included. A view
// without such points has no box and holds nothing.
bool inside_edge_box(const DrawingView& view, Point2 p) {
    // The box starts inverted, so without any finite point every comparison below fails and the
    // answer is false.
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& q : edge.points) {
            // One infinite coordinate would stretch the box without limit and let clicks far from
            // the view pass.
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
            min_x = std::min(min_x, q.x);
            min_y = std::min(min_y, q.y);
            max_x = std::max(max_x, q.x);
            max_y = std::max(max_y, q.y);
        }
    return p.x >= min_x && p.x <= max_x && p.y >= min_y && p.y <= max_y;
}

// Stops at the first edge that leaves something inside the circle; a view without edges answers
// false.
bool circle_catches_an_edge(const DrawingView& view, Point2 centre, double radius) {
    return std::ranges::any_of(view.edges, [&](const ViewEdge& edge) {
        return !clip_polyline_to_circle(edge.points, centre, radius).empty();
    });
}

// Detail labels use every letter: unlike section labels, I and O are not left out.
std::optional<char> free_detail_letter(const DrawingModeState& state) {
    // The lowest unused letter wins, so a gap is filled first: with DETAIL A and DETAIL C present
    // the answer is B.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string label = fmt::format("DETAIL {}", letter);
        if (std::ranges::none_of(state.working.views, [&](const DrawingView& v) { return v.name == label; }))
            return letter;
    }
    return std::nullopt;
}

std::expected<std::string, std::string> place_detail(DrawingModeState& state, const DrawingView& parent, Point2 centre,
                                                     double radius, Point2 click) {
    const auto letter = free_detail_letter(state);
    if (!letter) return std::unexpected("Detail: all labels A-Z are in use");

    DrawingDocument document = collect_drawing_sheets(state);
    DrawingSheetPage& page = document.sheets[document.active_sheet];
    const double scale = state.detail_scale;
    // The position handed over is the click moved back on both axes by the scaled radius plus 10.
    // Radius 5 at scale 2 gives 20, so a click at (100, 80) passes (80, 60).
    const double clear = radius * scale + 10;
    auto made = create_detail_view(page.sheet, page.views, parent.id, centre, radius, scale,
                                   static_cast<char32_t>(*letter), {click.x - clear, click.y - clear});
    if (!made) return std::unexpected(std::move(made.error()));

    // The fit and the message are worked out while `document` still holds the sheets, since the
    // load below moves them away. `parent` may point into the working views that the load
    // replaces, so do not read it after that.
    const bool fits = sheet_fits_paper(state, document);
    std::string text = placement_fit_message(document, fits, fmt::format("Placed DETAIL {}", *letter));
    load_drawing_sheets(state, std::move(document));
    reset_drawing_tool_state(state);
    return text;
}

}  // namespace

std::expected<std::string, std::string> detail_tool_click(DrawingModeState& state, double x, double y) {
    // Checked before anything is stored, so no stage ever holds a NaN or infinite coordinate.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::unexpected("Detail: choose a finite point on the sheet");
    const DrawingView* parent = find_view(state.working.views, state.detail_parent_view);
    if (!parent) return std::unexpected("Detail: choose a parent view");
    const Point2 click{x, y};

    if (std::holds_alternative<detail_stage::Idle>(state.detail_stage)) {
        if (!inside_edge_box(*parent, click)) return std::unexpected("Detail: click inside the selected parent view");
        state.detail_stage = detail_stage::CentrePicked{click};
        return std::string("Detail: click to set the circular boundary");
    }
    if (const auto* picked = std::get_if<detail_stage::CentrePicked>(&state.detail_stage)) {
        // Copied out because `picked` points into the variant, and assigning RadiusPicked below
        // destroys the stage it points to.
        const Point2 centre = picked->centre;
        const double radius = std::hypot(x - centre.x, y - centre.y);
        // A centre at (10, 10) and a click at (13, 14) give a radius of 5; a second click on the
        // centre gives 0 and is refused. Two finite but huge coordinates can still overflow to an
        // infinite distance, hence the finite test.
        if (!std::isfinite(radius) || radius < 0.01)
            return std::unexpected("Detail: choose a radius greater than 0.01 mm");
        if (!circle_catches_an_edge(*parent, centre, radius))
            return std::unexpected("Detail: enlarge the circle to include projected edges");
        state.detail_stage = detail_stage::RadiusPicked{centre, radius};
        return std::string("Detail: click to place the enlarged view center");
    }
    const auto& circle = std::get<detail_stage::RadiusPicked>(state.detail_stage);
    return place_detail(state, *parent, circle.centre, circle.radius, click);
}

std::expected<std::string, std::string> break_tool_click(DrawingModeState& state, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::unexpected("Break: choose a finite point on the sheet");
    if (!find_view(state.working.views, state.break_view)) return std::unexpected("Break: choose a view to break");
    // The first click only marks where the break starts; it may lie off the view.
    if (!state.break_first_edge) {
        state.break_first_edge = Point2{x, y};
        return std::string("Break: click the other edge of the break");
    }

    const Point2 first = *state.break_first_edge;
    const bool horizontal = state.break_axis == BreakAxis::Horizontal;
    // Only the coordinate along the break axis counts. The two are sorted for the definition, so
    // the edges may be clicked in either order: x 80 and then x 50 gives the range 50 to 80.
    const double g = horizontal ? first.x : first.y;
    const double v = horizontal ? x : y;
    const BrokenViewSpec break_def{
        state.break_axis, {{std::min(g, v), std::max(g, v)}}, state.break_gap, state.break_style};
    DrawingSheetPage& page = state.working;
    auto change = add_view_break(page.sheet, page.views, page.dimensions, state.break_view, break_def);
    // The first edge is kept on failure, so the next click tries another second edge.
    if (!change) return std::unexpected(std::move(change.error()));

    // add_view_break receives the dimensions but not the annotations, which are moved here from
    // the change it returned.
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);
    reset_drawing_tool_state(state);
    return std::string("Break applied");
}

}  // namespace cad::ui
