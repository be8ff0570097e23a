/*
 * Relates model coordinates to the drawn standard views and finds the edge that draws a given
 * circle. A mapping is anchored by equating two lower-left corners: the one recorded for the model
 * and the one measured on the view's edges. Callers map a cylinder's point with map_to_sheet and
 * pass the result to find_view_circle as the expected centre.
 */
#include "drawing/standard_view_mapping.h"

#include <cmath>

#include "cad_core/format.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_sheets.h"
#include "drawing/sheet_point_checks.h"

namespace cad {

namespace {

// Fewer points than this cannot tell a circle from a polygon.
constexpr std::size_t kMinCirclePoints = 5;

// Takes the minimum of x and y separately, so the corner need not be a drawn point: (0, 8) and (5,
// 2) give (0, 2). Non-finite points are skipped so they cannot spoil the anchor.
std::optional<Point2> finite_min(const DrawingView& view) {
    std::optional<Point2> lo;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) {
            if (!finite_point(p)) continue;
            lo = lo ? Point2{std::min(lo->x, p.x), std::min(lo->y, p.y)} : p;
        }
    return lo;
}

}  // namespace

// With model_min (-20, -10), scale 0.5 and sheet_min (100, 50), a point whose two projections are
// 0 lands at (110, 55).
Point2 map_to_sheet(const StandardViewMapping& m, const Vec3& p) {
    return {(dot(p, m.horizontal) - m.model_min.x) * m.scale + m.sheet_min.x,
            (dot(p, m.vertical) - m.model_min.y) * m.scale + m.sheet_min.y};
}

std::optional<StandardViewMapping> standard_view_mapping(std::span<const DrawingView> views,
                                                         const StandardViews& standard,
                                                         StandardViewOrientation orientation) {
    const auto id = standard.views.find(orientation);
    if (id == standard.views.end()) return std::nullopt;
    const DrawingView* view = nullptr;
    for (const DrawingView& v : views)
        if (v.id == id->second) {
            view = &v;
            break;
        }
    if (!view) return std::nullopt;
    const auto model_min = standard.model_min.find(orientation);
    if (model_min == standard.model_min.end()) return std::nullopt;
    const std::optional<Point2> sheet_min = finite_min(*view);
    if (!sheet_min) return std::nullopt;
    // A break moves parts of the view, so one affine map no longer holds for all of it.
    if (!(std::isfinite(view->scale) && view->scale > 0) || view->broken) return std::nullopt;
    const StandardViewBasis basis = standard_view_basis(standard.frames, orientation);
    // Holds a pointer into `views`, so the mapping must not be used after that storage is
    // reallocated or freed.
    return StandardViewMapping{
        .view = view,
        .direction = basis.sight,
        .horizontal = basis.right,
        .vertical = basis.up,
        .sheet_min = *sheet_min,
        .model_min = model_min->second,
        .scale = view->scale,
    };
}

std::vector<StandardViewMapping> standard_view_mappings(std::span<const DrawingView> views,
                                                        const StandardViews& standard) {
    std::vector<StandardViewMapping> out;
    for (StandardViewOrientation o :
         {StandardViewOrientation::Top, StandardViewOrientation::Front, StandardViewOrientation::Right})
        if (auto m = standard_view_mapping(views, standard, o)) out.push_back(*m);
    return out;
}

std::optional<ViewCircle> find_view_circle(std::span<const ViewEdge> edges, double view_scale, Point2 center,
                                           double radius) {
    const double t = 0.25 * view_scale;
    std::optional<ViewCircle> best;
    bool best_visible = false;
    double best_error = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const ViewEdge& edge = edges[i];
        const std::size_t w = edge.points.size();
        if (w < kMinCirclePoints) continue;
        // Samples spread around the edge give a well-conditioned fit even when the last point
        // repeats the first. A closed circle of 13 points uses 0, 4 and 8, which are 120 degrees
        // apart.
        const auto fit = circle_through_points(edge.points[0], edge.points[w / 3], edge.points[2 * w / 3]);
        if (!fit) continue;
        const Point2 c = fit->center;
        const double rho = std::hypot(edge.points[0].x - c.x, edge.points[0].y - c.y);
        if (!finite_point(c) || !std::isfinite(rho)) continue;
        // Adds the radius miss to the centre miss. At scale 1, a circle drawn 0.1 too large and
        // 0.2 off centre scores 0.3, within the limit of 0.5.
        const double e = std::abs(rho - view_scale * radius) + std::hypot(c.x - center.x, c.y - center.y);
        if (!(e <= 2 * t)) continue;
        bool on_circle = true;
        for (const Point2& p : edge.points)
            if (!(std::abs(std::hypot(p.x - c.x, p.y - c.y) - rho) <= t)) {
                on_circle = false;
                break;
            }
        if (!on_circle) continue;
        // Visibility is compared first, so a visible edge scoring 0.3 replaces a hidden one
        // scoring 0.01. The error decides between edges of equal visibility.
        const bool replaces = !best || (edge.visible != best_visible ? edge.visible : e < best_error);
        if (!replaces) continue;
        best = ViewCircle{c, i, rho};
        best_visible = edge.visible;
        best_error = e;
    }
    return best;
}

std::string format_length_text(double length) {
    std::string s = format_fixed(length, 3);
    // Zeros are stripped just when there is a decimal point; otherwise "100" would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.0001 rounds to "-0.000" and is stripped to "-0", which this turns
    // into "0".
    if (s.empty() || s == "-0") return "0";
    return s;
}

}  // namespace cad
