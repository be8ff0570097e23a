/*
 * Turns the view, edge and point numbers held in a dimension into sheet coordinates and those into
 * a measured value. A distance resolves two points, puts back lengths removed by a break and
 * divides by the view's scale; a radius is fitted to the edge's points and divided by the scale;
 * an angle needs directions alone, so no scale enters. dimension_value and dimension_values split
 * the kinds between them: the first hands sets to the second, the second hands single kinds to the
 * first. No state is kept between calls, and a failure travels up as text through std::expected.
 */
#include "drawing/dimension_measure.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_views.h"
#include "drawing/view_broken.h"

namespace cad {

using namespace sheet2d;

namespace {

std::string no_view(ViewId id) { return fmt::format("dimension: view {} does not exist", id); }
std::string no_edge(ViewId id, std::uint64_t edge) {
    return fmt::format("dimension: view {} has no edge {}", id, edge);
}

// The result points into the view's own edge list, so it must not outlive the views or a change to
// their edges. view_out is written on success alone; after a refusal it still holds what the
// caller put there.
std::expected<const ViewEdge*, std::string> find_edge(std::span<const DrawingView> views, ViewId id, std::uint64_t edge,
                                                      const DrawingView** view_out = nullptr) {
    const DrawingView* view = find_view(views, id);
    if (!view) return std::unexpected(no_view(id));
    if (edge >= view->edges.size()) return std::unexpected(no_edge(id, edge));
    if (view_out) *view_out = view;
    return &view->edges[edge];
}

// A missing view counts as scale 1 here instead of failing, so callers resolve their points first
// and report the missing view from there.
double scale_of(std::span<const DrawingView> views, ViewId id) {
    const DrawingView* view = find_view(views, id);
    return view ? usable_view_scale(*view) : 1.0;
}

}  // namespace

// Callers divide sheet lengths by this, so a zero, negative, infinite or NaN scale must not get
// through. The finite test comes first, and NaN or infinity ends there.
double usable_view_scale(const DrawingView& view) {
    return std::isfinite(view.scale) && view.scale > 0 ? view.scale : 1.0;
}

std::expected<Point2, std::string> resolve_edge_point(std::span<const DrawingView> views, const EdgePoint& point) {
    // kEdgeCentre is a marker, not an index, so it is handled before the bounds check. The centre
    // comes from a circle fit and need not be one of the edge's points, which means a straight
    // edge is refused here.
    if (point.point == kEdgeCentre) {
        auto circle = edge_circle(views, point.view, point.edge);
        if (!circle) return std::unexpected(circle.error());
        return circle->center;
    }
    auto edge = find_edge(views, point.view, point.edge);
    if (!edge) return std::unexpected(edge.error());
    // A stored index can be too large once an edge has fewer points than when it was picked; this
    // refuses it instead of reading past the end.
    if (point.point >= (*edge)->points.size())
        return std::unexpected(
            fmt::format("dimension: view {} edge {} has no point {}", point.view, point.edge, point.point));
    return (*edge)->points[point.point];
}

std::expected<ResolvedCircle, std::string> edge_circle(std::span<const DrawingView> views, ViewId view,
                                                       std::uint64_t edge_index) {
    auto edge = find_edge(views, view, edge_index);
    if (!edge) return std::unexpected(edge.error());
    const auto& pts = (*edge)->points;
    const std::size_t n = pts.size();
    if (n <= 2)
        return std::unexpected(
            fmt::format("dimension: view {} edge {} has only {} points, radial fit needs >= 3", view, edge_index, n));
    // Three samples a third of the list apart keep the fit well conditioned: 12 points give
    // indices 0, 4 and 8. From four points up the last one is not used, so a closed edge that
    // repeats its first point at the end does not supply the same point twice.
    return circle_through_points(pts[0], pts[n / 3], pts[2 * n / 3]);
}

// Solves for the point equally far from a, b and c. For (1,0), (0,1), (-1,0), d is 4 and q1, q2,
// q3 are all 1; both numerators come to 0, so the centre is (0,0) and the radius 1.
std::expected<ResolvedCircle, std::string> circle_through_points(Point2 a, Point2 b, Point2 c) {
    const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y, x3 = c.x, y3 = c.y;
    const double d = 2 * (x3 * (y1 - y2) + x2 * (y3 - y1) + x1 * (y2 - y3));
    // d is four times the signed area of the triangle, so it nears zero for points in line or
    // repeated. The negated comparison also refuses NaN, which a plain "less than" would let
    // through.
    if (!(std::abs(d) >= 1e-9)) return std::unexpected("dimension: edge points are collinear, cannot fit a radius");
    const double q1 = x1 * x1 + y1 * y1, q2 = x2 * x2 + y2 * y2, q3 = x3 * x3 + y3 * y3;
    const Point2 centre{(q3 * (y1 - y2) + q1 * (y2 - y3) + q2 * (y3 - y1)) / d,
                        (q3 * (x2 - x1) + q2 * (x1 - x3) + q1 * (x3 - x2)) / d};
    return ResolvedCircle{centre, length(a - centre)};
}

bool edge_is_near_circle(const ViewEdge& edge) { return points_near_circle(edge.points); }

// Compares the smallest and largest distance from the centre of the bounding box. That centre
// matches the circle's own when the points go round far enough: a half circle of radius 1 has its
// box centre 0.5 from the flat side, distances from 0.5 to about 1.118, and gives false.
bool points_near_circle(std::span<const Point2> points) {
    if (points.size() < 8) return false;
    const auto pts = finite_points(points);
    // Counted again because points that are not finite have been dropped, and pts[0] below needs
    // at least one left.
    if (pts.size() < 8) return false;
    Point2 lo = pts[0], hi = pts[0];
    for (const auto& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Point2 c = midpoint(lo, hi);
    double e = std::numeric_limits<double>::infinity();
    double r = 0;
    for (const auto& p : pts) {
        const double d = length(p - c);
        e = std::min(e, d);
        r = std::max(r, d);
    }
    // With a largest distance of 10 the smallest may be no less than 9.7. The lower bound on e
    // rejects points collapsed onto the centre, whose spread would otherwise pass as 0 <= 0.
    return e > 1e-9 && std::isfinite(r) && r - e <= 0.03 * r;
}

std::expected<OverallExtent, std::string> overall_extent(std::span<const DrawingView> views, ViewId id,
                                                         OverallAxis axis) {
    const DrawingView* view = find_view(views, id);
    if (!view) return std::unexpected(no_view(id));
    // Stricter than usable_view_scale: an unusable scale is refused here, while point-to-point
    // dimensions in the same view go on with scale 1.
    if (!(std::isfinite(view->scale) && view->scale > 0))
        return std::unexpected("overall dimension: view scale must be finite and positive");
    bool any = false;
    Point2 lo{}, hi{};
    for (const auto& edge : view->edges)
        for (const auto& p : edge.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return std::unexpected("overall dimension: projected point is not finite");
            // The box starts at the first point, not at the origin. For points from x = 100 to
            // 150, starting from the zeroed lo would give a width of 150 instead of 50.
            if (!any) {
                lo = hi = p;
                any = true;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    if (!any) return std::unexpected("overall dimension: projected view has no points");
    const double span = axis == OverallAxis::Width ? hi.x - lo.x : hi.y - lo.y;
    // Just the requested axis is tested, so a view holding a single horizontal line still has a
    // width but is refused a height.
    if (!(std::isfinite(span) && span > 1e-9))
        return std::unexpected("overall dimension: projected span must be finite and nonzero");
    // A sheet span of 50 at scale 0.5 is 100 in the model. A finite span over a very small scale
    // can still overflow, hence the check after the division.
    const double value = span / view->scale;
    if (!std::isfinite(value)) return std::unexpected("overall dimension: scaled value is not finite");
    // Both extents start at the corner with the smallest x and y: the width runs along the
    // smallest y, the height along the smallest x.
    if (axis == OverallAxis::Width) return OverallExtent{lo, {hi.x, lo.y}, value};
    return OverallExtent{lo, {lo.x, hi.y}, value};
}

// Each edge is taken as the straight line through its end points, so a bent edge counts by its
// chord and a closed one is refused for zero length. The crossing may lie beyond both edges. It
// does not check that the edges share a view; angular_geometry does so before calling.
std::expected<Point2, std::string> edge_lines_intersection(std::span<const DrawingView> views, const EdgePoint& a,
                                                           const EdgePoint& b) {
    auto ea = find_edge(views, a.view, a.edge);
    if (!ea) return std::unexpected(ea.error());
    auto eb = find_edge(views, b.view, b.edge);
    if (!eb) return std::unexpected(eb.error());
    const auto& pa = (*ea)->points;
    const auto& pb = (*eb)->points;
    if (pa.size() < 2 || pb.size() < 2)
        return std::unexpected("Angular dimension: edge needs at least two points to define a line");
    const Point2 a1 = pa.front(), a2 = pb.front();
    const Point2 v1 = pa.back() - a1, v2 = pb.back() - a2;
    const double l1 = length(v1), l2 = length(v2);
    if (!(l1 >= 1e-9) || !(l2 >= 1e-9)) return std::unexpected("Angular dimension: edge has zero length");
    const Point2 d1 = v1 * (1 / l1), d2 = v2 * (1 / l2);
    // With unit directions this is the sine of the angle between the lines, so the parallel limit
    // does not depend on how long the edges are.
    const double denom = cross(d1, d2);
    if (!(std::abs(denom) >= 1e-9)) return std::unexpected("Angular dimension: edges are parallel");
    // Walks from a1 along d1 to the second line. With a1 (0,0), d1 (1,0), a2 (3,-2) and d2 (0,1),
    // the factor is 3 / 1 and the crossing is (3,0).
    return a1 + d1 * (cross(a2 - a1, d2) / denom);
}

std::expected<AngularGeometry, std::string> angular_geometry(std::span<const DrawingView> views, const EdgePoint& a,
                                                             const EdgePoint& b) {
    if (a.view != b.view) return std::unexpected("Angular dimension: choose both edges in the same view");
    const auto crossing = edge_lines_intersection(views, a, b);
    if (!crossing) return std::unexpected(crossing.error());
    auto p1 = resolve_edge_point(views, a);
    if (!p1) return std::unexpected(p1.error());
    auto p2 = resolve_edge_point(views, b);
    if (!p2) return std::unexpected(p2.error());
    const Point2 vertex = *crossing;
    // The picked points choose which angle between the lines is meant: a pick on the far side of
    // the vertex turns 60 degrees into 120. A pick on the vertex has no direction, and the
    // division by its length would fail.
    const double r1 = length(*p1 - vertex), r2 = length(*p2 - vertex);
    if (!(r1 >= 1e-9) || !(r2 >= 1e-9))
        return std::unexpected("Angular dimension: picked point sits on the lines' intersection");
    return AngularGeometry{vertex, (*p1 - vertex) * (1 / r1), (*p2 - vertex) * (1 / r2)};
}

std::pair<Point2, Point2> unbreak_points(std::span<const DrawingView> views, ViewId view_a, ViewId view_b, Point2 a,
                                         Point2 b) {
    if (view_a != view_b) return {a, b};
    const DrawingView* view = find_view(views, view_a);
    if (!view || !view->broken) return {a, b};
    const auto& break_def = *view->broken;
    const auto shifts = break_shift_list(break_def);
    // A point that is not finite has no place to go back to and stays as it is.
    auto restore = [&](Point2 p) {
        const auto restored = expand_break_points(std::span(&p, 1), shifts, break_def);
        return restored.empty() ? p : restored[0];
    };
    return {restore(a), restore(b)};
}

// Points 30 apart across and 40 apart up at scale 0.5 give 60 for axis 0, 80 for axis 1 and 100
// for any other code. Results carry no sign, and the scale is that of p's view even when q lies in
// another.
std::expected<double, std::string> measure_dimension(std::span<const DrawingView> views, const EdgePoint& p,
                                                     const EdgePoint& q, int axis) {
    auto a = resolve_edge_point(views, p);
    if (!a) return std::unexpected(a.error());
    auto b = resolve_edge_point(views, q);
    if (!b) return std::unexpected(b.error());
    // Set dimensions measure the model like single ones: a break's removed length counts.
    const auto [pa, pb] = unbreak_points(views, p.view, q.view, *a, *b);
    const double s = scale_of(views, p.view);
    switch (axis) {
        case 0: return std::abs(pb.x - pa.x) / s;
        case 1: return std::abs(pb.y - pa.y) / s;
        default: return length(pb - pa) / s;
    }
}

namespace {

// Relies on the numbers of BaselineAxis matching the axis codes of measure_dimension. Reordering
// that enum would change what is measured without a compile error.
int axis_code(BaselineAxis axis) { return static_cast<int>(axis); }

std::expected<double, std::string> pair_value(std::span<const DrawingView> views, const EdgePoint& a,
                                              const EdgePoint& b, int axis) {
    return measure_dimension(views, a, b, axis);
}

}  // namespace

// A set yields its first value here; dimension_values gives the full list.
std::expected<double, std::string> dimension_value(std::span<const DrawingView> views, const Dimension& dimension) {
    if (auto ok = validate_dimension_kind(dimension.kind); !ok) return std::unexpected(ok.error());
    namespace k = dimension_kind;
    return std::visit(
        [&]<class K>(const K& d) -> std::expected<double, std::string> {
            if constexpr (std::is_same_v<K, k::Linear>) {
                return pair_value(views, d.a, d.b, 2);
            } else if constexpr (std::is_same_v<K, k::Horizontal>) {
                return pair_value(views, d.a, d.b, 0);
            } else if constexpr (std::is_same_v<K, k::Vertical>) {
                return pair_value(views, d.a, d.b, 1);
            } else if constexpr (std::is_same_v<K, k::Radial> || std::is_same_v<K, k::Diameter>) {
                auto c = edge_circle(views, d.edge.view, d.edge.edge);
                if (!c) return std::unexpected(c.error());
                const double factor = std::is_same_v<K, k::Diameter> ? 2.0 : 1.0;
                return factor * c->radius / scale_of(views, d.edge.view);
            } else if constexpr (std::is_same_v<K, k::Angular>) {
                auto g = angular_geometry(views, d.a, d.b);
                if (!g) return std::unexpected(g.error());
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // returns NaN, so it is clamped. The factor converts radians to degrees: a dot
                // product of 0.5 gives 60, and results run from 0 to 180.
                return std::acos(std::clamp(dot(g->u1, g->u2), -1.0, 1.0)) * 57.29577951308232;
            } else if constexpr (std::is_same_v<K, k::Overall>) {
                auto e = overall_extent(views, d.view, d.axis);
                if (!e) return std::unexpected(e.error());
                return e->value;
            } else {
                // Baseline, Chained and Ordinate end up here. A new kind needs its own branch
                // above or in dimension_values; with neither, the two functions would call each
                // other without end.
                auto values = dimension_values(views, dimension);
                if (!values) return std::unexpected(values.error());
                if (values->empty()) return std::unexpected("dimension: set has no targets");
                return values->front();
            }
        },
        dimension.kind);
}

std::expected<std::vector<double>, std::string> baseline_values(std::span<const DrawingView> views,
                                                                const dimension_kind::Baseline& dimension) {
    std::vector<double> values;
    for (const auto& t : dimension.targets) {
        auto v = measure_dimension(views, dimension.origin, t, axis_code(dimension.axis));
        if (!v) return std::unexpected(v.error());
        values.push_back(*v);
    }
    return values;
}

// Targets at 10, 25 and 45 from the origin give 10, 15 and 20, where baseline_values gives 10, 25
// and 45. Each link uses the scale of the view its first point lies in.
std::expected<std::vector<double>, std::string> chained_values(std::span<const DrawingView> views,
                                                               const dimension_kind::Chained& dimension) {
    std::vector<double> values;
    const EdgePoint* previous = &dimension.origin;
    for (const auto& t : dimension.targets) {
        auto v = measure_dimension(views, *previous, t, axis_code(dimension.axis));
        if (!v) return std::unexpected(v.error());
        values.push_back(*v);
        previous = &t;
    }
    return values;
}

// The origin is resolved once before the loop, so a bad origin is refused even with no targets.
// Values are unsigned: targets 5 to either side of the origin both read 5.
std::expected<std::vector<double>, std::string> ordinate_values(std::span<const DrawingView> views,
                                                                const dimension_kind::Ordinate& dimension) {
    auto o = resolve_edge_point(views, dimension.origin);
    if (!o) return std::unexpected(o.error());
    const double s = scale_of(views, dimension.origin.view);
    std::vector<double> values;
    for (const auto& t : dimension.targets) {
        auto p = resolve_edge_point(views, t);
        if (!p) return std::unexpected(p.error());
        // Measured in the model like the other set dimensions: a break's removed length counts.
        const auto [po, pt] = unbreak_points(views, dimension.origin.view, t.view, *o, *p);
        values.push_back(dimension.axis == OrdinateAxis::X ? std::abs(pt.x - po.x) / s : std::abs(pt.y - po.y) / s);
    }
    return values;
}

// The three sets must be picked out before the call to dimension_value, which sends sets back
// here.
std::expected<std::vector<double>, std::string> dimension_values(std::span<const DrawingView> views,
                                                                 const Dimension& dimension) {
    if (auto ok = validate_dimension_kind(dimension.kind); !ok) return std::unexpected(ok.error());
    namespace k = dimension_kind;
    if (const auto* d = std::get_if<k::Baseline>(&dimension.kind)) return baseline_values(views, *d);
    if (const auto* d = std::get_if<k::Chained>(&dimension.kind)) return chained_values(views, *d);
    if (const auto* d = std::get_if<k::Ordinate>(&dimension.kind)) return ordinate_values(views, *d);
    auto v = dimension_value(views, dimension);
    if (!v) return std::unexpected(v.error());
    return std::vector<double>{*v};
}

}  // namespace cad
