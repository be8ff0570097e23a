/*
 * Turns three sheet points on a view into a section plane in model space, and squares up a line
 * drawn nearly level or upright. cutting_line_tool first undoes the view's break, then finds the
 * view's axes, origin and scale, and only then lifts the line; a step that cannot be done ends in
 * a refusal. square_cutting_line_end stands apart and touches only sheet points.
 */
#include "drawing/view_cutting_line.h"

#include <cmath>
#include <numbers>

#include <algorithm>
#include <cmath>

#include "drawing/drawing_orientation_chain.h"
#include "drawing/sheet_point_checks.h"
#include "drawing/view_broken.h"
#include "drawing/view_placement.h"
#include "drawing/view_vectors.h"

namespace cad {

namespace {

std::unexpected<std::string> refuse(std::string_view why) {
    return std::unexpected("Section View: " + std::string(why));
}

// A click on a broken view, in the coordinates the view would have without its breaks.
Point2 unbroken_point(Point2 p, const BrokenViewSpec& break_def) {
    // Only the coordinate along the break's axis is changed by a break; the other one passes
    // through.
    if (break_def.axis == BreakAxis::Horizontal) p.x = unbreak_coordinate(p.x, break_def);
    else p.y = unbreak_coordinate(p.y, break_def);
    return p;
}

}  // namespace

std::expected<CuttingPlane, std::string> cutting_line_tool(const DrawingSheetPage& page, ViewId id, Point2 p1,
                                                           Point2 p2, Point2 s) {
    if (!finite(p1) || !finite(p2) || !finite(s)) return refuse("the cutting line must be finite");
    const auto found = std::ranges::find(page.views, id, &DrawingView::id);
    if (found == page.views.end()) return refuse("the view the line was drawn on no longer exists");
    const DrawingView& view = *found;
    const auto basis = compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, id);
    if (!basis)
        return refuse(
            "draw the cutting line on a view that knows its projection (a standard, model or projected view)");
    const Vec3& R = basis->right;
    const Vec3& U = basis->up;

    if (view.broken) {
        p1 = unbroken_point(p1, *view.broken);
        p2 = unbroken_point(p2, *view.broken);
        s = unbroken_point(s, *view.broken);
    }
    // The origin is taken from the view without its breaks, because the three points have just
    // been converted to that layout; mixing the two would shift the plane by the removed gap.
    const auto origin = view_sheet_origin(page, unbroken_view(view).first);
    if (!origin) return refuse("this view does not record where the model prints on it; update its views first");
    const double k = effective_view_scale(page, view);

    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // Too short for a direction, or shorter than a micrometre of the model at the view's scale.
    if (length < 1e-9 || length < std::max(k, 1e-9) * 1e-6)
        return refuse("click two different points to draw the cutting line");
    const Point2 u{(p2.x - p1.x) / length, (p2.y - p1.y) / length};
    const Vec3 direction = unit_or_zero(u.x * R + u.y * U);

    // The cross product of the line's unit direction with the side click is its signed distance
    // from the line. For a line from (0,0) to (10,0) and a click at (4,3) it is 3, so the sign is
    // 1 and the section looks along U.
    const double side = u.x * (s.y - p1.y) - u.y * (s.x - p1.x);
    if (std::abs(side) < 1e-9) return refuse("click beside the cutting line to place the section");
    const double sign = side > 0 ? 1.0 : -1.0;
    const Vec3 towards_side = (sign * -u.y) * R + (sign * u.x) * U;

    const auto axes = view_basis_from_points(*basis, direction, towards_side);
    if (!axes) return refuse("the cutting line is degenerate on this view");
    const Vec3& sight = axes->sight;

    // Subtracting the origin and dividing by the scale turns sheet millimetres into model
    // millimetres, measured along R and U.
    const Point2 m{(p1.x - origin->x) / k, (p1.y - origin->y) / k};
    Plane plane;
    plane.origin = m.x * R + m.y * U;
    plane.x_axis = direction;
    plane.y_axis = unit_or_zero(cross(sight, direction));
    // unit_or_zero gives squared length 1 or 0, so 0.5 tells a usable axis from a failed one. The
    // last test makes sure that x_axis × y_axis really is the sight direction.
    if (!finite3(plane.origin) || dot(plane.y_axis, plane.y_axis) < 0.5 ||
        dot(unit_or_zero(cross(plane.x_axis, plane.y_axis)), sight) < 0.999999999)
        return refuse("the cutting line could not be lifted to a plane");
    return CuttingPlane{plane, axes->right};
}

Point2 square_cutting_line_end(Point2 start, Point2 end) {
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    // Written as a negated `>` so that NaN also returns the end unchanged.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(std::hypot(dx, dy) > 1e-9)) return end;
    // The absolute values fold all four quadrants into 0..90 degrees. An offset of (100, 4) is
    // about 2.29 degrees and becomes level; (100, 6) is about 3.43 and stays.
    const double from_horizontal = std::atan2(std::abs(dy), std::abs(dx)) * 180.0 / std::numbers::pi;
    if (from_horizontal <= kSectionSquareDegrees) return {end.x, start.y};
    if (from_horizontal >= 90.0 - kSectionSquareDegrees) return {start.x, end.y};
    return end;
}

}  // namespace cad
