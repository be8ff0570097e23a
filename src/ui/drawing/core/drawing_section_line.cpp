/*
 * Advances the cutting line by one stage per accepted click, from None through Started to
 * Complete, with the stage held in the drawing state. The first click fixes the view, and both
 * ends snap to features of that view. Once the line is complete, a further click changes nothing
 * here and is answered with the stored line. The side on which the section goes is worked out
 * separately, by mirroring a click across the line when the flip setting asks for it.
 */
#include "ui/drawing/core/drawing_section_line.h"
#include "drawing/view_cutting_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "cad_core/unicode.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/view_cutting_line.h"
#include "ui/drawing/core/drawing_selection_rows.h"
#include "ui/drawing/core/drawing_tool_click.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

namespace {

const char* snapped_where(ViewSnapKind kind) {
    switch (kind) {
        case ViewSnapKind::Centre: return " at a centre";
        case ViewSnapKind::End: return " at an end";
        case ViewSnapKind::Midpoint: return " at a midpoint";
        case ViewSnapKind::None: return "";
    }
    // Reached only by a value outside the enumerators, which the switch lets through.
    return "";
}

}  // namespace

double section_line_tolerance(const DrawingModeState& state) { return scaled_pick_radius(state); }

SectionLineAnswer section_line_snap(DrawingModeState& state, double x, double y) {
    namespace answer = section_line_answer;
    const double t = section_line_tolerance(state);
    const auto& views = state.working.views;

    if (std::holds_alternative<section_line::None>(state.section_line_state)) {
        const auto view = view_at_point(state, x, y);
        // The stage stays None, so the next click tries again to start the line.
        if (!view) return answer::NoView{};
        const ViewSnap start = snap_to_view_feature(views, *view, {x, y}, t);
        state.section_line_state = section_line::Started{*view, start.point};
        return answer::Message{fmt::format("Section View: cutting line started on {}{}; click its other end",
                                           working_view_name_upper(state, *view).value_or(""),
                                           snapped_where(start.kind))};
    }
    if (const auto* started = std::get_if<section_line::Started>(&state.section_line_state)) {
        // Copied out because storing the Complete stage below destroys the Started value that
        // `started` points to.
        const ViewId view = started->view;
        const Point2 start = started->start;
        // Snaps within the view of the first click even if this one lies over another, so a line
        // never spans two views.
        const ViewSnap snap = snap_to_view_feature(views, view, {x, y}, t);
        // A snapped end sits on a feature the user aimed for; squaring would pull it off.
        const Point2 end = snap.kind == ViewSnapKind::None ? square_cutting_line_end(start, snap.point) : snap.point;
        // Written so that an end that is not a number counts as too near: a line must have a
        // length to cut along.
        if (!(std::hypot(end.x - start.x, end.y - start.y) >= 0.25 * t))
            return answer::Message{"Section View: click the other end of the cutting line, away from its start"};
        // A refused end returns before this and leaves the stage Started, so the start point is
        // kept for another try. With t = 4, an end less than 1 away is refused.
        state.section_line_state = section_line::Complete{view, start, end};
        return answer::Message{"Section View: click beside the line where the section goes"};
    }
    // The other two stages have returned above, so the get finds Complete; the stage is not reset
    // here.
    const auto& line = std::get<section_line::Complete>(state.section_line_state);
    return answer::Complete{line.view, line.start, line.end};
}

Point2 section_side_point(const DrawingModeState& state, Point2 click, Point2 start, Point2 end) {
    // When the flip value equals the number of the page's projection convention, the click already
    // lies on the wanted side.
    if (static_cast<std::uint8_t>(state.working.projection_convention) == state.section_flip) return click;
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length2 = dx * dx + dy * dy;
    // Keeps the division below away from a zero length; the negated test also catches NaN.
    if (!(length2 > 0) || !std::isfinite(length2)) return click;
    // Not clamped to 0..1, so a click beyond either end is mirrored across the line's extension.
    const double t = ((click.x - start.x) * dx + (click.y - start.y) * dy) / length2;
    const Point2 foot{start.x + t * dx, start.y + t * dy};
    // For a line from (0, 0) to (10, 0) and a click at (3, 4), t is 0.3, the foot is (3, 0) and
    // the answer is (3, -4).
    return {2 * foot.x - click.x, 2 * foot.y - click.y};
}

}  // namespace cad::ui
