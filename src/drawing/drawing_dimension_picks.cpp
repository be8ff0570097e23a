/*
 * Turns a pointer position into a pick, and one or two picks into a dimension.
 * dimension_from_picks sorts the picks by kind and passes them on: a single item, two points, a
 * point and an edge, or two edges, which give an angle or a distance. The paths resolve their
 * references to present coordinates to choose the kind and the offset, but the dimension keeps the
 * edge references and not the coordinates. Failures from the geometry helpers are passed up
 * unchanged as texts.
 */
#include "drawing/drawing_dimension_picks.h"

#include <algorithm>
#include <cmath>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_edge_picks.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_pick_utils.h"
#include "drawing/view_components.h"

namespace cad {

using namespace sheet2d;
namespace dk = dimension_kind;

namespace {

constexpr const char* kPickedEdgeGone = "Dimension: edge no longer exists";
// A direction component below this counts as zero: the edge runs along the other axis.
constexpr double kAxisTolerance = 1e-6;
// Two coordinates closer than this are the same.
constexpr double kSamePoint = 1e-9;

// What the offset means depends on the kind: the signed height above the points' middle for
// Horizontal, the signed distance right of it for Vertical, the signed distance from the line for
// Linear, the distance from the vertex for Angular, and the distance outside the rim for Radial
// and Diameter.
Dimension new_dimension(DimensionKind kind, double offset) {
    Dimension d;
    d.kind = std::move(kind);
    d.offset = offset;
    return d;
}

// Null when the view or the edge is gone. The pointer refers into the passed views, so it must not
// outlive them.
const std::vector<Point2>* picked_edge_points(std::span<const DrawingView> views, ViewId view, std::uint64_t edge) {
    const DrawingView* v = find_view(views, view);
    if (!v || edge >= v->edges.size()) return nullptr;
    return &v->edges[edge].points;
}

// The reference a vertex or circle pick stands for: the end itself, or the circle's centre.
EdgePoint reference_of(const DrawingPick& pick) {
    // Only for vertex and circle picks: an edge pick carries point 0 and would come out as the
    // edge's first end.
    return {pick.view, pick.edge, pick.kind == DrawingPickKind::Circle ? kEdgeCentre : pick.point};
}

bool within(double v, double lo, double hi) { return lo <= v && v <= hi; }

// One pick alone: the length of a straight edge, the radius or diameter of a circle.
std::expected<Dimension, std::string> single_pick_dimension(std::span<const DrawingView> views, const DrawingPick& pick,
                                                            Point2 label) {
    switch (pick.kind) {
        case DrawingPickKind::Vertex: return std::unexpected("Dimension: pick a second vertex, edge or circle");
        case DrawingPickKind::Edge: {
            const auto ends = edge_end_points(views, pick.view, pick.edge);
            if (!ends) return std::unexpected(ends.error());
            return linear_dimension_between_points(views, (*ends)[0], (*ends)[1], label);
        }
        case DrawingPickKind::Circle: {
            const auto circle = circle_of_edge(views, pick.view, pick.edge);
            if (!circle) return std::unexpected(circle.error());
            // A label inside the circle gives 0 rather than a negative offset. With radius 5, a
            // label 7 from the centre gives 2 and one 3 from it gives 0.
            const double offset = std::max(length(label - circle->center) - circle->radius, 0.0);
            const EdgePoint edge{pick.view, pick.edge, 0};
            // A closed circle is measured by its diameter, an arc by its radius.
            if (edge_is_full_circle(views, pick.view, pick.edge)) return new_dimension(dk::Diameter{edge}, offset);
            return new_dimension(dk::Radial{edge}, offset);
        }
    }
    // Reached only by a kind outside the three cases above.
    return std::unexpected("Dimension: pick a second vertex, edge or circle");
}

// The angle between two edges that are not parallel, measured at the crossing of their lines.
std::expected<Dimension, std::string> angle_between_edges(std::span<const DrawingView> views, const DrawingPick& p,
                                                          const DrawingPick& q, Point2 d1, Point2 d2, Point2 label) {
    const auto ends = edge_end_points(views, p.view, p.edge);
    if (!ends) return std::unexpected(ends.error());
    const auto a = resolve_picked_point(views, (*ends)[0]);
    if (!a) return std::unexpected(a.error());
    const auto c = resolve_picked_point(views, {q.view, q.edge, 0});
    if (!c) return std::unexpected(c.error());
    // Solves for the point on the first line that also lies on the second. With a = (0, 0), d1 =
    // (1, 0), c = (5, -3) and d2 = (0, 1) the factor is 5 / 1, so the vertex is (5, 0). The caller
    // has already ruled out parallel directions, which keeps the divisor away from zero.
    const Point2 vertex = *a + d1 * (cross(*c - *a, d2) / cross(d1, d2));
    // Each leg runs from the vertex to the far end of its edge, so the angle opens the way the
    // edges run.
    const auto leg_a = far_edge_endpoint(views, vertex, p.view, p.edge);
    if (!leg_a) return std::unexpected(leg_a.error());
    const auto leg_b = far_edge_endpoint(views, vertex, q.view, q.edge);
    if (!leg_b) return std::unexpected(leg_b.error());
    Dimension dimension = new_dimension(dk::Angular{*leg_a, *leg_b}, length(label - vertex));
    // The value itself is dropped; working it out here refuses an angle that cannot be measured
    // before anyone stores it.
    if (const auto value = dimension_value(views, dimension); !value) return std::unexpected(value.error());
    return dimension;
}

// The distance between two parallel edges that run along an axis (0 along x, 1 along y): from
// each edge the end nearer the label along that axis, measured across it.
std::expected<Dimension, std::string> distance_between_edges(std::span<const DrawingView> views, const DrawingPick& p,
                                                             const DrawingPick& q, int axis, Point2 label) {
    // Nearness is judged along the edges only, so how far the label lies across them does not
    // affect which ends are chosen.
    const Point2 along = axis == 0 ? Point2{1, 0} : Point2{0, 1};
    const auto e1 = nearer_edge_end(views, p.view, p.edge, label, along);
    if (!e1) return std::unexpected(e1.error());
    const auto e2 = nearer_edge_end(views, q.view, q.edge, label, along);
    if (!e2) return std::unexpected(e2.error());
    const auto a = resolve_picked_point(views, *e1);
    if (!a) return std::unexpected(a.error());
    const auto b = resolve_picked_point(views, *e2);
    if (!b) return std::unexpected(b.error());
    if (axis == 0) {
        if (std::abs(a->y - b->y) <= kSamePoint) return std::unexpected("Dimension: those edges lie on one line");
        // Edges along x are a vertical distance apart, so the offset runs sideways. Ends at x = 10
        // and x = 14 with the label at x = 30 give 30 - 12 = 18.
        return new_dimension(dk::Vertical{*e1, *e2}, label.x - (a->x + b->x) / 2);
    }
    if (std::abs(a->x - b->x) <= kSamePoint) return std::unexpected("Dimension: those edges lie on one line");
    return new_dimension(dk::Horizontal{*e1, *e2}, label.y - (a->y + b->y) / 2);
}

}  // namespace

std::expected<std::array<EdgePoint, 2>, std::string> edge_end_points(std::span<const DrawingView> views, ViewId view,
                                                                     std::uint64_t edge) {
    const auto* points = picked_edge_points(views, view, edge);
    // With a single point both ends would be the same reference, so such an edge counts as gone.
    if (!points || points->size() < 2) return std::unexpected(kPickedEdgeGone);
    return std::array<EdgePoint, 2>{EdgePoint{view, edge, 0}, EdgePoint{view, edge, points->size() - 1}};
}

std::expected<Dimension, std::string> point_to_edge_dimension(std::span<const DrawingView> views, ViewId view,
                                                              std::uint64_t edge, const EdgePoint& picked,
                                                              double cursor_x, double cursor_y) {
    const auto d = edge_direction(views, view, edge);
    if (!d) return std::unexpected(d.error());
    const auto p = resolve_picked_point(views, picked);
    if (!p) return std::unexpected(p.error());
    // The direction has length 1, so its two components cannot both be below the tolerance: an
    // edge that does not run along x must run along y.
    const bool along_x = std::abs(d->x) > kAxisTolerance;
    if (along_x && std::abs(d->y) > kAxisTolerance)
        return std::unexpected(
            "Dimension: a distance to a slanted edge is not supported; pick the edge's endpoints instead");
    const Point2 cursor{cursor_x, cursor_y};
    const auto end = nearer_edge_end(views, view, edge, cursor, along_x ? Point2{1, 0} : Point2{0, 1});
    if (!end) return std::unexpected(end.error());
    const auto q = resolve_picked_point(views, *end);
    if (!q) return std::unexpected(q.error());
    // The edge's end is stored first and the picked point second. A horizontal edge at y = 0 and a
    // point at y = 5 give a Vertical dimension of those two.
    if (along_x && std::abs(p->y - q->y) > kSamePoint)
        return new_dimension(dk::Vertical{*end, picked}, cursor_x - (p->x + q->x) / 2);
    if (!along_x && std::abs(p->x - q->x) > kSamePoint)
        return new_dimension(dk::Horizontal{*end, picked}, cursor_y - (p->y + q->y) / 2);
    // Left over are points level with the edge to within 1e-9, where the distance would be zero.
    return std::unexpected("Dimension: that point lies on the edge's line");
}

std::optional<DrawingPick> snap_dimension_target(std::span<const DrawingView> views, Point2 point, double radius) {
    std::optional<DrawingPick> circle;
    if (const auto hit = pick_edge(views, point.x, point.y, radius)) {
        // An edge end is returned at once and so beats any straight edge or circle in reach. A
        // circle is only remembered, since a straight edge may still turn out nearer.
        if (hit->kind == EdgePickKind::Edge)
            return DrawingPick{DrawingPickKind::Vertex, hit->view, hit->edge, hit->point};
        circle = DrawingPick{DrawingPickKind::Circle, hit->view, hit->edge, 0};
    }
    const auto straight = pick_straight_edge(views, point.x, point.y, radius);
    if (!straight) return circle;
    const auto* line = picked_edge_points(views, straight->view, straight->edge);
    // The second lookup must yield a line that is straight over its whole length; otherwise the
    // circle stands, or nothing if there was none.
    if (!line || !polyline_is_straight(*line)) return circle;
    const DrawingPick edge{DrawingPickKind::Edge, straight->view, straight->edge, 0};
    if (!circle) return edge;
    // A straight edge touching a circle wins only when clearly nearer: the circle is the more
    // likely aim where the two meet.
    const auto* round = picked_edge_points(views, circle->view, circle->edge);
    const double to_line = closest_point_on_polyline(*line, point)->distance;
    const double to_circle = closest_point_on_polyline(*round, point)->distance;
    // With the circle at 0.505, a line at 0.500 loses because 0.510 is not less, while a line at
    // 0.480 wins.
    return to_line + 0.01 < to_circle ? edge : *circle;
}

std::expected<Dimension, std::string> linear_dimension_between_points(std::span<const DrawingView> views,
                                                                      const EdgePoint& a, const EdgePoint& b,
                                                                      Point2 label) {
    const auto pa = resolve_picked_point(views, a);
    if (!pa) return std::unexpected(pa.error());
    const auto pb = resolve_picked_point(views, b);
    if (!pb) return std::unexpected(pb.error());
    // Compares coordinates and not references, so ends of two different edges that meet in one
    // place are refused too. It also keeps the division by the length in aligned away from zero.
    if (length(*pb - *pa) <= kSamePoint) return std::unexpected("Dimension: endpoints must be distinct");

    const Point2 mid = midpoint(*pa, *pb);
    const double x_lo = std::min(pa->x, pb->x), x_hi = std::max(pa->x, pb->x);
    const double y_lo = std::min(pa->y, pb->y), y_hi = std::max(pa->y, pb->y);
    const bool over_x = within(label.x, x_lo, x_hi);
    const bool beside_y = within(label.y, y_lo, y_hi);
    // For A = (0, 0) and B = (3, 4) the normal is (-0.8, 0.6), so a label at (-1, 7) gets the
    // offset 0.8 + 4.2 = 5.
    const auto aligned = [&] {
        // Signed distance from the line AB, positive to the left of A towards B.
        const Point2 d = *pb - *pa;
        const Point2 normal = Point2{-d.y, d.x} * (1 / length(d));
        return new_dimension(dk::Linear{a, b}, dot(label - *pa, normal));
    };
    // Inside the box of the two points the label favours neither axis. Points exactly above each
    // other also end here, since a Horizontal dimension of them would measure zero.
    if (over_x && (x_hi - x_lo <= kSamePoint || beside_y)) return aligned();
    // Points (0, 0) and (10, 4) with the label at (5, 9) give a Horizontal dimension with offset 9
    // - 2 = 7.
    if (over_x) return new_dimension(dk::Horizontal{a, b}, label.y - mid.y);
    // The height test keeps points on one level from getting a Vertical dimension of zero; they
    // fall through to the aligned one.
    if (y_hi - y_lo > kSamePoint && beside_y) return new_dimension(dk::Vertical{a, b}, label.x - mid.x);
    return aligned();
}

std::expected<Dimension, std::string> dimension_from_picks(std::span<const DrawingView> views, const DrawingPick& p,
                                                           const std::optional<DrawingPick>& second, Point2 label) {
    // Picking the same item twice counts as picking it once, so a second click on a straight edge
    // still gives its length.
    if (!second || same_item(p, *second)) return single_pick_dimension(views, p, label);
    const DrawingPick& q = *second;
    if (p.view != q.view) return std::unexpected("Dimension: choose the second item in the same view");

    const bool p_edge = p.kind == DrawingPickKind::Edge;
    const bool q_edge = q.kind == DrawingPickKind::Edge;
    if (!p_edge && !q_edge) return linear_dimension_between_points(views, reference_of(p), reference_of(q), label);
    // The order of picking does not matter: the edge and the point are told apart here.
    if (p_edge != q_edge) {
        const DrawingPick& edge = p_edge ? p : q;
        const DrawingPick& point = p_edge ? q : p;
        return point_to_edge_dimension(views, edge.view, edge.edge, reference_of(point), label.x, label.y);
    }

    const auto d1 = edge_direction(views, p.view, p.edge);
    if (!d1) return std::unexpected(d1.error());
    const auto d2 = edge_direction(views, q.view, q.edge);
    if (!d2) return std::unexpected(d2.error());
    // Both directions have length 1, so the cross product is the sine of the angle between them.
    // Taking its absolute value makes edges that run in opposite directions count as parallel too.
    if (std::abs(cross(*d2, *d1)) > kAxisTolerance) return angle_between_edges(views, p, q, *d1, *d2, label);
    // The edges are parallel from here on, so the first direction is enough to find the axis for
    // both.
    if (std::abs(d1->y) <= kAxisTolerance) return distance_between_edges(views, p, q, 0, label);
    if (std::abs(d1->x) <= kAxisTolerance) return distance_between_edges(views, p, q, 1, label);
    return std::unexpected(
        "Dimension: a distance between slanted edges is not supported; pick their endpoints instead");
}

bool same_item(const DrawingPick& a, const DrawingPick& b) {
    if (a.kind != b.kind || a.view != b.view || a.edge != b.edge) return false;
    // Edge and circle picks stand for the whole edge, so their point is ignored; two vertex picks
    // on one edge differ when they name different ends.
    return a.kind != DrawingPickKind::Vertex || a.point == b.point;
}

}  // namespace cad
