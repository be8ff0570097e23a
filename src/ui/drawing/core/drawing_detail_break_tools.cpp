/*
 * Turns successive sheet clicks into a placed detail view or a break, keeping the progress between
 * clicks in the drawing-mode state. The detail tool steps through a variant from idle to a picked
 * centre to a picked radius, and its third click builds the view. The break tool needs one
 * remembered point, whose presence tells the second click from the first. Progress advances after
 * a click has passed its checks, so a refused click can be repeated. A completed operation resets
 * the tool state.
 */
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "drawing/detail_break_placement.h"
#include "drawing/drawing_layout.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

namespace {

// The centre and radius arrive by value because the tool state holding them is reset before
// returning. The parent reference is used just for its id, before the sheets are reloaded.
std::expected<std::string, std::string> place_detail(DrawingModeState& state, const DrawingView& parent, Point2 centre,
                                                     double radius, Point2 click) {
    DrawingDocument document = collect_drawing_sheets(state);
    // The view is added to the collected copy, not to the live working copy, so an error from the
    // builder discards the attempt with the copy.
    auto letter =
        place_detail_view(document.sheets[document.active_sheet], parent.id, centre, radius, state.detail_scale, click);
    if (!letter) return std::unexpected(std::move(letter.error()));

    const bool fits = sheet_fits_paper(state, document);
    // Built while the document still holds the sheets; the load below moves it away.
    std::string text = placement_fit_message(document, fits, fmt::format("Placed DETAIL {}", *letter));
    load_drawing_sheets(state, std::move(document));
    reset_drawing_tool_state(state);
    return text;
}

}  // namespace

std::expected<std::string, std::string> detail_tool_click(DrawingModeState& state, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::unexpected("Detail: choose a finite point on the sheet");
    // The parent is looked up by id on each click, so a view that has gone missing between clicks
    // is refused and no old pointer is kept.
    const DrawingView* parent = find_view(state.working.views, state.detail_parent_view);
    if (!parent) return std::unexpected("Detail: choose a parent view");
    const Point2 click{x, y};

    if (std::holds_alternative<detail_stage::Idle>(state.detail_stage)) {
        if (!inside_edge_box(*parent, click)) return std::unexpected("Detail: click inside the selected parent view");
        state.detail_stage = detail_stage::CentrePicked{click};
        return std::string("Detail: click to set the circular boundary");
    }
    if (const auto* picked = std::get_if<detail_stage::CentrePicked>(&state.detail_stage)) {
        // Copied out, because picked points into the variant that is overwritten when the stage
        // advances to the radius.
        const Point2 centre = picked->centre;
        const double radius = std::hypot(x - centre.x, y - centre.y);
        // Two finite points can still lie so far apart that the distance overflows to infinity,
        // hence the second finiteness test. For a centre at (10, 10) and a click at (13, 14) the
        // radius is 5; exactly 0.01 is accepted.
        if (!std::isfinite(radius) || radius < 0.01)
            return std::unexpected("Detail: choose a radius greater than 0.01 mm");
        if (!circle_catches_an_edge(*parent, centre, radius))
            return std::unexpected("Detail: enlarge the circle to include projected edges");
        state.detail_stage = detail_stage::RadiusPicked{centre, radius};
        return std::string("Detail: click to place the enlarged view center");
    }
    // The idle and centre stages have both returned by now, so the radius stage is expected here;
    // std::get would throw for another alternative.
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

    // The break acts directly on the working copy, without the collected copy that the detail tool
    // uses. An error returns before the reset, so the next click tries another second edge against
    // the same first one.
    if (auto cut = break_view_between(state.working, state.break_view, state.break_axis, *state.break_first_edge,
                                      Point2{x, y}, state.break_gap, state.break_style);
        !cut)
        return std::unexpected(std::move(cut.error()));
    reset_drawing_tool_state(state);
    return std::string("Break applied");
}

}  // namespace cad::ui
